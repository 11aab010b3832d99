#pragma once
// The preview's renderer: one POV-Ray run at a time, the latest request
// winning. A request while a run goes stops that run (it has become stale)
// and starts as soon as it has ended, which takes milliseconds; a request
// that was still waiting is dropped for the newer one, so a fast drag never
// queues renders. An image is handed on only when no newer request came
// after its run started, so the last image shown belongs to the last
// request.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "kit/Handler.h"
#include "render/RenderJob.h"

class Preview : public kit::Handler {
public:
    struct Result {
        int32_t status = RenderJob::kFailed;  // RenderJob::Status
        int32_t exit = -1;                    // POV-Ray's exit status; -1 when it never ran
        std::string error;                    // POV-Ray's error lines
        std::string image;                    // readable during the call only
        bool onDemand = false;                // asked for by the user, not by an edit
    };
    // Called on the GUI thread with the end of the latest request's run.
    using Listener = std::function<void(const Result &)>;

    explicit Preview(Listener listener);
    ~Preview() override;  // stops a run still going

    // `onDemand` marks a request the user made (Render): it stays so when a
    // newer request takes its place before its run started.
    void Render(RenderRequest request, bool onDemand);
    // Stops the run and forgets the waiting request; nothing is reported.
    void Cancel();
    // A run going or a request waiting.
    bool IsBusy() const { return job_ != nullptr; }
    // The run going, or null.
    const RenderJob *Job() const { return job_.get(); }
    // Runs started so far (each stale one included).
    int32_t RunsStarted() const { return nextId_ - 1; }

    void MessageReceived(kit::Message *message) override;

private:
    struct Waiting {
        RenderRequest request;
        bool onDemand = false;
    };

    void StartNext();
    void JobDone(const kit::Message &message);

    Listener listener_;
    std::unique_ptr<RenderJob> job_;
    bool jobOnDemand_ = false;
    std::unique_ptr<Waiting> waiting_;
    int32_t nextId_ = 1;
};
