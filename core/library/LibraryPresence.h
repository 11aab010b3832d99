#pragma once
// That a program has a library folder open, for as long as it has: a shared
// lock on the folder itself (an open-file-description lock, so that no file
// is added for it and closing other descriptors of the folder, as every
// save's lock does, does not drop it). A program that opens the folder sees
// whether another one holds it. The kernel drops it with the process,
// however that ends.

#include <string>

class LibraryPresence {
public:
    // Nothing is held when the folder is not there (yet).
    explicit LibraryPresence(const std::string &directory);
    ~LibraryPresence();
    LibraryPresence(const LibraryPresence &) = delete;
    LibraryPresence &operator=(const LibraryPresence &) = delete;

    // Whether another process had the folder open when this one came.
    bool SharedAtStart() const { return sharedAtStart_; }

private:
    int fd_ = -1;
    bool sharedAtStart_ = false;
};
