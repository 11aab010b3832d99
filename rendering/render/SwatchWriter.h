#pragma once
// Writes finished swatches into the disk cache on a thread of its own: a
// PNG to encode and a file to make per swatch, a hundred at a run's end,
// which the GUI thread should not wait for. Until a swatch is written it is
// found here (Find, Holds), so asking for it again costs no render. The end
// of each group comes back on the event loop of the thread that made the
// writer, to an object of the writer's own, so none comes once the writer
// has gone. The destructor writes what is queued first.

#include <QObject>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "render/SwatchCache.h"

class SwatchWriter {
public:
    explicit SwatchWriter(SwatchCache cache);
    ~SwatchWriter();
    SwatchWriter(const SwatchWriter &) = delete;
    SwatchWriter &operator=(const SwatchWriter &) = delete;

    // Queues a group of swatches (pictures, or refusals when the image is
    // null) to be written.
    void Write(std::vector<std::pair<std::string, SwatchCache::Entry>> swatches);
    // A swatch queued and not written yet; `found` false when there is none.
    SwatchCache::Entry Find(const std::string &key) const;
    bool Holds(const std::string &key) const { return unwritten_.count(key) != 0; }
    // Swatches queued and not written yet.
    bool Writing() const { return !unwritten_.empty(); }

private:
    using Group = std::vector<std::pair<std::string, SwatchCache::Entry>>;
    void Run();
    void Written(const std::vector<std::string> &keys);

    SwatchCache cache_;
    QObject context_;
    // GUI thread only: what is queued, by key, with how many times.
    std::unordered_map<std::string, std::pair<SwatchCache::Entry, int>> unwritten_;

    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<Group> queue_;
    bool ending_ = false;
    std::thread thread_;
};
