#pragma once
// Helpers of the menu, list and panel tests: a handler and a window that keep
// the messages they get.

#include <vector>

#include "kit/Handler.h"
#include "kit/Window.h"

namespace lists_test {

inline int CountOf(const std::vector<kit::Message> &messages, uint32_t what)
{
    int n = 0;
    for (const kit::Message &m : messages)
        n += m.what == what;
    return n;
}

class Recorder : public kit::Handler {
public:
    void MessageReceived(kit::Message *message) override { received.push_back(*message); }
    int Count(uint32_t what) const { return CountOf(received, what); }
    std::vector<kit::Message> received;
};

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
