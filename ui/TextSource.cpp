/*
 * Saves a text in a temporary folder on construction, then uses the recorded path to shorten
 * messages and find their line. The path is set only after a complete write and flush; while it is
 * empty, messages come back unchanged and the line is 0.
 */
#include "ui/TextSource.h"

#include <QFile>
#include <cstdlib>

#include "scene/IncludeFolders.h"

std::vector<std::string> TextSource::IncludeFolders()
{
    const char *home = getenv("HOME");
    return ::IncludeFolders::Find(home != nullptr ? home : "");
}

TextSource::TextSource(const std::string &text, const std::string &name)
{
    if (!folder_.isValid())
        return;
    const std::string path = folder_.path().toStdString() + "/" + name;
    QFile file(QString::fromStdString(path));
    written_ = file.open(QIODevice::WriteOnly) && file.write(text.data(), qint64(text.size())) == qint64(text.size()) &&
               file.flush();
    if (written_)
        path_ = path;
}

std::string TextSource::Shown(const std::string &message) const
{
    if (path_.empty())
        return message;
    const std::string folder = path_.substr(0, path_.rfind('/') + 1);
    std::string shown = message;
    // The search resumes at the same index because the erase has moved the rest of the message
    // there.
    for (size_t at = shown.find(folder); at != std::string::npos; at = shown.find(folder, at))
        shown.erase(at, folder.size());
    return shown;
}

int TextSource::LineOf(const std::string &message) const
{
    if (path_.empty() || message.compare(0, path_.size() + 1, path_ + ":") != 0)
        return 0;
    // After the path and its colon, "3: ..." gives 3, as atoi stops at the next colon.
    return std::atoi(message.c_str() + path_.size() + 1);
}
