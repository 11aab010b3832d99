#pragma once
// Lists the files an import can read in a file panel: POV-Ray's include
// files and scenes (.inc, .pov, in any case).

#include "kit/RefFilter.h"

class PovFileFilter : public kit::RefFilter {
public:
    bool Filter(const kit::FileRef &ref, const struct stat *st, const char *mimeType) override;
};
