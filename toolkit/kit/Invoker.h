#pragma once
// A message plus a target: Invoke() posts a copy of the message to the target.

#include <memory>

#include "kit/Handler.h"
#include "kit/Message.h"

namespace kit {

class Invoker {
public:
    Invoker();
    Invoker(Message *message, Handler *target);  // takes the message
    virtual ~Invoker();

    void SetMessage(Message *message);  // takes ownership; null clears
    Message *GetMessage() const { return message_.get(); }
    uint32_t Command() const { return message_ ? message_->what : 0; }

    void SetTarget(Handler *target) { target_ = target; }
    Handler *Target() const { return target_; }

    // Posts a copy of the message to the target, or to DefaultTarget() when
    // none is set. kBadValue without message or target.
    status_t Invoke();
    status_t Invoke(const Message &message);

protected:
    // Where messages go without a target of their own.
    virtual Handler *DefaultTarget() const { return nullptr; }

private:
    std::unique_ptr<Message> message_;
    Handler *target_ = nullptr;
};

}  // namespace kit
