#pragma once
// Many swatches in one POV-Ray run: each texture on a sphere in a cell of a
// grid, the grid rendered as one image and cut into tiles afterwards.
//
// A tile is exactly the image the same texture would give rendered alone:
// the camera is orthographic, so every cell is seen the same way; each cell
// carries its own lights in a light group; the spheres cast no shadows and
// show in no reflections, so neighbours never reach each other; and the run
// is made without jitter (SwatchRenderer's command line). The scene is
// written from texture text only, never from a name or a path.

#include <QImage>
#include <string>
#include <vector>

#include "povray/WorkingGamma.h"

struct SwatchEntry {
    std::string key;   // the cache key of the texture and the swatch settings
    std::string text;  // the "texture { ... }" block
};

class SwatchBatch {
public:
    // The scene takes `gamma` as its assumed_gamma.
    SwatchBatch(std::vector<SwatchEntry> entries, int tileSize, WorkingGamma gamma);

    const std::vector<SwatchEntry> &Entries() const { return entries_; }
    int TileSize() const { return tileSize_; }
    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    int ImageWidth() const { return columns_ * tileSize_; }
    int ImageHeight() const { return rows_ * tileSize_; }

    // The whole scene, to be rendered at ImageWidth() x ImageHeight().
    const std::string &SceneText() const { return scene_; }
    // POV-Ray's options for the run, besides input and output: the image
    // size, an alpha channel (the background is clear), anti-aliasing
    // without jitter, PNG.
    std::vector<std::string> Options() const;
    // The entry whose text or cell holds line `line` (1-based) of the scene;
    // -1 for the lines around the cells.
    int EntryAtLine(int line) const;
    // The entry a failed run's error text blames ("File '...' line N: ..."
    // naming a line of a cell of `sceneFile`, the scene's leaf name), with
    // what POV-Ray said about it in *message; -1 when the error names no
    // cell.
    int Culprit(const std::string &errorText, const std::string &sceneFile, std::string *message) const;

    // The tile of entry `index` in the rendered image.
    QImage Tile(const QImage &image, int index) const;

private:
    std::vector<SwatchEntry> entries_;
    int tileSize_;
    int columns_ = 1;
    int rows_ = 1;
    std::string scene_;
    // First and last scene line of each entry's cell.
    std::vector<std::pair<int, int>> lines_;
};
