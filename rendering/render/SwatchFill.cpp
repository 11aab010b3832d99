/*
 * Renders the swatches a cache still lacks and blocks the caller until they are done. Run()
 * requests the missing ones and then handles events; MessageReceived() counts the results into the
 * same report_ and calls progress_, so both hold the state of one run at a time.
 */
#include "render/SwatchFill.h"

#include <QCoreApplication>
#include <QThread>
#include <unordered_set>

SwatchFill::SwatchFill(SwatchCache cache, int size, WorkingGamma gamma)
    : kit::Handler("swatch fill"), renderer_(std::move(cache), size, this)
{
    renderer_.SetGamma(gamma);
    // Nothing else needs the machine: the runs may keep every core busy.
    renderer_.SetCores(std::max(QThread::idealThreadCount(), 1));
}

SwatchFill::Report SwatchFill::Run(const std::vector<std::string> &textureTexts, const Progress &progress)
{
    const auto start = std::chrono::steady_clock::now();
    report_ = Report();
    progress_ = progress;
    missing_ = 0;
    std::unordered_set<std::string> seen;
    for (const std::string &text : textureTexts) {
        // Equal texts have equal keys, so a repeated texture is counted and requested once;
        // swatches ends up as cached plus missing_.
        const std::string key = renderer_.Key(text);
        if (!seen.insert(key).second)
            continue;
        if (renderer_.Holds(key)) {
            ++report_.cached;
        } else {
            renderer_.Request(key, text, false);
            ++missing_;
        }
    }
    report_.swatches = int(seen.size());
    while (renderer_.Busy() && !stopped_)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Must come before the report is returned and progress_ is cleared, or the last results would
    // be missing from both.
    kit::DrainMessages();  // what the last run posted
    report_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    progress_ = nullptr;
    return report_;
}

void SwatchFill::MessageReceived(kit::Message *message)
{
    if (message->what != MSG_SWATCHES_READY) {
        kit::Handler::MessageReceived(message);
        return;
    }
    std::string key;
    for (int32_t i = 0; message->FindString("key", i, &key) == kit::kOk; ++i) {
        const SwatchCache::Entry entry = renderer_.Take(key);
        // Nothing to take under this key, so it is not counted.
        if (!entry.found)
            continue;
        if (!entry.image.isNull()) {
            ++report_.rendered;
        } else if (renderer_.Holds(key)) {
            // An error that the cache also holds is a refusal of the texture; one it does not hold
            // is a failed run, and the report keeps the latest such text.
            ++report_.refused;
        } else {
            ++report_.failed;
            report_.failure = entry.error;
        }
    }
    if (progress_)
        progress_(report_.rendered + report_.refused + report_.failed, missing_);
}
