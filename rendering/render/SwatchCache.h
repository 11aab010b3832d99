#pragma once
// Rendered swatches on disk, under $XDG_CACHE_HOME/kelvane/swatches/: one PNG
// per key, or the text of POV-Ray's refusal for a texture it cannot render.
// A key is a digest of the texture's text and the swatch settings, so an
// edited texture simply has another key and a restart finds every swatch
// that was rendered before. Files are written under a temporary name and
// renamed, so a reader never sees half of one.

#include <QImage>
#include <string>

#include "povray/WorkingGamma.h"

class SwatchCache {
public:
    // Bump when the swatch scene changes, so old pictures are not shown.
    static constexpr int kSceneVersion = 1;

    // The default folder.
    SwatchCache();
    explicit SwatchCache(std::string directory);

    const std::string &Directory() const { return directory_; }

    // The key of a texture's text rendered as a swatch of `size` pixels
    // under `gamma`.
    static std::string Key(const std::string &textureText, int size, WorkingGamma gamma);

    struct Entry {
        bool found = false;
        QImage image;       // null for a refused texture
        std::string error;  // POV-Ray's message for a refused texture
    };
    Entry Find(const std::string &key) const;
    // Whether a picture or a refusal is kept under `key`, without reading it.
    bool Holds(const std::string &key) const;

    // False when the file could not be written (the swatch is then simply
    // rendered again another time).
    bool Store(const std::string &key, const QImage &image) const;
    bool StoreError(const std::string &key, const std::string &message) const;

private:
    std::string PathOf(const std::string &key, const char *extension) const;
    bool WriteFile(const std::string &path, const std::string &bytes) const;

    std::string directory_;
};
