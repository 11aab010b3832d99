/*
 * Turns render requests into jobs and the current job's end message into one call of the listener.
 * A request sits in waiting_ until job_ is empty; StartNext then gives it to a standby run or,
 * when standby_ hands back none, to a newly started job. The job's MSG_RENDER_JOB_DONE comes back
 * through JobDone, which calls the listener and then starts whatever request is waiting.
 */
#include "render/Preview.h"

#include <utility>

Preview::Preview(Listener listener)
    : kit::Handler("preview"), listener_(std::move(listener)), standby_(this, [this] { return nextId_++; })
{
}

Preview::~Preview() = default;

void Preview::Render(RenderRequest request, bool onDemand)
{
    const bool wasOnDemand = waiting_ != nullptr && waiting_->onDemand;
    waiting_ = std::make_unique<Waiting>();
    waiting_->request = std::move(request);
    waiting_->onDemand = onDemand || wasOnDemand;
    // A run going is let finish; its end starts the newest request.
    if (job_ == nullptr)
        StartNext();
}

void Preview::Cancel()
{
    waiting_.reset();
    job_.reset();
}

void Preview::EndStandby() { standby_.Clear(); }

void Preview::StartNext()
{
    // Leaves waiting_ null, which JobDone reads as "no newer request".
    std::unique_ptr<Waiting> next = std::move(waiting_);
    jobOnDemand_ = next->onDemand;
    ++rendersStarted_;
    job_ = standby_.Take(next->request);
    if (job_ == nullptr) {
        job_ = std::make_unique<RenderJob>(nextId_++, std::move(next->request), this);
        job_->Start();
    }
}

void Preview::MessageReceived(kit::Message *message)
{
    if (message->what == MSG_RENDER_JOB_DONE)
        JobDone(*message);
    else
        kit::Handler::MessageReceived(message);
}

void Preview::JobDone(const kit::Message &message)
{
    int32_t id = 0;
    message.FindInt32("id", &id);
    if (job_ == nullptr || id != job_->Id())
        return;  // a run cancelled, or one that ended while it waited
    Result result;
    message.FindInt32("status", &result.status);
    message.FindInt32("exit", &result.exit);
    message.FindString("error", &result.error);
    message.FindString("image", &result.image);
    result.onDemand = jobOnDemand_;
    result.latest = waiting_ == nullptr;
    // The job keeps its image until the listener has read it.
    std::unique_ptr<RenderJob> ended = std::move(job_);
    listener_(result);
    // job_ was emptied before the call, so a listener that calls Render has started its run
    // already; starting another here would replace it.
    if (waiting_ != nullptr && job_ == nullptr)
        StartNext();
}
