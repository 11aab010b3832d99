/*
 * Finds POV-Ray's standard texture files and builds the page that offers them. The constructor
 * takes the list of files found: an empty list adds the installation hint to the text and disables
 * the first button. Both buttons only run the callbacks handed in. Positions are set in one place,
 * LayOut, which runs at the end of construction and again after each resize.
 */
#include "ui/WelcomePanel.h"

#include <QLabel>
#include <filesystem>

#include "kit/Button.h"
#include "kit/Colors.h"

namespace {

constexpr float kMargin = 14;
constexpr float kButtonHeight = 28;

// The files of POV-Ray's include folder that declare textures.
const char *const kTextureFiles[] = {"textures.inc", "stones1.inc", "stones2.inc", "woods.inc",
                                     "metals.inc",   "golds.inc",   "glass.inc",   "skies.inc"};

}  // namespace

std::vector<std::string> WelcomePanel::StandardFiles(const std::vector<std::string> &folders)
{
    for (const std::string &folder : folders) {
        // With an error_code the file checks do not throw: a folder that is missing or cannot be
        // read counts as not having the file.
        std::error_code error;
        if (!std::filesystem::is_regular_file(folder + "/colors.inc", error))
            continue;
        std::vector<std::string> files{folder + "/colors.inc"};
        for (const char *name : kTextureFiles)
            if (std::filesystem::is_regular_file(folder + "/" + name, error))
                files.push_back(folder + "/" + name);
        // A folder with colors.inc but none of the texture files is passed over, and the search
        // goes on with the next folder.
        if (files.size() > 1)
            return files;
    }
    return {};
}

WelcomePanel::WelcomePanel(kit::Rect frame, const std::vector<std::string> &standardFiles,
                           std::function<void()> addStandardTextures, std::function<void()> newTextureCall)
    : kit::View(frame, "welcome panel", kit::kFollowAll, kit::kWillDraw | kit::kFrameEvents)
{
    SetViewColor(kit::PanelBackgroundColor());
    std::string html =
        "<h3>Welcome to Kelvane</h3>"
        "<p>Kelvane makes and keeps POV-Ray textures: a pigment, a normal and a finish each, edited with "
        "sliders and shown at once in a preview that POV-Ray renders. Your library is also written as one "
        "include file (library.inc) that your scenes can <tt>#include</tt>.</p>"
        "<p>Your library is empty. Start with POV-Ray's standard textures (stones, woods, metals, glass, "
        "skies...), one group per file, or with a texture of your own.</p>";
    if (standardFiles.empty())
        html += "<p><b>POV-Ray's standard include files are not installed</b> (Kelvane looks where POV-Ray "
                "does, such as /usr/share/povray-3.7/include). On Debian or Ubuntu they come with "
                "<tt>sudo apt install povray-includes</tt>; then start Kelvane again.</p>";
    // The label is a Qt child of the panel, which deletes it.
    text = new QLabel(QString::fromStdString(html), this);
    text->setWordWrap(true);
    text->setTextFormat(Qt::RichText);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The width of 10 is a placeholder: LayOut gives both buttons their real size and place.
    addStandard = new kit::Button(kit::Rect(0, 0, 10, kButtonHeight), "add standard", "Add POV-Ray's standard textures",
                                  nullptr);
    addStandard->SetAction(std::move(addStandardTextures));
    addStandard->SetEnabled(!standardFiles.empty());
    AddChild(addStandard);
    newTexture = new kit::Button(kit::Rect(0, 0, 10, kButtonHeight), "welcome new texture", "New texture",
                                 nullptr);
    newTexture->SetAction(std::move(newTextureCall));
    AddChild(newTexture);
    // Must come last, since LayOut uses the label and both buttons without checking for null.
    LayOut();
}

void WelcomePanel::FrameResized(float width, float height)
{
    kit::View::FrameResized(width, height);
    // A new width wraps the text differently, which changes its height and so where the buttons
    // start.
    LayOut();
}

void WelcomePanel::LayOut()
{
    // The text takes the width and the height it needs; the buttons follow,
    // one under the other, as wide as their labels.
    const kit::Rect bounds = Bounds();
    // A panel 400 wide leaves 400 - 2 * 14 = 372 for the text; the floor of 60 keeps the width
    // positive in a very narrow panel.
    const int width = std::max(60, int(bounds.Width() - 2 * kMargin));
    const int textHeight = text->heightForWidth(width);
    text->setGeometry(int(kMargin), int(kMargin), width, std::max(textHeight, 20));
    float top = kMargin + float(textHeight) + 10;
    for (kit::Button *button : {addStandard, newTexture}) {
        float w = 0, h = 0;
        button->GetPreferredSize(&w, &h);
        // A label wider than the text column does not push its button past the column's right
        // edge.
        w = std::min(w, float(width));
        button->MoveTo(kMargin, top);
        button->ResizeTo(w, std::max(h, kButtonHeight));
        // With buttons 28 high, the second starts 28 + 8 = 36 below the first.
        top += std::max(h, kButtonHeight) + 8;
    }
}
