#pragma once
// The program's shared files: preview-scenes/ and help/ beside the program
// in a build folder, under <prefix>/share/kelvane when installed
// (kit::SharedFilesDirectory finds which). Nothing is written there.

#include <string>

namespace kit {

class SharedFiles {
public:
    explicit SharedFiles(std::string directory) : directory_(std::move(directory)) {}

    const std::string &Directory() const { return directory_; }
    // "<shared files>/<relative>".
    std::string Path(const std::string &relative) const { return directory_ + "/" + relative; }
    // The file of that leaf name in "<shared files>/preview-scenes/":
    // whatever the name holds, never a file elsewhere.
    std::string ScenePath(const std::string &name) const;

private:
    std::string directory_;
};

}  // namespace kit
