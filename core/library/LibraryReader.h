#pragma once
// Reads library files on threads of its own, so that a large library does
// not hold up the start: the window comes up with the names, and the
// textures follow. The results are taken, in batches, by the thread that
// owns the library (the GUI thread) and adopted there; reading changes
// nothing on disk.

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "library/TextureLibrary.h"

class LibraryReader {
public:
    // Starts reading the listed files of `library` at `indices` (places in
    // ListedFiles()); the library must outlive the reader.
    LibraryReader(const TextureLibrary &library, std::vector<size_t> indices);
    // Stops after the files being read and waits for the threads.
    ~LibraryReader();
    LibraryReader(const LibraryReader &) = delete;
    LibraryReader &operator=(const LibraryReader &) = delete;

    struct Result {
        size_t index;  // of the file in ListedFiles()
        TextureLibrary::ReadResult read;
    };
    // What was read since the last call; with `wait`, everything that is
    // left, once it is read.
    std::vector<Result> Take(bool wait);
    // Every file read and taken.
    bool Done() const;

private:
    void Run();

    const TextureLibrary &library_;
    const std::vector<size_t> indices_;
    mutable std::mutex mutex_;
    std::condition_variable allRead_;
    size_t next_ = 0;      // the next file a thread takes on
    size_t finished_ = 0;  // files read
    size_t taken_ = 0;     // results handed out
    bool stopping_ = false;
    std::vector<Result> results_;
    std::vector<std::thread> threads_;
};
