#pragma once
// A handler that keeps the codes of the messages it receives, plus the last
// message itself.

#include <cstdint>
#include <vector>

#include "kit/Handler.h"
#include "kit/Message.h"

class Recorder : public kit::Handler {
public:
    void MessageReceived(kit::Message *message) override
    {
        codes.push_back(message->what);
        last = *message;
    }
    int Count(uint32_t what) const
    {
        int n = 0;
        for (uint32_t code : codes)
            n += code == what;
        return n;
    }

    std::vector<uint32_t> codes;
    kit::Message last;
};
