#pragma once
// Renders swatches in the background, many textures per POV-Ray run
// (SwatchBatch), and keeps them in the disk cache (SwatchCache), written
// there by a thread of its own (SwatchWriter).
//
// Requests for rows on screen go first, the newest first, the others after
// them in the order asked. Runs go on side by side at a lower CPU priority
// than the program (a swatch never holds up the preview); the GUI thread
// only starts them and reads their results. How many go on at once follows
// what they really use: a run spends much of its time sleeping in POV-Ray's
// start-up and exit, so as many go on as keep the cores given to swatches
// busy, from the CPU time of the runs that have ended over their wall time. A run POV-Ray refuses does not
// spoil its batch: the texture its error names gets the refusal and the
// others are rendered again without it; an error that names no texture
// splits the batch in two until the culprit stands alone. A texture's
// refusal is kept in the cache like a picture; a run that could not be made
// at all (no POV-Ray, no work folder) is told but not kept.
//
// Each finished swatch is posted to the target as MSG_SWATCHES_READY with
// string "key" once for each swatch of the run; Take() then hands it over.

#include <QImage>
#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kit/Handler.h"
#include "render/SwatchBatch.h"
#include "render/SwatchCache.h"
#include "render/SwatchWriter.h"

class QProcess;
class QTemporaryDir;

enum : uint32_t {
    // string "key", once per swatch ready
    MSG_SWATCHES_READY = 0x1840,
};

class SwatchRenderer : public kit::Handler {
public:
    static constexpr int kDefaultSize = 32;
    static constexpr int kBatchSize = 100;

    // `target` receives MSG_SWATCHES_READY; null posts nothing.
    SwatchRenderer(SwatchCache cache, int size, kit::Handler *target);
    // Ends the runs still going on; what they would have rendered is lost.
    ~SwatchRenderer() override;

    const SwatchCache &Cache() const { return cache_; }
    int Size() const { return size_; }
    // The cache key of a texture's text at this renderer's size and gamma.
    std::string Key(const std::string &textureText) const { return SwatchCache::Key(textureText, size_, gamma_); }
    // The assumed_gamma of the swatch scenes, 1.0 until told. Another one
    // drops what waits and ends the runs going on: their keys belong to the
    // old gamma, and the swatches are asked for again under the new one.
    void SetGamma(WorkingGamma gamma);
    WorkingGamma Gamma() const { return gamma_; }

    // "povray" on PATH by default; a path with a slash is used as it is.
    void SetPovRayPath(const std::string &path) { povRayPath_ = path; }
    void SetTarget(kit::Handler *target) { target_ = target; }
    // The cores the runs may keep busy together (half the machine's unless
    // told); runs going on are not stopped.
    void SetCores(double cores) { cores_ = std::max(cores, 0.5); }
    // A fixed number of runs at once, at least 1, instead of what the cores
    // and the runs' use give; 0 goes back to those.
    void SetMaxRuns(int runs) { fixedRuns_ = std::max(runs, 0); }
    // Runs at once now.
    int MaxRuns() const;
    // What one run keeps busy on average, in cores: measured once runs have
    // ended, a first guess before.
    double RunUse() const;

    // Asks for the swatch of `textureText` under `key`. A key already asked
    // for is not asked again, but an urgent request moves it ahead.
    void Request(const std::string &key, const std::string &textureText, bool urgent);
    // A finished swatch, handed over once: the picture, or the refusal in
    // `error`; `found` false when there is none (any more).
    SwatchCache::Entry Take(const std::string &key);
    // What the cache holds for `key`, counting the swatches still being
    // written into it (SwatchWriter).
    SwatchCache::Entry Find(const std::string &key) const;
    bool Holds(const std::string &key) const;

    // Requests not taken into a run yet.
    size_t Waiting() const { return pending_.size(); }
    // True while requests wait, runs go on or swatches are being written.
    bool Busy() const { return !pending_.empty() || !retries_.empty() || !runs_.empty() || writer_.Writing(); }
    int RunsGoingOn() const { return int(runs_.size()); }
    // Swatches finished so far, pictures and refusals, and POV-Ray runs made.
    int FinishedCount() const { return finished_; }
    int RunCount() const { return runCount_; }

private:
    struct Pending {
        std::string text;
        bool urgent = false;
    };
    struct Run;

    void StartRuns();
    // Kills the runs going on; what they would have rendered is lost.
    void EndRuns();
    // The next batch: urgent requests newest first, then the others.
    std::vector<SwatchEntry> NextEntries();
    void StartRun(std::vector<SwatchEntry> entries);
    void RunEnded(uint64_t id);
    // Queues entries of a failed run to be rendered together again, before
    // any new batch.
    void Retry(std::vector<SwatchEntry> entries);
    void Finish(const SwatchEntry &entry, SwatchCache::Entry result, bool keep);
    void Post(const std::vector<std::string> &keys);

    SwatchCache cache_;
    SwatchWriter writer_;
    // Swatches of the run ending that go into the cache.
    std::vector<std::pair<std::string, SwatchCache::Entry>> toWrite_;
    int size_;
    WorkingGamma gamma_;
    kit::Handler *target_;
    std::string povRayPath_ = "povray";
    double cores_;
    int fixedRuns_ = 0;
    // Wall and CPU time of the runs that ended, and the CPU time of ended
    // children counted so far.
    double runSeconds_ = 0;
    double runCpuSeconds_ = 0;
    double childCpuSeen_ = 0;

    std::unordered_map<std::string, Pending> pending_;
    std::deque<std::string> urgent_;      // newest at the back
    std::deque<std::string> background_;  // oldest at the front
    std::deque<std::vector<SwatchEntry>> retries_;
    // Keys taken from the queues and not finished yet, so they are not
    // asked for twice meanwhile.
    std::unordered_set<std::string> inFlight_;
    std::unordered_map<uint64_t, std::unique_ptr<Run>> runs_;
    std::unordered_map<std::string, SwatchCache::Entry> ready_;
    bool startScheduled_ = false;
    uint64_t nextRunId_ = 1;
    int finished_ = 0;
    int runCount_ = 0;
};
