/*
 * Runs one render on a thread of its own and posts a single message with how it ended. The job and
 * its thread share a JobState, whose lock guards the stop request, the child's pid, the folder and
 * the target. A job destroyed in mid-run kills the child and detaches the thread, which then
 * removes the folder itself and is counted until it has done so, so that WaitForEndedJobs can wait
 * for it.
 */
#include "render/RenderJob.h"

#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "kit/Directories.h"
#include "kit/Diagnostics.h"
#include "render/JobFolder.h"
#include "render/JobState.h"
#include "render/PovRayRun.h"

namespace {

// Runs of jobs that were destroyed before they ended.
std::mutex endedJobsLock;
std::condition_variable endedJobsDone;
// Guarded by endedJobsLock; raised by ~RenderJob, lowered by RunJob.
int endedJobsRunning = 0;

// Takes its arguments by value: the thread may outlive the RenderJob, and the shared_ptr keeps the
// state alive until it returns.
void RunJob(std::shared_ptr<JobState> shared, int32_t id, RenderRequest request)
{
    pthread_setname_np(pthread_self(), "POV-Ray job");
    PovRayRun::Outcome outcome = PovRayRun::Execute(*shared, id, request);

    std::string folder;
    {
        std::lock_guard<std::mutex> hold(shared->lock);
        folder = shared->folder;
    }
    // Only an image the message points to stays until the job goes.
    if (!folder.empty()) {
        const bool kept = outcome.status == RenderJob::kRendered && request.output.empty();
        if (kept) {
            JobFolder::Clear(folder, kit::LeafName(outcome.image));
        } else {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    }

    kit::Message done(MSG_RENDER_JOB_DONE);
    done.AddInt32("id", id);
    done.AddInt32("status", outcome.status);
    done.AddInt32("exit", outcome.exit);
    done.AddString("error", outcome.error);
    done.AddString("image", outcome.image);
    bool abandoned;
    {
        // Posting, clearing running and reading abandoned are one step under the lock. The
        // destructor comes either before it, and leaves the folder to this thread, or after it,
        // and joins and removes the folder itself.
        std::lock_guard<std::mutex> hold(shared->lock);
        if (shared->target != nullptr)
            kit::PostMessage(shared->target, done);
        shared->running = false;
        abandoned = shared->abandoned;
    }
    if (abandoned) {
        if (!folder.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
        std::lock_guard<std::mutex> hold(endedJobsLock);
        --endedJobsRunning;
        endedJobsDone.notify_all();
    }
}

}  // namespace

RenderJob::RenderJob(int32_t id, RenderRequest request, kit::Handler *target)
    : id_(id), request_(std::move(request)), shared_(std::make_shared<JobState>())
{
    shared_->target = target;
    if (request_.gated)
        shared_->wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

RenderJob::~RenderJob()
{
    bool running;
    std::string folder;
    {
        std::lock_guard<std::mutex> hold(shared_->lock);
        shared_->target = nullptr;
        shared_->stopRequested = true;
        if (shared_->pid > 0 && !shared_->childDone)
            PovRayRun::Kill(shared_->pid);
        running = shared_->running;
        if (running) {
            shared_->abandoned = true;
            // Counted before the job's lock is let go, so the thread cannot lower the count first.
            // RunJob takes endedJobsLock without holding the job's lock, so the two locks are not
            // taken in opposite orders.
            std::lock_guard<std::mutex> count(endedJobsLock);
            ++endedJobsRunning;
        }
        folder = shared_->folder;
    }
    if (!thread_.joinable())
        return;
    if (running) {
        thread_.detach();
        return;
    }
    thread_.join();  // past its work already
    std::error_code ignored;
    if (!folder.empty())
        std::filesystem::remove_all(folder, ignored);
}

void RenderJob::Start()
{
    {
        std::lock_guard<std::mutex> hold(shared_->lock);
        // A finished thread stays joinable until the destructor, so a job runs only once.
        if (shared_->running || thread_.joinable())
            return;
        // Set before the thread exists: a destructor that saw false would join and so wait for the
        // whole render.
        shared_->running = true;
    }
    try {
        thread_ = std::thread(RunJob, shared_, id_, request_);
    } catch (const std::system_error &error) {
        std::lock_guard<std::mutex> hold(shared_->lock);
        shared_->running = false;
        kit::Message done(MSG_RENDER_JOB_DONE);
        done.AddInt32("id", id_);
        done.AddInt32("status", kFailed);
        done.AddInt32("exit", -1);
        done.AddString("error", std::string("POV-Ray could not be started: ") + error.what());
        done.AddString("image", "");
        if (shared_->target != nullptr)
            kit::PostMessage(shared_->target, done);
    }
}

void RenderJob::Open(std::vector<std::pair<std::string, std::string>> inputs,
                     std::vector<std::pair<std::string, std::string>> links)
{
    std::lock_guard<std::mutex> hold(shared_->lock);
    if (!request_.gated || shared_->opened)
        return;
    shared_->opened = true;
    // The job's thread has its own copy of the request; this one says all
    // the job was given.
    request_.inputs.insert(request_.inputs.end(), inputs.begin(), inputs.end());
    // Copied before the moves below empty the vectors.
    request_.links.insert(request_.links.end(), links.begin(), links.end());
    shared_->inputs = std::move(inputs);
    shared_->links = std::move(links);
    const uint64_t one = 1;
    // Ends the poll in WaitAtGate. Without it the thread still sees opened at its next nudge, at
    // most about 4 s later.
    if (write(shared_->wake, &one, sizeof one) < 0)
        LogTrace("render job %d: the gate's wake-up was lost (%s)", int(id_), strerror(errno));
}

void RenderJob::Stop()
{
    std::lock_guard<std::mutex> hold(shared_->lock);
    // With no child yet, this flag alone does the work: Execute tests it under the same lock
    // before it starts one. childDone keeps the kill from a pid that may have been reused.
    shared_->stopRequested = true;
    if (shared_->pid > 0 && !shared_->childDone)
        PovRayRun::Kill(shared_->pid);
}

bool RenderJob::IsRunning() const
{
    std::lock_guard<std::mutex> hold(shared_->lock);
    return shared_->running;
}

void RenderJob::WaitForEndedJobs()
{
    std::unique_lock<std::mutex> hold(endedJobsLock);
    endedJobsDone.wait(hold, [] { return endedJobsRunning == 0; });
}
