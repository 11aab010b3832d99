#pragma once
// What a render job is asked to render: POV-Ray, the scene, the files and
// links beside it, the options and where the image goes (RenderJob).

#include <string>
#include <utility>
#include <vector>

struct RenderRequest {
    std::string povray = "povray";  // a path with a slash, or found on PATH
    // The scene: a file to copy (its folder becomes the library path), or
    // the scene's text when sceneFile is "".
    std::string sceneFile;
    std::string sceneText;
    // Files written into the job's folder before the run: name and content.
    std::vector<std::pair<std::string, std::string>> inputs;
    // Links made in the job's folder: name and the file it points to.
    std::vector<std::pair<std::string, std::string>> links;
    // Options besides the scene, library path and output (+W, +H, +Q, +A,
    // +F...), as POV-Ray takes them.
    std::vector<std::string> options;
    // The image's extension, which POV-Ray 3.7 insists on: ".png", ".tga"
    // or ".ppm", matching the +F option.
    std::string imageExtension = ".png";
    // Where the image goes after a successful run; "" keeps it in the job's
    // folder.
    std::string output;
    // Ends the job as soon as POV-Ray has written the whole image (closed
    // it, and RenderedImage finds nothing wrong with it), without waiting
    // the few tenths of a second it takes to exit.
    bool finishWhenImageWritten = false;
    bool reportProgress = false;
    // Starts POV-Ray at once but holds it at a gate (RenderGate) before it
    // reads any input file: Open() gives the inputs and links and lets it
    // go. What it costs to start is then paid before the job is needed.
    bool gated = false;
};
