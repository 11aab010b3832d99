#pragma once
// Whether a file POV-Ray wrote is the image that was asked for: in the
// format of its extension (.png, .tga, .ppm, as POV-Ray 3.7 writes them), of
// the size asked for, and whole. Only its header, its length and what marks
// its end are read (a PNG's closing chunk, the packets of a compressed TGA),
// so checking a large export costs no memory. Widget-free.

#include <string>

class RenderedImage {
public:
    // "" when `path` holds such an image, else what is wrong with it. A
    // width or height of 0 is not checked.
    static std::string Problem(const std::string &path, const std::string &extension, long width, long height);
    // Whether a file holds a whole PNG image (it ends with the IEND chunk).
    static bool IsCompletePng(const std::string &path);
};
