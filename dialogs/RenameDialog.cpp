/*
 * Shows the old name, takes a new one and passes it on once NewTextureDialog::AcceptName lets it
 * through. SetOldName fills the label and the field and keeps the name in oldName_, which
 * Confirmed compares with, so it has to be called for each texture before the user confirms.
 */
#include "dialogs/RenameDialog.h"

#include <string>

#include "kit/Box.h"
#include "kit/StringView.h"
#include <QLineEdit>

#include "kit/TextControl.h"
#include "dialogs/NewTextureDialog.h"

RenameDialog::RenameDialog(std::function<void(const std::string &newName)> renamed)
    : DialogWindow(kit::Rect(0, 0, 249, 135), "Rename texture...", "Rename texture"), renamed_(std::move(renamed))
{
    oldNameView = new kit::StringView(kit::Rect(5, 25, 225, 45), "old name ctrl", "Old name : ");
    box->AddChild(oldNameView);

    nameControl = new kit::TextControl(kit::Rect(5, 50, 225, 70), "name ctrl", "New name :", "", nullptr);
    nameControl->SetDivider(75);
    nameControl->SetAlignment(kit::kAlignLeft, kit::kAlignCenter);
    box->AddChild(nameControl);

    AddButtonRow("Rename");

    // The user comes here to type the new name.
    nameControl->MakeFocus(true);
}

void RenameDialog::SetOldName(const char *name)
{
    if (!Lock())
        return;
    oldName_ = name ? name : "";
    const std::string line = "Old name   :     " + oldName_;
    oldNameView->SetText(line.c_str());
    nameControl->SetText(oldName_.c_str());
    nameControl->LineEdit()->selectAll();
    nameControl->MakeFocus(true);
    Unlock();
}

void RenameDialog::Confirmed()
{
    // The comparison comes first so that isTaken is not asked about the texture's own name. An
    // empty name still goes to AcceptName, and a refused one leaves the dialog open.
    const std::string name = nameControl->Text();
    // The same name again changes nothing.
    if (name == oldName_ && !name.empty()) {
        Hide();
        return;
    }
    if (!NewTextureDialog::AcceptName(name.c_str(), isTaken))
        return;
    Hide();
    if (renamed_)
        renamed_(name);
}
