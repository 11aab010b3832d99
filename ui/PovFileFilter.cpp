/*
 * Lets directories through so the user can walk into them, and judges other names by what follows
 * the last dot: "a.pov.bak" is refused.
 */
#include "ui/PovFileFilter.h"

#include <strings.h>

bool PovFileFilter::Filter(const kit::FileRef &ref, const struct stat *st, const char *mimeType)
{
    (void)mimeType;
    if (st != nullptr && S_ISDIR(st->st_mode))
        return true;
    const size_t dot = ref.name.rfind('.');
    if (dot == std::string::npos)
        return false;
    const char *extension = ref.name.c_str() + dot + 1;
    return strcasecmp(extension, "inc") == 0 || strcasecmp(extension, "pov") == 0;
}
