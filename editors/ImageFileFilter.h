#pragma once
// Lets the image map's file panel list only folders and the images POV-Ray
// can read as a map. It goes by the MIME type alone.

#include "kit/RefFilter.h"

class ImageFileFilter : public kit::RefFilter {
public:
    bool Filter(const kit::FileRef &ref, const struct stat *st, const char *mimeType) override;
};
