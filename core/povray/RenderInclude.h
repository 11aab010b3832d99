#pragma once
// "krtex.inc", the include file every preview and export scene reads: the
// scene options and the texture to render, declared as KVN_TEXTURE. Each
// render gets its own, in its private folder.

#include <string>
#include <utility>
#include <vector>

#include "povray/WorkingGamma.h"

class Texture;

struct RenderSceneOptions {
    bool walls = false;
    bool floor = false;
    bool sky = false;
    long width = 0;
    long height = 0;
    // The scene's assumed_gamma; every scene takes it from this file.
    WorkingGamma gamma;
};

// A name in the render's folder and the file it must point to.
using ImageLink = std::pair<std::string, std::string>;

// The include file's text: the options and `texture`'s text. POV-Ray 3.7
// reads every non-ASCII character of a path as a blank and fails on long
// absolute paths, so an image file with such a path is named by an ASCII
// link instead ("image-1.png"), which is added to *links for the render's
// folder; the texture itself is not changed.
std::string IncludeText(const RenderSceneOptions &options, Texture *texture, std::vector<ImageLink> *links);

// Whether POV-Ray 3.7 cannot be given `path` as it is.
bool NeedsImageLink(const std::string &path);
