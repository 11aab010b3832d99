#include "render/SwatchRenderer.h"

#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <sys/resource.h>
#include <unistd.h>

#include "render/RenderConsole.h"
#include "render/WorkFolder.h"

namespace {

// The scene's name in the run's own folder; POV-Ray's errors name it.
constexpr const char *kSceneFile = "swatches.pov";
constexpr const char *kImageFile = "swatches.png";
constexpr int kNiceness = 10;
// What a run is taken to use before any has ended: measured, a batch keeps
// about half a core busy over its run.
constexpr double kFirstGuessUse = 0.5;
// Runs measured for less than this are too few to go by.
constexpr double kMeasuredFrom = 2.0;

int Cores() { return std::max(QThread::idealThreadCount(), 1); }

// CPU time of this process's children that have ended, in seconds.
double EndedChildrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

struct SwatchRenderer::Run {
    Run(std::vector<SwatchEntry> entries, int size, WorkingGamma gamma) : batch(std::move(entries), size, gamma) {}
    SwatchBatch batch;
    // In the program's work folder, so a killed program's runs are cleared
    // away with it at the next start; null when there is none.
    std::unique_ptr<QTemporaryDir> folder;
    QProcess process;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    bool launchFailed = false;
    std::string failure;  // why it could not be made
};

SwatchRenderer::SwatchRenderer(SwatchCache cache, int size, kit::Handler *target)
    : kit::Handler("swatch renderer"),
      cache_(std::move(cache)),
      writer_(cache_),
      size_(std::max(size, 1)),
      target_(target),
      cores_(std::max(Cores() / 2.0, 1.0)),
      childCpuSeen_(EndedChildrenCpuSeconds())
{
}

double SwatchRenderer::RunUse() const
{
    return runSeconds_ >= kMeasuredFrom ? std::clamp(runCpuSeconds_ / runSeconds_, 0.05, double(Cores()))
                                        : kFirstGuessUse;
}

int SwatchRenderer::MaxRuns() const
{
    if (fixedRuns_ > 0)
        return fixedRuns_;
    // Runs that wait for a core measure as using less, which would ask for
    // more of them: past two per core they only wait for each other.
    const int most = std::min(2 * Cores(), 64);
    return std::clamp(int(std::lround(cores_ / RunUse())), 1, most);
}

SwatchRenderer::~SwatchRenderer() { EndRuns(); }

void SwatchRenderer::EndRuns()
{
    // All are killed before any is waited for, so that they end together.
    for (auto &[id, run] : runs_) {
        run->process.disconnect();
        run->process.kill();
    }
    for (auto &[id, run] : runs_)
        run->process.waitForFinished(2000);
    runs_.clear();
}

void SwatchRenderer::SetGamma(WorkingGamma gamma)
{
    if (gamma == gamma_)
        return;
    gamma_ = gamma;
    EndRuns();
    pending_.clear();
    urgent_.clear();
    background_.clear();
    retries_.clear();
    inFlight_.clear();
}

void SwatchRenderer::Request(const std::string &key, const std::string &textureText, bool urgent)
{
    // A finished swatch blocks new requests for its key until Take() has collected it.
    if (inFlight_.count(key) != 0 || ready_.count(key) != 0)
        return;
    // pending_ decides what still waits; the two queues merely give the order and may name a key
    // twice. An existing entry keeps the text of its first request.
    auto [at, added] = pending_.try_emplace(key, Pending{textureText, urgent});
    if (added) {
        (urgent ? urgent_ : background_).push_back(key);
    } else if (urgent) {
        // Moves ahead; its place in the other queue is skipped later.
        at->second.urgent = true;
        urgent_.push_back(key);
    }
    // The rows drawn in one go are asked for one by one: runs start once
    // control is back in the event loop, so they go into one batch.
    if (!startScheduled_) {
        startScheduled_ = true;
        QMetaObject::invokeMethod(
            Context(),
            [this] {
                startScheduled_ = false;
                StartRuns();
            },
            Qt::QueuedConnection);
    }
}

SwatchCache::Entry SwatchRenderer::Find(const std::string &key) const
{
    SwatchCache::Entry entry = writer_.Find(key);
    return entry.found ? entry : cache_.Find(key);
}

bool SwatchRenderer::Holds(const std::string &key) const { return writer_.Holds(key) || cache_.Holds(key); }

SwatchCache::Entry SwatchRenderer::Take(const std::string &key)
{
    const auto at = ready_.find(key);
    if (at == ready_.end())
        return SwatchCache::Entry();
    // Once taken, the key is unknown here and may be requested again.
    SwatchCache::Entry entry = std::move(at->second);
    ready_.erase(at);
    return entry;
}

void SwatchRenderer::StartRuns()
{
    const int most = MaxRuns();
    while (int(runs_.size()) < most && (!retries_.empty() || !pending_.empty())) {
        std::vector<SwatchEntry> entries;
        if (!retries_.empty()) {
            entries = std::move(retries_.front());
            retries_.pop_front();
        } else {
            entries = NextEntries();
        }
        if (entries.empty())
            break;
        StartRun(std::move(entries));
    }
}

std::vector<SwatchEntry> SwatchRenderer::NextEntries()
{
    std::vector<SwatchEntry> entries;
    // Moves one waiting entry into the batch. Erasing it from pending_ makes any second place of
    // the key in a queue a no-op.
    auto take = [&](const std::string &key, bool fromUrgent) {
        const auto at = pending_.find(key);
        // Already taken, or moved to the urgent queue.
        if (at == pending_.end() || (!fromUrgent && at->second.urgent))
            return;
        entries.push_back({key, std::move(at->second.text)});
        inFlight_.insert(key);
        pending_.erase(at);
    };
    // With A and B asked in the background and then C and D urgently, the batch is D, C, A, B.
    // Skipped keys do not count towards the batch size.
    while (entries.size() < size_t(kBatchSize) && !urgent_.empty()) {
        const std::string key = std::move(urgent_.back());
        urgent_.pop_back();
        take(key, true);
    }
    while (entries.size() < size_t(kBatchSize) && !background_.empty()) {
        const std::string key = std::move(background_.front());
        background_.pop_front();
        take(key, false);
    }
    return entries;
}

void SwatchRenderer::StartRun(std::vector<SwatchEntry> entries)
{
    const uint64_t id = nextRunId_++;
    auto run = std::make_unique<Run>(std::move(entries), size_, gamma_);
    Run *started = run.get();
    runs_.emplace(id, std::move(run));
    ++runCount_;

    std::string reason;
    const std::string work = WorkFolder::Path(&reason);
    if (!work.empty())
        started->folder = std::make_unique<QTemporaryDir>(QString::fromStdString(work + "/swatches-XXXXXX"));
    const QString folder = started->folder ? started->folder->path() : QString();
    QFile scene(folder + "/" + kSceneFile);
    const std::string &text = started->batch.SceneText();
    if (!started->folder || !started->folder->isValid() || !scene.open(QIODevice::WriteOnly) ||
        scene.write(text.data(), qint64(text.size())) != qint64(text.size()) || !scene.flush()) {
        started->launchFailed = true;
        started->failure = work.empty() ? "no work folder could be made (" + reason + ")"
                                        : "no folder for the run could be made";
        // Told from the event loop, as a finished run is.
        QMetaObject::invokeMethod(Context(), [this, id] { RunEnded(id); }, Qt::QueuedConnection);
        return;
    }
    scene.close();

    QStringList arguments{QString("+I") + kSceneFile, QString("+O") + kImageFile};
    for (const std::string &option : started->batch.Options())
        arguments << QString::fromStdString(option);
    started->process.setWorkingDirectory(folder);
    // Swatches are background work: the preview and the user's other
    // programs go first.
    started->process.setChildProcessModifier([] { (void)nice(kNiceness); });
    started->process.setProcessChannelMode(QProcess::MergedChannels);
    // Queued: the process is deleted with its run, never inside its own signal.
    QObject::connect(&started->process, &QProcess::finished, Context(), [this, id] { RunEnded(id); },
                     Qt::QueuedConnection);
    QObject::connect(
        &started->process, &QProcess::errorOccurred, Context(),
        [this, id, started](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart) {
                started->launchFailed = true;
                RunEnded(id);
            }
        },
        Qt::QueuedConnection);
    started->process.start(QString::fromStdString(povRayPath_), arguments);
}

