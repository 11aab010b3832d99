#pragma once
// A handler receives messages. Messages posted to a handler, from any thread,
// are delivered later on the thread the handler was created in (the GUI
// thread for every window and view), one at a time and in the order posted.

#include <functional>
#include <memory>
#include <string>

#include "kit/Message.h"

class QObject;

namespace kit {

class Handler {
public:
    explicit Handler(const char *name = nullptr);
    virtual ~Handler();

    Handler(const Handler &) = delete;
    Handler &operator=(const Handler &) = delete;

    // Called for each message delivered to this handler. The default drops it.
    virtual void MessageReceived(Message *message);

    const std::string &HandlerName() const { return handlerName_; }

    // The object that posted messages are queued on; it lives in the thread
    // that created the handler and dies with it, dropping undelivered messages.
    QObject *Context() const { return context_.get(); }

private:
    std::string handlerName_;
    std::unique_ptr<QObject> context_;
};

// Posts a copy of `message` to `target`. Safe from any thread as long as the
// target outlives the call. kBadValue for a null target.
status_t PostMessage(Handler *target, const Message &message);
status_t PostMessage(Handler *target, uint32_t what);
// Calls `call` later on the target's thread, as a posted message comes;
// dropped if the target is gone by then. Safe from any thread as long as
// the target outlives the call.
void PostCall(Handler *target, std::function<void()> call);

// Delivers every message posted so far (and those they post in turn) on the
// calling thread's event loop. For tests and for code that must wait.
void DrainMessages();

}  // namespace kit
