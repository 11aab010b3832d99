#pragma once
// The program's application object: one per run. It wraps the QApplication
// (using the one that exists, or making one) and runs the event loop.

#include <memory>
#include <string>

#include "kit/Handler.h"

class QApplication;

namespace kit {

class Application : public Handler {
public:
    explicit Application(const char *signature);
    ~Application() override;

    static Application *Current();  // null when there is none

    // Runs the event loop until Quit(); ReadyToRun() is called first from
    // inside the loop. Returns the loop's exit code.
    int Run();
    void Quit();

    // kQuitRequested: QuitRequested(), then Quit() if it agreed.
    // kAboutRequested: AboutRequested(). kRefsReceived: RefsReceived().
    void MessageReceived(Message *message) override;
    virtual void ReadyToRun();
    // By default asks every open window; when all agree they quit and so does
    // the application.
    virtual bool QuitRequested();
    virtual void AboutRequested();
    virtual void RefsReceived(Message *message);

    const char *Signature() const { return signature_.c_str(); }

private:
    std::string signature_;
    std::unique_ptr<QApplication> ownApplication_;
    bool quitting_ = false;
    // While the windows are asked (an alert of theirs runs its own loop), a
    // further request, as a second signal makes, waits for their answer.
    bool askingToQuit_ = false;
};

}  // namespace kit
