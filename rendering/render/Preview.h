#pragma once
// The preview's renderer: one POV-Ray run at a time, the latest request
// winning, on runs started before they are needed (StandbyRuns), so an
// edit costs the render and not POV-Ray's start-up.
//
// A request while a run goes waits for that run's end, and replaces any
// request that was waiting before it: the run that has started is let
// finish and its image is shown (during a drag the preview follows as
// fast as the renderer can), only the newest request goes next, and so the
// last image shown belongs to the last request.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "kit/Handler.h"
#include "render/RenderJob.h"
#include "render/StandbyRuns.h"

class Preview : public kit::Handler {
public:
    struct Result {
        int32_t status = RenderJob::kFailed;  // RenderJob::Status
        int32_t exit = -1;                    // POV-Ray's exit status; -1 when it never ran
        std::string error;                    // POV-Ray's error lines
        std::string image;                    // readable during the call only
        bool onDemand = false;                // asked for by the user, not by an edit
        bool latest = true;                   // no newer request waits for this run's end
    };
    // Called on the GUI thread with the end of each run.
    using Listener = std::function<void(const Result &)>;

    explicit Preview(Listener listener);
    ~Preview() override;  // stops a run still going and the waiting ones

    // `onDemand` marks a request the user made (Render): it stays so when a
    // newer request takes its place before its run started.
    void Render(RenderRequest request, bool onDemand);
    // Stops the run and forgets the waiting request; nothing is reported.
    void Cancel();
    // Ends the runs waiting for a request (the settings changed, or the
    // preview is not used for now); the next request starts new ones.
    void EndStandby();
    // A run going or a request waiting.
    bool IsBusy() const { return job_ != nullptr; }
    // The run going, or null.
    const RenderJob *Job() const { return job_.get(); }
    // Renders started so far (each request that got a run).
    int32_t RunsStarted() const { return rendersStarted_; }
    // POV-Ray processes started so far, those waiting for a request
    // included.
    int32_t ProcessesStarted() const { return nextId_ - 1; }
    // Runs waiting for a request now.
    size_t RunsWaiting() const { return standby_.Waiting(); }

    void MessageReceived(kit::Message *message) override;

private:
    struct Waiting {
        RenderRequest request;
        bool onDemand = false;
    };

    void StartNext();
    void JobDone(const kit::Message &message);

    Listener listener_;
    int32_t nextId_ = 1;
    int32_t rendersStarted_ = 0;
    StandbyRuns standby_;
    std::unique_ptr<RenderJob> job_;
    bool jobOnDemand_ = false;
    std::unique_ptr<Waiting> waiting_;
};
