#pragma once
// The program's own help window: the help pages in Qt's text browser, for
// a desktop that has no browser to open them in. Links between the pages
// stay in the window; links elsewhere go to the desktop (which may do
// nothing with them).

#include <QWidget>

class QTextBrowser;
class QUrl;

class HelpWindow : public QWidget {
public:
    HelpWindow();

    // Shows the page (a file: URL, with or without a #fragment) and raises
    // the window.
    void ShowPage(const QUrl &url);

    QTextBrowser *Browser() const { return browser_; }

private:
    QTextBrowser *browser_;
};
