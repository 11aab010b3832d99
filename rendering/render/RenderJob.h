#pragma once
// One POV-Ray run in a private folder of its own, never blocking the thread
// that asked for it. Widget-free.
//
// Start() makes the job's folder inside the program's work folder
// (WorkFolder) and puts there everything POV-Ray reads: the scene (a copy
// of the scene file, or the given text) as "scene.pov", the extra input
// files (the include file "krtex.inc"), a link "scenes" to the scene file's
// folder (POV-Ray's library path, for the includes beside the scene) and the
// links asked for (image files under ASCII names). POV-Ray runs in that
// folder and is given relative names only: 3.7 crashes on absolute paths of
// 204 to 400 characters and turns non-ASCII characters into blanks, so the
// program's own folder never reaches its command line.
//
// A gated job (RenderRequest::gated) starts POV-Ray without its inputs; it
// waits at its gate (RenderGate), with no CPU, until Open() gives them.
// POV-Ray is started so that it dies with the job's thread, and so with
// the program, also a killed one (ChildProcess).
//
// The end of every job, also one that could not start, comes as one
// MSG_RENDER_JOB_DONE posted to the target:
//   "id"     int32   the job's id
//   "status" int32   Status
//   "exit"   int32   POV-Ray's exit status (128 + signal when killed, -1
//                    when it never ran)
//   "error"  string  why it failed: POV-Ray's error lines only, or the
//                    reason it could not start; "" otherwise
//   "image"  string  the image when rendered, else ""
// While it renders, MSG_RENDER_JOB_PROGRESS ("id", "done", "total" pixels)
// follows POV-Ray's "Rendered N of M pixels" lines, when asked for.
//
// With an output path the image is put there after a successful run (a
// rename, or a copy beside it renamed over it), so a stopped or failed run
// never touches a file that lies there; the job's folder is then gone by
// the time the message is posted. Without one the image stays in the job's
// folder until the job is destroyed.
//
// Its parts: what goes into the folder and comes out of it (JobFolder), the
// run on the job's thread (PovRayRun), POV-Ray's console (RenderConsole)
// and what the job and its thread share (JobState).

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "kit/Handler.h"
#include "render/RenderRequest.h"

class JobState;

enum : uint32_t {
    MSG_RENDER_JOB_DONE = 0x1834,
    MSG_RENDER_JOB_PROGRESS = 0x1835,
};

class RenderJob {
public:
    enum Status : int32_t {
        kRendered = 0,
        kFailed = 1,   // POV-Ray refused the scene, or could not run
        kStopped = 2,  // Stop(), or the job was destroyed
    };

    RenderJob(int32_t id, RenderRequest request, kit::Handler *target);
    // Stops a run still going, without waiting for it; the job's folder goes
    // when POV-Ray has ended. No message comes after this.
    ~RenderJob();
    RenderJob(const RenderJob &) = delete;
    RenderJob &operator=(const RenderJob &) = delete;

    int32_t Id() const { return id_; }
    // What the job renders: a gated job's inputs and links once opened.
    const RenderRequest &Request() const { return request_; }

    // Starts the run once; later calls do nothing.
    void Start();
    // Of a gated job: writes these inputs and links into the job's folder
    // (after those of the request) and lets POV-Ray read them. Once; never
    // waits.
    void Open(std::vector<std::pair<std::string, std::string>> inputs,
              std::vector<std::pair<std::string, std::string>> links);
    // Kills the run; its end still comes as a message (kStopped). Never
    // waits.
    void Stop();
    // From Start() until the end's message is posted.
    bool IsRunning() const;

    // Waits until the runs of destroyed jobs have ended and their folders
    // are gone (they were killed; that takes milliseconds). For the end of
    // the program and for tests.
    static void WaitForEndedJobs();

private:
    int32_t id_;
    RenderRequest request_;
    std::shared_ptr<JobState> shared_;
    std::thread thread_;
};
