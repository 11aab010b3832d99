/*
 * Swatches pass from the caller's thread to a writing thread and their keys come back. Write
 * enters a group in unwritten_ and in queue_; Run stores one group at a time, then posts its keys
 * to Written, which clears them from unwritten_. Only queue_ and ending_ are shared under lock_,
 * so Write, Find and Written must stay on one thread.
 */
#include "render/SwatchWriter.h"

#include <pthread.h>

SwatchWriter::SwatchWriter(SwatchCache cache) : cache_(std::move(cache)), thread_([this] { Run(); })
{
}

SwatchWriter::~SwatchWriter()
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        ending_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void SwatchWriter::Write(Group swatches)
{
    if (swatches.empty())
        return;
    // Done before the move below empties the group.
    for (const auto &[key, entry] : swatches) {
        auto &slot = unwritten_[key];
        slot.first = entry;
        // A key queued twice counts 2; the first Written leaves 1, so the newer entry is still
        // found until its own group is stored.
        ++slot.second;
    }
    {
        std::lock_guard<std::mutex> hold(lock_);
        queue_.push_back(std::move(swatches));
    }
    wake_.notify_one();
}

SwatchCache::Entry SwatchWriter::Find(const std::string &key) const
{
    const auto at = unwritten_.find(key);
    return at == unwritten_.end() ? SwatchCache::Entry() : at->second.first;
}

void SwatchWriter::Written(const std::vector<std::string> &keys)
{
    for (const std::string &key : keys) {
        const auto at = unwritten_.find(key);
        if (at != unwritten_.end() && --at->second.second == 0)
            unwritten_.erase(at);
    }
}

void SwatchWriter::Run()
{
    pthread_setname_np(pthread_self(), "swatch writer");
    for (;;) {
        Group group;
        {
            std::unique_lock<std::mutex> hold(lock_);
            wake_.wait(hold, [this] { return ending_ || !queue_.empty(); });
            // Tested instead of ending_, so groups still queued at destruction are stored first.
            if (queue_.empty())
                return;  // ending, with everything written
            // Moved out so that Write never waits on lock_ during disk work.
            group = std::move(queue_.front());
            queue_.pop_front();
        }
        std::vector<std::string> keys;
        for (const auto &[key, entry] : group) {
            // A file that cannot be written is rendered again another time.
            if (entry.image.isNull())
                cache_.StoreError(key, entry.error);
            else
                cache_.Store(key, entry.image);
            keys.push_back(key);
        }
        // Dropped when the writer (its context) has gone.
        QMetaObject::invokeMethod(&context_, [this, keys] { Written(keys); }, Qt::QueuedConnection);
    }
}
