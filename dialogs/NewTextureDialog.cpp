/*
 * Asks for a texture name and passes it on once it is valid and free. Confirmed() leaves the
 * verdict to AcceptName(), which shows the reason for a refusal itself, so its caller only has to
 * stop.
 */
#include "dialogs/NewTextureDialog.h"

#include <string>

#include "kit/Alert.h"
#include "kit/Box.h"
#include "kit/TextControl.h"
#include "model/Texture.h"

NewTextureDialog::NewTextureDialog(std::function<void(const std::string &name)> created)
    : DialogWindow(kit::Rect(0, 0, 200, 110), "New texture...", "New texture"), created_(std::move(created))
{
    nameControl = new kit::TextControl(kit::Rect(5, 25, 175, 45), "name ctrl", "Name:", "", nullptr);
    nameControl->SetDivider(45);
    nameControl->SetAlignment(kit::kAlignRight, kit::kAlignCenter);
    box->AddChild(nameControl);

    AddButtonRow("Ok");

    nameControl->MakeFocus(true);
}

bool NewTextureDialog::AcceptName(const char *name, const NameTaken &taken)
{
    // Validity is checked first, so taken() is asked only about well-formed names. Without a taken
    // function, a valid name is accepted at once.
    if (Texture::CheckTextureName(name)) {
        if (!taken || !taken(name))
            return true;
        // Two textures of one name would be one #declare overwriting the
        // other in every scene that includes the library.
        const std::string text = std::string("A texture named \"") + name +
                                 "\" is in the library already.\n\nChoose another name.";
        kit::Alert alert("Name taken", text.c_str(), "OK", nullptr, nullptr, kit::kWarningAlert);
        alert.Go();
        return false;
    }
    // The name was refused above. If it is an identifier all the same, its characters are not to
    // blame and the reserved-word text applies; a name such as "2wood" gets the rule about
    // characters.
    const std::string text =
        Texture::IsIdentifier(name)
            ? std::string("Invalid texture name :\n\n\"") + name +
                  "\" is a word of POV-Ray's own and would stop every scene that uses the texture."
            : std::string("Invalid texture name :\n\nName can contain only the following characters : "
                          "_[A-Z][a-z][0-9] and cannot start with a digit.");
    kit::Alert alert("Error...", text.c_str(), "OK", nullptr, nullptr, kit::kWarningAlert);
    alert.Go();
    return false;
}

void NewTextureDialog::Confirmed()
{
    const std::string name = nameControl->Text();
    // An empty name is ignored without an alert, and a refused one stays in the field for
    // correction.
    if (name.empty() || !AcceptName(name.c_str(), isTaken))
        return;
    Hide();
    // Emptied for the next use; the callback below gets the copy in name.
    nameControl->SetText("");
    if (created_)
        created_(name);
}
