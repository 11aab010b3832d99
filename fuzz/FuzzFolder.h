#pragma once
// A private folder for one fuzz target's files, made once per process and
// emptied between inputs.

#include <cstdlib>
#include <filesystem>
#include <string>

class FuzzFolder {
public:
    FuzzFolder()
    {
        char pattern[] = "/tmp/kelvane-fuzz-XXXXXX";
        const char *made = mkdtemp(pattern);
        if (made == nullptr)
            std::abort();
        path_ = made;
    }
    ~FuzzFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    const std::string &Path() const { return path_; }
    std::string File(const std::string &name) const { return path_ + "/" + name; }

    // Everything inside goes; the folder itself stays.
    void Empty() const
    {
        std::error_code ignored;
        for (const auto &entry : std::filesystem::directory_iterator(path_, ignored))
            std::filesystem::remove_all(entry.path(), ignored);
    }

private:
    std::string path_;
};
