#pragma once
// "krtex.inc", the include file every preview and export scene reads: the
// scene options and the texture to render, declared as KVN_TEXTURE. The
// preview and the image export write it before each render.

#include <string>

class Texture;

struct KrTexSceneOptions {
    bool walls = false;
    bool floor = false;
    bool sky = false;
    long width = 0;
    long height = 0;
};

// Creates or empties `path` and writes the options and `texture`'s text.
// False, with the file possibly incomplete, when it cannot be written.
bool WriteIncludeFile(const std::string &path, const KrTexSceneOptions &options, Texture *texture);
