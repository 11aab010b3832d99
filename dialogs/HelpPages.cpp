/*
 * Builds a file URL for a page and offers it to the desktop first; a help window is made only when
 * that fails, then reused.
 */
#include "dialogs/HelpPages.h"

#include <QUrl>

#include "dialogs/HelpWindow.h"
#include "kit/Desktop.h"

HelpPages::HelpPages(const kit::SharedFiles &files) : files_(files) {}

HelpPages::~HelpPages() = default;

void HelpPages::Show(const std::string &page)
{
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(files_.Path("help/" + page)));
    if (kit::OpenUrl(url.toEncoded().constData()))
        return;
    if (window_ == nullptr)
        window_ = std::make_unique<HelpWindow>();
    window_->ShowPage(url);
}
