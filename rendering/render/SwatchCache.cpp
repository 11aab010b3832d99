/*
 * Keeps each swatch result as a file named by its key: a PNG for a picture, a text file for a
 * refusal. Find() looks for the picture first and reads the refusal only when no picture could be
 * read. Both kinds of store go through WriteFile(), which replaces a file in one step. There is no
 * index in memory, so objects on the same folder see each other's files.
 */
#include "render/SwatchCache.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "kit/Directories.h"
#include "kit/FileIO.h"

namespace {

constexpr const char *kImageExtension = ".png";
constexpr const char *kErrorExtension = ".error";
// A refusal message is a few lines of POV-Ray's text.
constexpr size_t kErrorLimit = 4096;

bool ReadFile(const std::string &path, size_t limit, std::string *bytes)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool read = kit::ReadAll(fd, limit, bytes);
    close(fd);
    return read;
}

}  // namespace

SwatchCache::SwatchCache() : SwatchCache(kit::UserCacheDirectory() + "/kelvane/swatches") {}

SwatchCache::SwatchCache(std::string directory) : directory_(std::move(directory)) {}

std::string SwatchCache::Key(const std::string &textureText, int size, WorkingGamma gamma)
{
    // The settings go in before the text, each on its own line, so a change of scene version, size
    // or gamma gives another key for the same texture.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const std::string settings = "swatch scene " + std::to_string(kSceneVersion) + "\nsize " +
                                 std::to_string(size) + "\ngamma " + gamma.Text() + "\n";
    hash.addData(QByteArrayView(settings.data(), qsizetype(settings.size())));
    hash.addData(QByteArrayView(textureText.data(), qsizetype(textureText.size())));
    return hash.result().toHex().toStdString();
}

std::string SwatchCache::PathOf(const std::string &key, const char *extension) const
{
    return directory_ + "/" + key + extension;
}

SwatchCache::Entry SwatchCache::Find(const std::string &key) const
{
    Entry entry;
    std::string bytes;
    if (ReadFile(PathOf(key, kImageExtension), 16 << 20, &bytes)) {
        entry.image.loadFromData(reinterpret_cast<const uchar *>(bytes.data()), int(bytes.size()), "PNG");
        entry.found = !entry.image.isNull();
    } else if (ReadFile(PathOf(key, kErrorExtension), kErrorLimit, &bytes)) {
        entry.error = bytes;
        entry.found = true;
    }
    return entry;
}

bool SwatchCache::Holds(const std::string &key) const
{
    return access(PathOf(key, kImageExtension).c_str(), F_OK) == 0 ||
           access(PathOf(key, kErrorExtension).c_str(), F_OK) == 0;
}

bool SwatchCache::Store(const std::string &key, const QImage &image) const
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return false;
    return WriteFile(PathOf(key, kImageExtension), png.toStdString());
}

bool SwatchCache::StoreError(const std::string &key, const std::string &message) const
{
    // Cut to the same limit that Find() reads with.
    return WriteFile(PathOf(key, kErrorExtension), message.substr(0, kErrorLimit));
}

bool SwatchCache::WriteFile(const std::string &path, const std::string &bytes) const
{
    // Done at each write, so the folder need not exist before the first store and may vanish
    // between two.
    if (kit::CreateDirectory(directory_) != kit::kOk)
        return false;
    // The process id keeps two programs that store the same key from writing into one temporary
    // file. It lies beside the final file because rename works only within one file system.
    const std::string temporary = path + ".tmp" + std::to_string(getpid());
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = kit::WriteAll(fd, bytes.data(), bytes.size());
    // close comes first in the test so that it runs even after a failed write; it can itself
    // report a write error, and then the file must not take the final name.
    if (close(fd) != 0 || !written || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}
