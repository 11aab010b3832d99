/*
 * Beeps and opens URLs through Qt, keeping a count of the beeps and an optional replacement for
 * the URL opener.
 */
#include "kit/Desktop.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>

namespace kit {

namespace {

int beeps = 0;

std::function<bool(const char *)> &UrlOpener()
{
    static std::function<bool(const char *)> opener;
    return opener;
}

}  // namespace

void Beep()
{
    ++beeps;
    QApplication::beep();
}

int BeepCount() { return beeps; }

bool OpenUrl(const char *url)
{
    if (url == nullptr)
        return false;
    // An empty function tests false, so setting an empty opener brings the desktop's own back.
    if (UrlOpener())
        return UrlOpener()(url);
    return QDesktopServices::openUrl(QUrl(QString::fromUtf8(url)));
}

void SetUrlOpener(std::function<bool(const char *)> opener) { UrlOpener() = std::move(opener); }

}  // namespace kit
