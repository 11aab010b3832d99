#pragma once
// What a render job (the object its owner holds) and the thread that runs
// it share, under `lock`: whom to tell, the run's process, whether a stop
// was asked for, and a gated job's opening. The thread holds it past the
// job's end, to clean up after a run still going.

#include <sys/types.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "kit/Handler.h"

class JobState {
public:
    JobState() = default;
    ~JobState();
    JobState(const JobState &) = delete;
    JobState &operator=(const JobState &) = delete;

    // Posts `message` to the target while there is one.
    void Post(const kit::Message &message);
    // Tells Stop() the child is gone; true when a stop was asked for.
    bool MarkChildDone();

    std::mutex lock;
    kit::Handler *target = nullptr;  // null once the job is gone
    pid_t pid = -1;
    bool childDone = false;
    bool stopRequested = false;
    bool running = false;
    bool abandoned = false;  // the job is gone: its run cleans up everything
    std::string folder;      // the job's folder, once made
    // A gated job's opening: Open() sets it and wakes the job's thread.
    bool opened = false;
    std::vector<std::pair<std::string, std::string>> inputs;
    std::vector<std::pair<std::string, std::string>> links;
    int wake = -1;  // an eventfd
};
