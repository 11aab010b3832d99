#include "kit/Application.h"

#include <QApplication>
#include <QMetaObject>
#include <QPointer>

#include "kit/AppDefs.h"
#include "kit/StopSignals.h"
#include "kit/Window.h"

namespace kit {

namespace {

Application *current = nullptr;

// QApplication keeps references to these for its whole life.
int ownArgc = 1;
char ownName[] = "kelvane";
char *ownArgv[] = {ownName, nullptr};

}  // namespace

Application::Application(const char *signature) : signature_(signature ? signature : "")
{
    // Qt allows one application object per process. One that exists already is used but not owned,
    // so it outlives this object.
    if (QCoreApplication::instance() == nullptr)
        ownApplication_ = std::make_unique<QApplication>(ownArgc, ownArgv);
    // The program ends when it decides to (kQuitRequested), not when the
    // last window is hidden.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    current = this;
}

Application::~Application()
{
    // A newer Application may have taken over as the current one and must stay so.
    if (current == this)
        current = nullptr;
}

Application *Application::Current() { return current; }

int Application::Run()
{
    if (quitting_)
        return 0;
    QMetaObject::invokeMethod(Context(), [this] { ReadyToRun(); }, Qt::QueuedConnection);
    // Ended from outside (a logout, Ctrl+C in its terminal), the program
    // quits as by its Quit item: the library is saved, renders are stopped.
    StopSignals stop([this](int) { PostMessage(this, kQuitRequested); });
    return QCoreApplication::exec();
}

void Application::Quit()
{
    quitting_ = true;
    QCoreApplication::exit(0);
}

void Application::MessageReceived(Message *message)
{
    switch (message->what) {
    case kQuitRequested: {
        if (askingToQuit_)
            break;
        askingToQuit_ = true;
        const bool granted = QuitRequested();
        askingToQuit_ = false;
        if (granted)
            Quit();
        break;
    }
    case kAboutRequested:
        AboutRequested();
        break;
    case kRefsReceived:
        RefsReceived(message);
        break;
    default:
        Handler::MessageReceived(message);
        break;
    }
}

void Application::ReadyToRun() {}

bool Application::QuitRequested()
{
    // A window may be deleted while others are asked; its QPointer then turns null and is skipped.
    QList<QPointer<kit::Window>> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = dynamic_cast<kit::Window *>(widget))
            windows.append(window);
    }
    // Asking comes before any quitting, so a refusal by the last window leaves the earlier ones
    // open.
    for (const QPointer<kit::Window> &window : windows) {
        if (window && !window->QuitRequested())
            return false;
    }
    for (const QPointer<kit::Window> &window : windows) {
        if (window)
            window->Quit();
    }
    return true;
}

void Application::AboutRequested() {}

void Application::RefsReceived(Message *) {}

}  // namespace kit
