/*
 * Checks how posted messages reach a handler. Numbered() builds a message with a sender and a
 * sequence number, and Recorder notes both together with the thread it runs on. One test posts
 * from several threads at once and compares order and thread; the other deletes the handler while
 * a message is waiting.
 */
#include "kit/Handler.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

// Records which thread each message arrived on and what it carried.
class Recorder : public kit::Handler {
public:
    void MessageReceived(kit::Message *message) override
    {
        // Stays -1 if the field is missing, which the range check on sender then catches.
        int32_t sender = -1;
        int32_t sequence = -1;
        message->FindInt32("sender", &sender);
        message->FindInt32("sequence", &sequence);
        arrivals.push_back({std::this_thread::get_id(), sender, sequence});
    }
    struct Arrival {
        std::thread::id thread;
        int32_t sender;
        int32_t sequence;
    };
    std::vector<Arrival> arrivals;
};

kit::Message Numbered(int32_t sender, int32_t sequence)
{
    kit::Message message(0x1234);
    message.AddInt32("sender", sender);
    message.AddInt32("sequence", sequence);
    return message;
}

}  // namespace

TEST(Handler, MessagesPostedFromAnyThreadArriveOnTheHandlersThreadInOrder)
{
    Recorder recorder;
    const int senders = 4;
    const int perSender = 500;
    std::vector<std::thread> threads;
    for (int s = 0; s < senders; ++s)
        threads.emplace_back([&recorder, s] {
            for (int i = 0; i < perSender; ++i)
                kit::PostMessage(&recorder, Numbered(s, i));
        });
    // The test's own thread posts too, as one more sender, while the others are running.
    for (int i = 0; i < perSender; ++i)
        kit::PostMessage(&recorder, Numbered(senders, i));
    for (std::thread &thread : threads)
        thread.join();
    QTRY_COMPARE(recorder.arrivals.size(), size_t((senders + 1) * perSender));

    std::vector<int32_t> next(senders + 1, 0);
    for (const Recorder::Arrival &arrival : recorder.arrivals) {
        EXPECT_EQ(arrival.thread, std::this_thread::get_id());
        ASSERT_GE(arrival.sender, 0);
        ASSERT_LE(arrival.sender, senders);
        // Order is promised per sender only, so each has its own counter and the senders may
        // interleave freely.
        EXPECT_EQ(arrival.sequence, next[arrival.sender]++) << "sender " << arrival.sender;
    }
}

TEST(Handler, NothingIsDeliveredToAHandlerThatIsGone)
{
    auto recorder = std::make_unique<Recorder>();
    kit::PostMessage(recorder.get(), Numbered(0, 0));
    recorder.reset();
    kit::DrainMessages();  // must not reach the deleted handler
    EXPECT_EQ(kit::PostMessage(nullptr, Numbered(0, 1)), kit::kBadValue);
}
