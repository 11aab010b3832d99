#include "kit/Handler.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

namespace kit {

Handler::Handler(const char *name) : handlerName_(name ? name : ""), context_(std::make_unique<QObject>()) {}

Handler::~Handler() = default;

void Handler::MessageReceived(Message *) {}

status_t PostMessage(Handler *target, const Message &message)
{
    if (target == nullptr)
        return kBadValue;
    // The copy travels inside the queued call; the context drops the call if
    // the handler is gone before delivery.
    QMetaObject::invokeMethod(
        target->Context(),
        [target, copy = message]() mutable { target->MessageReceived(&copy); },
        Qt::QueuedConnection);
    return kOk;
}

status_t PostMessage(Handler *target, uint32_t what)
{
    return PostMessage(target, Message(what));
}

void PostCall(Handler *target, std::function<void()> call)
{
    QMetaObject::invokeMethod(target->Context(), std::move(call), Qt::QueuedConnection);
}

void DrainMessages()
{
    // Posted calls are ordinary events; a message handler may post more, so
    // keep going until the queue is quiet.
    for (int round = 0; round < 20; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

}  // namespace kit
