#pragma once
// Decides which files an open or save panel lists. Folders are always listed
// so the user can move through them; the filter is asked about every other
// entry.

#include <sys/stat.h>

#include "kit/Message.h"

namespace kit {

class RefFilter {
public:
    virtual ~RefFilter() = default;

    // True to list the entry. `st` is null when the entry could not be
    // examined; `mimeType` is the type Qt's MIME database gives the file, for
    // example "image/png" or "text/plain".
    virtual bool Filter(const FileRef &ref, const struct stat *st, const char *mimeType) = 0;
};

}  // namespace kit
