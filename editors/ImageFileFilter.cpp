#include "editors/ImageFileFilter.h"

#include <cstring>

namespace {

// Substrings of the types listed. The MIME database names TGA files
// "image/x-tga"; the older names are kept for databases that still use them.
const char *const kFolderTypes[] = {"inode/directory", "inode/mount-point"};
const char *const kImageTypes[] = {
    "image/png",
    "image/gif",
    "image/targa",
    "image/x-targa",
    "image/x-tga",
    "image/bmp",
    "image/x-bmp",
    "image/jpeg",
    "image/x-portable-pixmap",
    "image/x-portable-graymap",
    "image/x-portable-bitmap",
    "image/x-portable-anymap",
    "image/tiff",
    "image/x-exr",
    "image/vnd.radiance",
    "image/x-hdr",
};

}  // namespace

bool ImageFileFilter::Filter(const kit::FileRef &, const struct stat *, const char *mimeType)
{
    if (mimeType == nullptr)
        return false;
    for (const char *folder : kFolderTypes)
        if (std::strstr(mimeType, folder) != nullptr)
            return true;
    if (std::strstr(mimeType, "image/") == nullptr)
        return false;
    for (const char *image : kImageTypes)
        if (std::strstr(mimeType, image) != nullptr)
            return true;
    return false;
}
