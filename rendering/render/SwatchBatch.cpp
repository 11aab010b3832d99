#include "render/SwatchBatch.h"

#include "render/PovInvoker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>

namespace {

// A cell is this many units wide: a unit sphere and a margin that keeps
// anti-aliasing at the tile's edges on the background.
constexpr double kCellUnits = 2.3;

const char *const kSceneHead =
    "// Swatches: one cell per texture, each with its own lights.\n"
    "#version 3.7;\n";

// Key light high on the left, a weak fill on the right, as in the preview;
// an srgb colour is the same light under either gamma.
const char *const kCellLights =
    "\tlight_source { <-4, 6, -8> color rgb 1.0 }\n"
    "\tlight_source { <6, 2.5, -5> color srgb 0.35 }\n";

int CountLines(const std::string &text) { return int(std::count(text.begin(), text.end(), '\n')); }

// The camera text is the longest use: about 80 fixed characters and two numbers of at most 24
// each. snprintf would silently cut a text that outgrows the buffer.
std::string Format(const char *format, double a, double b)
{
    char buffer[160];
    snprintf(buffer, sizeof buffer, format, a, b);
    return buffer;
}

}  // namespace

SwatchBatch::SwatchBatch(std::vector<SwatchEntry> entries, int tileSize, WorkingGamma gamma)
    : entries_(std::move(entries)), tileSize_(std::max(tileSize, 1))
{
    const int count = std::max<int>(int(entries_.size()), 1);
    columns_ = int(std::ceil(std::sqrt(double(count))));
    rows_ = (count + columns_ - 1) / columns_;

    scene_ = kSceneHead + gamma.GlobalSettings();
    scene_ += Format("camera {\n\torthographic\n\tlocation <0, 0, -10>\n\tdirection z\n"
                     "\tright x * %.17g\n\tup y * %.17g\n}\n",
                     columns_ * kCellUnits, rows_ * kCellUnits);
    lines_.reserve(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i) {
        const int column = int(i) % columns_;
        const int row = int(i) / columns_;
        const double x = (column - (columns_ - 1) * 0.5) * kCellUnits;
        const double y = ((rows_ - 1) * 0.5 - row) * kCellUnits;
        const int first = CountLines(scene_) + 1;
        scene_ += "#declare KR_SWATCH_TEXTURE =\n";
        scene_ += entries_[i].text;
        if (scene_.back() != '\n')
            scene_ += '\n';
        scene_ += "light_group {\n";
        scene_ += kCellLights;
        scene_ += "\tsphere { 0, 1 texture { KR_SWATCH_TEXTURE } no_shadow no_reflection }\n";
        scene_ += Format("\ttranslate <%.17g, %.17g, 0>\n}\n", x, y);
        lines_.emplace_back(first, CountLines(scene_));
    }
}

std::vector<std::string> SwatchBatch::Options() const
{
    // Alpha around the spheres, and no jitter: a swatch is the same picture
    // on every run, so the cache's may stand for it.
    PovInvoker settings;
    settings.SetWidth(ImageWidth());
    settings.SetHeight(ImageHeight());
    settings.SetQuality(9);
    settings.SetAntiAlias(0.3f);
    settings.SetOutputFormat(0);
    settings.SetDisplay(false);
    settings.SetAlpha(true);
    settings.SetJitter(false);
    return settings.Request().options;
}

int SwatchBatch::EntryAtLine(int line) const
{
    // Finds the first cell that starts after the line; the one before it is the sole candidate, as
    // the ranges ascend without overlap.
    const auto after = std::upper_bound(lines_.begin(), lines_.end(), line,
                                        [](int l, const std::pair<int, int> &cell) { return l < cell.first; });
    if (after == lines_.begin())
        return -1;
    const auto cell = after - 1;
    return line <= cell->second ? int(cell - lines_.begin()) : -1;
}

int SwatchBatch::Culprit(const std::string &errorText, const std::string &sceneFile, std::string *message) const
{
    static const std::regex place("File '([^']*)' line ([0-9]+): ?");
    std::smatch match;
    // The first place named in the text decides; an error placed in another file blames no entry.
    if (!std::regex_search(errorText, match, place) || match[1].str() != sceneFile)
        return -1;
    const int index = EntryAtLine(std::atoi(match[2].str().c_str()));
    if (index < 0)
        return -1;
    if (message != nullptr) {
        // What follows the place, up to POV-Ray's closing lines, as one line.
        std::string said = match.suffix().str();
        const size_t end = said.find("\nFatal error");
        if (end != std::string::npos)
            said.erase(end);
        std::replace(said.begin(), said.end(), '\n', ' ');
        *message = std::regex_replace(said, std::regex("\\s+"), " ");
        while (!message->empty() && message->back() == ' ')
            message->pop_back();
    }
    return index;
}

QImage SwatchBatch::Tile(const QImage &image, int index) const
{
    if (index < 0 || size_t(index) >= entries_.size())
        return QImage();
    const int column = index % columns_;
    const int row = index / columns_;
    return image.copy(column * tileSize_, row * tileSize_, tileSize_, tileSize_);
}
