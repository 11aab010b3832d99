#pragma once
// What a render job puts in its own folder and takes out of it: the scene
// ("scene.pov", a copy of the scene file or the given text), the inputs and
// links, a gated job's gate, POV-Ray's command line, which names only what
// lies in the folder, and the finished image moved where it was asked for.
// Widget-free.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "render/RenderRequest.h"

class JobFolder {
public:
    // What POV-Ray reads and writes in a job's folder. The fatal-error file
    // is written beside the image.
    static constexpr const char *kSceneName = "scene.pov";
    static constexpr const char *kSceneFolderLink = "scenes";
    static constexpr const char *kFatalFileName = "povrayfatal.txt";
    static constexpr const char *kImageStem = "render";

    // Gets `folder` ready for `request`: scene, inputs, links, and the gate
    // of a gated job. "" or the reason.
    static std::string Prepare(const std::string &folder, const RenderRequest &request);
    // Writes `inputs` (name, content) and makes `links` (name, target) in
    // `folder`; each name is a plain file name. "" or the reason.
    static std::string WriteInputs(const std::string &folder,
                                   const std::vector<std::pair<std::string, std::string>> &inputs,
                                   const std::vector<std::pair<std::string, std::string>> &links);
    // POV-Ray's command line for `request`, the image named `image`.
    static std::vector<std::string> Arguments(const RenderRequest &request, const std::string &image);
    // Removes what a run left in `folder`, but `keep`.
    static void Clear(const std::string &folder, const std::string &keep);
    // Puts the image at `to` as a whole: a rename on the same file system,
    // else a copy renamed over it (kit::ReplaceFileFrom). A link at `to`
    // stays a link, as for every file replaced, and only a regular file is
    // replaced. "" or the reason.
    static std::string MoveImage(const std::string &from, const std::string &to);
    // Up to `limit` bytes of the regular file at `path`. "" or the reason.
    static std::string ReadFile(const std::string &path, size_t limit, std::string *bytes);
};
