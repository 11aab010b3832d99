/*
 * Gives tests a window that copies each incoming message before the base class handles it, and
 * that counts quit requests while answering them from a settable flag.
 */
#pragma once
// Helpers of the kit tests: a handler and a window that keep what they get.

#include <vector>

#include "kit/Handler.h"
#include "kit/Window.h"
#include "support/MessageRecorder.h"

namespace kit_test {

using testing_support::CountOf;
using Recorder = testing_support::MessageRecorder;

class RecordingWindow : public kit::Window {
public:
    explicit RecordingWindow(kit::Rect frame = kit::Rect(100, 100, 399, 299), uint32_t flags = 0)
        : kit::Window(frame, "test window", kit::kTitledWindow, flags)
    {
    }
    void MessageReceived(kit::Message *message) override
    {
        // Copied first, so the record shows the message as it arrived, whatever the base class
        // does with it.
        received.push_back(*message);
        kit::Window::MessageReceived(message);
    }
    bool QuitRequested() override
    {
        ++quitRequests;
        return allowQuit;
    }
    int Count(uint32_t what) const { return CountOf(received, what); }
    std::vector<kit::Message> received;
    int quitRequests = 0;
    bool allowQuit = false;
};

}  // namespace kit_test