void SwatchRenderer::RunEnded(uint64_t id)
{
    const auto at = runs_.find(id);
    if (at == runs_.end())
        return;
    std::unique_ptr<Run> run = std::move(at->second);
    runs_.erase(at);
    if (!run->launchFailed) {
        // Its CPU time is what the children that ended since the last run
        // used: this run, and now and then a preview's.
        const double cpu = EndedChildrenCpuSeconds();
        runCpuSeconds_ += cpu - childCpuSeen_;
        childCpuSeen_ = cpu;
        runSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - run->start).count();
    }

    const SwatchBatch &batch = run->batch;
    const std::vector<SwatchEntry> &entries = batch.Entries();
    std::vector<std::string> keys;
    if (run->launchFailed) {
        std::string reason = "POV-Ray could not be started (" + povRayPath_ + ")";
        if (!run->failure.empty())
            reason += ": " + run->failure;
        for (const SwatchEntry &entry : entries) {
            Finish(entry, SwatchCache::Entry{true, QImage(), reason}, false);
            keys.push_back(entry.key);
        }
        writer_.Write(std::move(toWrite_));
        toWrite_.clear();
        Post(keys);
        StartRuns();
        return;
    }

    const bool succeeded = run->process.exitStatus() == QProcess::NormalExit && run->process.exitCode() == 0;
    const QImage image = succeeded ? QImage(run->folder->filePath(kImageFile)) : QImage();
    if (!image.isNull() && image.width() == batch.ImageWidth() && image.height() == batch.ImageHeight()) {
        for (size_t i = 0; i < entries.size(); ++i) {
            Finish(entries[i], SwatchCache::Entry{true, batch.Tile(image, int(i)), ""}, true);
            keys.push_back(entries[i].key);
        }
    } else {
        const std::string console = run->process.readAll().toStdString();
        // POV-Ray's refusal of one texture is that texture's answer; a run
        // that was killed says nothing about the textures in it.
        const bool refused = run->process.exitStatus() == QProcess::NormalExit;
        std::string message;
        const int culprit = batch.Culprit(console, kSceneFile, &message);
        if (culprit >= 0) {
            Finish(entries[size_t(culprit)], SwatchCache::Entry{true, QImage(), message}, refused);
            keys.push_back(entries[size_t(culprit)].key);
            std::vector<SwatchEntry> others = entries;
            others.erase(others.begin() + culprit);
            Retry(others);
        } else if (entries.size() == 1) {
            std::string report = RenderConsole::ErrorReport(console);
            if (report.empty())
                report = "POV-Ray could not render this texture";
            Finish(entries[0], SwatchCache::Entry{true, QImage(), report}, refused);
            keys.push_back(entries[0].key);
        } else {
            const auto middle = entries.begin() + std::ptrdiff_t(entries.size() / 2);
            Retry(std::vector<SwatchEntry>(entries.begin(), middle));
            Retry(std::vector<SwatchEntry>(middle, entries.end()));
        }
    }
    writer_.Write(std::move(toWrite_));
    toWrite_.clear();
    Post(keys);
    StartRuns();
}

void SwatchRenderer::Retry(std::vector<SwatchEntry> entries)
{
    if (!entries.empty())
        retries_.push_back(std::move(entries));
}

void SwatchRenderer::Finish(const SwatchEntry &entry, SwatchCache::Entry result, bool keep)
{
    if (keep)
        toWrite_.emplace_back(entry.key, result);
    inFlight_.erase(entry.key);
    ready_[entry.key] = std::move(result);
    ++finished_;
}

void SwatchRenderer::Post(const std::vector<std::string> &keys)
{
    if (target_ == nullptr || keys.empty())
        return;
    kit::Message message(MSG_SWATCHES_READY);
    for (const std::string &key : keys)
        message.AddString("key", key);
    kit::PostMessage(target_, message);
}
