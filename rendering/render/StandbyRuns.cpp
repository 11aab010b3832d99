/*
 * Keeps a stock of gated jobs that were started for the latest settings. Take() drops the stock
 * when the settings differ, discards jobs that have ended, opens the oldest one left and refills.
 * With a count of 2, the first call for new settings returns null and leaves two jobs starting.
 */
#include "render/StandbyRuns.h"

#include <algorithm>
#include <utility>

StandbyRuns::StandbyRuns(kit::Handler *target, std::function<int32_t()> nextId, size_t count)
    : target_(target), nextId_(std::move(nextId)), count_(count)
{
}

StandbyRuns::~StandbyRuns() = default;

bool StandbyRuns::SameSettings(const RenderRequest &a, const RenderRequest &b)
{
    // gated is left out on purpose: settings_ always has it set, so comparing it would make an
    // ordinary request look like new settings each time.
    return a.povray == b.povray && a.sceneFile == b.sceneFile && a.sceneText == b.sceneText &&
           a.options == b.options && a.imageExtension == b.imageExtension && a.output == b.output &&
           a.finishWhenImageWritten == b.finishWhenImageWritten && a.reportProgress == b.reportProgress;
}

std::unique_ptr<RenderJob> StandbyRuns::Take(const RenderRequest &request)
{
    if (settings_ == nullptr || !SameSettings(*settings_, request)) {
        Clear();
        settings_ = std::make_unique<RenderRequest>(request);
        // The waiting jobs must not start with this request's files; Open() gives them those of
        // the request that takes them.
        settings_->inputs.clear();
        settings_->links.clear();
        settings_->gated = true;
    }
    // A run that ended while it waited (killed from outside, or POV-Ray
    // refused its options) is no use.
    waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(),
                                  [](const std::unique_ptr<RenderJob> &job) { return !job->IsRunning(); }),
                   waiting_.end());
    std::unique_ptr<RenderJob> job;
    if (!waiting_.empty()) {
        job = std::move(waiting_.front());
        waiting_.erase(waiting_.begin());
        job->Open(request.inputs, request.links);
    }
    Fill();
    return job;
}

void StandbyRuns::Clear()
{
    waiting_.clear();
    settings_.reset();
}

size_t StandbyRuns::Waiting() const { return waiting_.size(); }

void StandbyRuns::Fill()
{
    while (waiting_.size() < count_) {
        waiting_.push_back(std::make_unique<RenderJob>(nextId_(), *settings_, target_));
        waiting_.back()->Start();
    }
}
