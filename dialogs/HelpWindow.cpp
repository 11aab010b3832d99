/*
 * Wires a text browser to its own history buttons and title. ShowPage() only sets the source; the
 * browser's signals then update the buttons and the window title, so following a link has the same
 * effect as a call from outside.
 */
#include "dialogs/HelpWindow.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

HelpWindow::HelpWindow() : browser_(new QTextBrowser(this))
{
    setWindowTitle("Kelvane Help");
    resize(760, 640);

    auto *back = new QPushButton("Back", this);
    auto *forward = new QPushButton("Forward", this);
    // There is no history yet; the backwardAvailable and forwardAvailable signals enable the
    // buttons later.
    back->setEnabled(false);
    forward->setEnabled(false);
    auto *buttons = new QHBoxLayout();
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_, 1);

    // Otherwise the browser would follow links itself, before the handler below could send web
    // links to the desktop.
    browser_->setOpenLinks(false);
    connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
        if (url.isLocalFile() || url.isRelative())
            browser_->setSource(browser_->source().resolved(url));
        else
            QDesktopServices::openUrl(url);
    });
    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = browser_->documentTitle();
        setWindowTitle(title.isEmpty() ? QString("Kelvane Help") : title);
    });
}

void HelpWindow::ShowPage(const QUrl &url)
{
    browser_->setSource(url);
    show();
    raise();
    activateWindow();
}
