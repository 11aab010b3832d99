#pragma once
// What a control or a menu item does when the user operates it: a typed call
// (an action), or a message posted to a target. Invoke() calls the action
// when there is one, else posts a copy of the message to the target.

#include <functional>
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

    // A call made at once, in place of any message.
    using Action = std::function<void()>;
    void SetAction(Action action) { action_ = std::move(action); }
    bool HasAction() const { return bool(action_); }
    const Action &GetAction() const { return action_; }

    void SetTarget(Handler *target) { target_ = target; }
    Handler *Target() const { return target_; }

    // Calls the action; without one, posts a copy of the message to the
    // target, or to DefaultTarget() when none is set. kBadValue without
    // action, message or target.
    status_t Invoke();
    status_t Invoke(const Message &message);

protected:
    // Where messages go without a target of their own.
    virtual Handler *DefaultTarget() const { return nullptr; }

private:
    Action action_;
    std::unique_ptr<Message> message_;
    Handler *target_ = nullptr;
};

}  // namespace kit
