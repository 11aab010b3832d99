#pragma once
// The gate a pre-started POV-Ray run waits at before it reads anything of
// the job: a FIFO named "gate" in the job's folder, which the scene opens
// (and closes) before its first #include. POV-Ray's open() of a FIFO waits,
// with no CPU, until a writer comes; a FIFO it includes would read as empty
// and a #read from one does not wait, so the open is the gate.
//
// POV-Ray gives up on an open that has not returned after 10 seconds, and
// aborts once it does return; so the scene opens the gate again and again
// until a mark says the job is open, and a waiting run is nudged (its open
// let return once) well within that time.
//
// POV-Ray opens the file twice (a look, then the open for reading), so the
// writer end stays open until the run is over: Open() holds it, the
// destructor lets it go.

#include <functional>
#include <string>

class RenderGate {
public:
    RenderGate() = default;
    ~RenderGate();
    RenderGate(const RenderGate &) = delete;
    RenderGate &operator=(const RenderGate &) = delete;

    // What goes before the scene's own text. It names the version first,
    // as 3.7 wants of a scene, then waits at the gate; the scene's own
    // #version still counts after it.
    static std::string SceneOpening();

    // Makes the FIFO in `folder`. "" or the reason.
    static std::string Make(const std::string &folder);

    // How often a run waiting at its gate is nudged: well within the 10 s
    // after which POV-Ray gives up on an open, also on a busy machine.
    static constexpr int kNudgeMs = 4000;
    // Lets the open waiting at the gate of `folder` return, if there is one;
    // the scene then waits again.
    static void Nudge(const std::string &folder);

    // Opens the gate of `folder`: marks it open, takes the FIFO's writer
    // end, and while POV-Ray has not reached its open yet (it is still
    // starting up) calls `wait` (which waits a little and says whether the
    // run still goes) and tries again. False when the run ended first or
    // the mark or the FIFO cannot be made or opened.
    bool Open(const std::string &folder, const std::function<bool()> &wait);

private:
    int writer_ = -1;
};
