#pragma once
// Paths the tests need: the source tree, the build tree (the program's
// directory, with preview-scenes/ and help/ staged beside the executable) and
// fresh temporary directories.

#include <string>

namespace testing_support {

std::string SourceDir();
std::string BinaryDir();

// A new empty directory under the system's temporary directory, removed with
// everything in it when the object dies.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &Path() const { return path_; }
    std::string File(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string ReadFile(const std::string &path);
bool WriteFile(const std::string &path, const std::string &content);

}  // namespace testing_support
