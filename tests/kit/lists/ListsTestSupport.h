#pragma once
// Helpers of the menu, list and panel tests: a handler and a window that keep
// the messages they get.

#include <vector>

#include "kit/Handler.h"
#include "kit/Window.h"
#include "support/MessageRecorder.h"

namespace lists_test {

using testing_support::CountOf;
using Recorder = testing_support::MessageRecorder;

class RecordingWindow : public kit::Window {
public:
    explicit RecordingWindow(kit::Rect frame = kit::Rect(100, 100, 499, 399))
        : kit::Window(frame, "lists test", kit::kDocumentWindow)
    {
    }
    void MessageReceived(kit::Message *message) override { received.push_back(*message); }
    int Count(uint32_t what) const { return CountOf(received, what); }
    std::vector<kit::Message> received;
};

}  // namespace lists_test
