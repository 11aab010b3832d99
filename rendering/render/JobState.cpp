/*
 * Posts messages and marks the child's end under the lock, and closes the wake descriptor when the
 * state is destroyed.
 */
#include "render/JobState.h"

#include <unistd.h>

JobState::~JobState()
{
    if (wake >= 0)
        close(wake);
}

void JobState::Post(const kit::Message &message)
{
    std::lock_guard<std::mutex> hold(lock);
    if (target != nullptr)
        kit::PostMessage(target, message);
}

bool JobState::MarkChildDone()
{
    std::lock_guard<std::mutex> hold(lock);
    childDone = true;
    return stopRequested;
}
