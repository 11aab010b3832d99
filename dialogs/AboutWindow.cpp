/*
 * Builds the whole About box in its constructor: a back view filling the window, with the release
 * line and the Close button placed on it as children, so that both lie over the title picture.
 * After that the only behaviour of its own is the button's action, which hides the window.
 */
#include "dialogs/AboutWindow.h"

#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <cmath>
#include <string>

#include "kit/Release.h"
#include "kit/Button.h"
#include "kit/Images.h"
#include "kit/StringView.h"

AboutWindow::AboutWindow(const char *titlePicture)
    : kit::Window(kit::Rect(0, 0, 452, 134), "About...", kit::kModalWindow, kit::kNotResizable)
{
    const kit::Rect bounds = Bounds();
    backView = new kit::View(bounds, "back view", kit::kFollowAll);
    const QImage picture = kit::ResourceImage(titlePicture);
    if (!picture.isNull()) {
        // Qt tiles the picture from the view's top left before the view
        // paints; the view itself paints nothing over it.
        QPalette palette = backView->palette();
        palette.setBrush(QPalette::Window, QBrush(QPixmap::fromImage(picture)));
        backView->setPalette(palette);
        backView->setAutoFillBackground(true);
        backView->SetViewColor(kit::RgbColor{0, 0, 0, 0});
    }
    AddChild(backView);

    kit::Rect textFrame = bounds;
    // With bounds that start at 0, the inset puts the line's top at 67 + 5 = 72 and its bottom at
    // 92.
    textFrame.top += 67;
    textFrame.InsetBy(5, 5);
    textFrame.bottom = textFrame.top + 20;
    const std::string release = std::string("Kelvane ") + kit::kRelease + " by the Kelvane team";
    aboutText = new kit::StringView(textFrame, "about text", release.c_str(), kit::kFollowLeftRight | kit::kFollowTop);
    aboutText->SetViewColor(kit::RgbColor{0, 0, 0, 0});
    aboutText->SetAlignment(kit::kAlignCenter);
    QFont font = aboutText->font();
    font.setPointSizeF(14);
    font.setBold(true);
    aboutText->SetFont(font);
    backView->AddChild(aboutText);

    // Alone, under the release line's middle.
    kit::Rect closeFrame = bounds.InsetByCopy(10, 10);
    // Centres a button 80 wide on a whole pixel: a width of 452 gives 186 to 266.
    closeFrame.left = std::floor((bounds.Width() - 80) / 2);
    closeFrame.right = closeFrame.left + 80;
    closeFrame.top = closeFrame.bottom - 25;
    closeButton = new kit::Button(closeFrame, "close button", "Close", nullptr);
    // Hiding keeps the window and its views alive, so it can be shown again.
    closeButton->SetAction([this] { Hide(); });
    backView->AddChild(closeButton);
    closeButton->MakeDefault(true);
    SetCancelButton(closeButton);
}
