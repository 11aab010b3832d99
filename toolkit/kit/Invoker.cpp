#include "kit/Invoker.h"

namespace kit {

Invoker::Invoker() = default;

Invoker::Invoker(Message *message, Handler *target) : message_(message), target_(target) {}

Invoker::~Invoker() = default;

void Invoker::SetMessage(Message *message) { message_.reset(message); }

status_t Invoker::Invoke()
{
    if (action_) {
        // A copy: the call may replace the action, or end its owner's menu.
        const Action action = action_;
        action();
        return kOk;
    }
    if (!message_)
        return kBadValue;
    return Invoke(*message_);
}

status_t Invoker::Invoke(const Message &message)
{
    // Looked up at every call, so a default target that changes is followed.
    Handler *target = target_ != nullptr ? target_ : DefaultTarget();
    if (target == nullptr)
        return kBadValue;
    return PostMessage(target, message);
}

}  // namespace kit
