/*
 * Reads the chosen files on a small pool of threads: each Run loop claims the next place in
 * indices_ under the mutex, reads that file unlocked and queues the result for Take. The counters
 * next_, finished_ and taken_ climb to indices_.size() in turn, which ends the threads, releases a
 * waiting Take and makes Done true.
 */
#include "library/LibraryReader.h"

#include <algorithm>

#include "model/Texture.h"

namespace {

// Leave a core to the GUI while the library is read.
size_t ReaderCount()
{
    const unsigned cores = std::thread::hardware_concurrency();
    // With 8 cores, 7 is capped to 6; an unknown count, reported as 0, gives 1.
    return std::clamp<size_t>(cores > 1 ? cores - 1 : 1, 1, 6);
}

}  // namespace

LibraryReader::LibraryReader(const TextureLibrary &library, std::vector<size_t> indices)
    : library_(library), indices_(std::move(indices))
{
    // An empty list still starts one thread, which returns at once.
    const size_t count = std::min(ReaderCount(), std::max<size_t>(indices_.size(), 1));
    for (size_t i = 0; i < count; ++i)
        threads_.emplace_back([this] { Run(); });
}

LibraryReader::~LibraryReader()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    for (std::thread &thread : threads_)
        thread.join();
}

void LibraryReader::Run()
{
    for (;;) {
        size_t index;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_ || next_ == indices_.size())
                return;
            index = indices_[next_++];
        }
        // The listing does not change once made, so it is read unlocked.
        Result result{index, library_.Read(library_.ListedFiles()[index])};
        std::lock_guard<std::mutex> lock(mutex_);
        results_.push_back(std::move(result));
        // Counted under the same lock as the push, so a waiting Take wakes with every remaining
        // result queued.
        if (++finished_ == indices_.size())
            allRead_.notify_all();
    }
}

std::vector<LibraryReader::Result> LibraryReader::Take(bool wait)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (wait)
        allRead_.wait(lock, [this] { return finished_ == indices_.size(); });
    std::vector<Result> taken;
    taken.swap(results_);
    taken_ += taken.size();
    return taken;
}

bool LibraryReader::Done() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return taken_ == indices_.size();
}
