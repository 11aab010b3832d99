#pragma once
// One run of POV-Ray for a render job, on the job's thread: a folder of its
// own in the work folder made ready (JobFolder), POV-Ray started in its own
// process group (ChildProcess), a gated run let through its gate once the
// job is opened, its console followed (RenderConsole) and, when asked for,
// the image watched so that the run ends once the image is whole; then what
// came of it. Never waits for anything but the run, and a stop (a SIGKILL of
// the group) ends that. Widget-free.

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "render/RenderJob.h"

class JobState;

class PovRayRun {
public:
    struct Outcome {
        int32_t status = RenderJob::kFailed;
        int32_t exit = -1;
        std::string error;
        std::string image;
    };
    // Runs `request` for job `id` and says how it ended; `shared` says
    // where the job's folder is and whether a stop was asked for.
    static Outcome Execute(JobState &shared, int32_t id, const RenderRequest &request);

    // Ends a run: POV-Ray, or a wrapper with POV-Ray and whatever else it
    // started, which all share the run's process group.
    static void Kill(pid_t pid);
};
