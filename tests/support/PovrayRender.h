#pragma once
// Runs the real povray on scene text for the tests: single-threaded, so
// that a render is deterministic, to a PPM whose pixels are compared.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

struct PovrayResult {
    int status = -1;     // povray's exit status, -1 when it did not run or end
    std::string pixels;  // the image's RGB bytes, "" when it failed
    std::string log;     // what povray printed
};

// Writes `scene` to <base>.pov and renders it at `size` x `size`, with
// `extraArgs` (say "+L<folder>") after the usual ones.
PovrayResult RenderPovray(const std::string &scene, const std::string &base, int size,
                          const std::vector<std::string> &extraArgs = {});

// A scene of 3.7 that shows `texture` (an identifier or a texture's items)
// on a sphere before a camera and a light, after `declarations`.
std::string SphereScene(const std::string &declarations, const std::string &texture);

// Calls `work(i)` for every i below `count`, on `threads` threads at once.
void InParallel(size_t count, int threads, const std::function<void(size_t)> &work);

// The greatest difference of one channel of two images of the same size.
int WorstChannelDifference(const std::string &a, const std::string &b);

// Whether the log speaks of a warning or an error of the scene.
bool LogComplains(const std::string &log);

}  // namespace testing_support
