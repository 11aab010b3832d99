#include "render/Preview.h"

#include <utility>

Preview::Preview(Listener listener) : kit::Handler("preview"), listener_(std::move(listener)) {}

Preview::~Preview() = default;

void Preview::Render(RenderRequest request, bool onDemand)
{
    const bool wasOnDemand = waiting_ != nullptr && waiting_->onDemand;
    waiting_ = std::make_unique<Waiting>();
    waiting_->request = std::move(request);
    waiting_->onDemand = onDemand || wasOnDemand;
    if (job_ == nullptr) {
        StartNext();
        return;
    }
    // The run has become stale: its end starts the new one, which reports
    // for it.
    waiting_->onDemand = waiting_->onDemand || jobOnDemand_;
    job_->Stop();
}

void Preview::Cancel()
{
    waiting_.reset();
    job_.reset();
}

void Preview::StartNext()
{
    std::unique_ptr<Waiting> next = std::move(waiting_);
    job_ = std::make_unique<RenderJob>(nextId_++, std::move(next->request), this);
    jobOnDemand_ = next->onDemand;
    job_->Start();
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
        return;  // a run cancelled before its end came
    if (waiting_ != nullptr) {
        job_.reset();
        StartNext();
        return;
    }
    Result result;
    message.FindInt32("status", &result.status);
    message.FindInt32("exit", &result.exit);
    message.FindString("error", &result.error);
    message.FindString("image", &result.image);
    result.onDemand = jobOnDemand_;
    // The job keeps its image until the listener has read it.
    std::unique_ptr<RenderJob> ended = std::move(job_);
    listener_(result);
}
