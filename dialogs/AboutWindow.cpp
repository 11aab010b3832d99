#include "dialogs/AboutWindow.h"

#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <string>

#include "dialogs/HelpPages.h"
#include "kit/Release.h"
#include "widgets/DialogMessages.h"
#include "settings/Settings.h"
#include "kit/Button.h"
#include "kit/Desktop.h"
#include "kit/Images.h"
#include "kit/StringView.h"

AboutWindow::AboutWindow(const Settings *settings, HelpPages *help, const char *titlePicture)
    : kit::Window(kit::Rect(0, 0, 452, 134), "About...", kit::kModalWindow, kit::kNotResizable),
      settings_(settings),
      help_(help)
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

    kit::Rect closeFrame = bounds.InsetByCopy(10, 10);
    closeFrame.right -= 131;
    closeFrame.left = closeFrame.right - 80;
    closeFrame.top = closeFrame.bottom - 25;
    closeButton = new kit::Button(closeFrame, "close button", "Close", new kit::Message(MSG_OK));
    backView->AddChild(closeButton);
    homeButton = new kit::Button(closeFrame.OffsetByCopy(-(closeFrame.Width() + 10), 0), "home button", "Homepage...",
                                 new kit::Message(MSG_CANCEL));
    backView->AddChild(homeButton);
    closeButton->MakeDefault(true);
}

void AboutWindow::MessageReceived(kit::Message *message)
{
    switch (message->what) {
    case MSG_OK:
        Hide();
        break;
    case MSG_CANCEL:
        // Whether a browser could be started or not, the box has done its part.
        if (settings_->Get().homepage[0] != '\0')
            kit::OpenUrl(settings_->Get().homepage);
        else
            help_->ShowHelp();
        Hide();
        break;
    default:
        kit::Window::MessageReceived(message);
    }
}
