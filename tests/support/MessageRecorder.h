#pragma once
// A handler that keeps a copy of every message it gets.

#include <cstdint>
#include <vector>

#include "kit/Handler.h"
#include "kit/Message.h"

namespace testing_support {

inline int CountOf(const std::vector<kit::Message> &messages, uint32_t what)
{
    int n = 0;
    for (const kit::Message &m : messages)
        n += m.what == what;
    return n;
}

class MessageRecorder : public kit::Handler {
public:
    void MessageReceived(kit::Message *message) override { received.push_back(*message); }
    int Count(uint32_t what) const { return CountOf(received, what); }
    std::vector<kit::Message> received;
};

}  // namespace testing_support
