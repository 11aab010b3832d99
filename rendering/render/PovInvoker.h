#pragma once
// Runs POV-Ray as a child process without blocking the window that asked.
//
// The command line is kept as 32 argument slots, one per setting, each
// rebuilt by its setter. Start() runs POV-Ray from the "POV-Ray summoner"
// thread, which waits for it and then posts MSG_RENDER_DONE to the target;
// the target reads exitStatus and, when it is not 0, GetLastErrorMsg().
//
// The slots keep the classic option forms; LaunchArguments() turns them into
// what POV-Ray 3.7 accepts (docs/povray-command-line.md). POV-Ray writes its
// image, its fatal-error text, its console output and any state file into a
// private work directory of this invoker (mode 0700, removed by the
// destructor). Only after POV-Ray has exited with status 0 is the image moved
// to the output file, so a failed or stopped render never touches a file that
// already lies there and nobody sees a half-written image.
//
// Deliberate change from the old runner, so the window can tell the user: a
// render that cannot start (no POV-Ray at the path, not executable, a path
// POV-Ray cannot be given safely, no work directory) still posts
// MSG_RENDER_DONE, with exitStatus -1, LaunchFailed() true and
// GetLastErrorMsg() giving the reason. exitStatus is also -1 when POV-Ray
// succeeded but its image could not be put at the output path.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

#include "kit/Invoker.h"

// Posted to the target when a run has ended (no fields).
enum : uint32_t { MSG_RENDER_DONE = 0x1833 };

class PovInvoker : public kit::Invoker {
public:
    static constexpr int kArgumentSlots = 32;

    // Slot indices, in command-line order; 13 to 31 stay empty.
    enum Slot {
        SLOT_POVRAY = 0,
        SLOT_INPUT = 1,
        SLOT_WIDTH = 2,
        SLOT_HEIGHT = 3,
        SLOT_QUALITY = 4,
        SLOT_ANTIALIAS = 5,
        SLOT_PAUSE = 6,
        SLOT_DISPLAY = 7,
        SLOT_BUFFER = 8,
        SLOT_FATAL_FILE = 9,
        SLOT_LIBRARY = 10,
        SLOT_FORMAT = 11,
        SLOT_OUTPUT = 12,
    };

    PovInvoker();
    ~PovInvoker() override;  // stops a running render

    PovInvoker(const PovInvoker &) = delete;
    PovInvoker &operator=(const PovInvoker &) = delete;

    // Null changes nothing. The default program is "povray", found on PATH;
    // a path with a slash is used as it is.
    void SetPovRayPath(const char *path);
    // Null changes nothing; also sets the library path to the scene's
    // directory so POV-Ray finds the include files beside the scene.
    void SetFilename(const char *path);
    void SetLibraryPath(const char *directory);
    void SetOutputFilename(const char *path);
    void SetFatalStreamFile(const char *path);
    void SetWidth(long width);          // <= 0 ignored
    void SetHeight(long height);        // <= 0 ignored
    void SetQuality(long quality);      // outside 0..11 ignored
    void SetAntiAlias(float threshold); // outside 0.0..11.0 ignored; 0.0 is off
    void SetPause(bool pause);
    void SetDisplay(bool display);
    void SetBuffer(long kilobytes);     // < 0 ignored; 0 is no buffer
    void SetOutputFormat(long format);  // 0 PNG, 1 compressed Targa, 2 Targa, 3 PPM; else PNG

    // The text of a slot; null when the slot is empty or out of range.
    const char *Argument(int slot) const;
    // Arguments of the last run.
    int32_t ArgumentCount() const { return argumentCount_.load(); }
    // The command line POV-Ray 3.7 is started with, from the slots.
    std::vector<std::string> LaunchArguments() const;

    const std::string &PovRayPath() const { return povRayPath_; }
    const char *Filename() const { return hasFilename_ ? filename_.c_str() : nullptr; }
    const std::string &LibraryPath() const { return libraryPath_; }
    const std::string &OutputFilename() const { return outputFilename_; }
    const std::string &FatalStreamFile() const { return fatalStreamFile_; }
    long Width() const { return width_; }
    long Height() const { return height_; }
    long Quality() const { return quality_; }
    float AntiAlias() const { return antiAlias_; }
    bool Pause() const { return pause_; }
    bool Display() const { return display_; }
    long Buffer() const { return buffer_; }
    long OutputFormat() const { return outputFormat_; }
    // The private directory POV-Ray works in; "" if it could not be made.
    const std::string &WorkDirectory() const { return workDirectory_; }

    // 0 when the summoner thread runs; -1 without a scene file, while a run
    // is going on, or when the thread cannot be created. The command line is
    // copied here: setters called during the run change the next run only.
    int Start();
    // Ends a running render (SIGTERM, SIGKILL after 2 s), waits for the
    // summoner and cleans up. No completion message is sent for that run.
    void Stop();
    bool IsRunning() const { return running.load(); }

    // The fatal-error text of the last run, at most 2047 characters; "" when
    // there is no fatal-error file. After a failed launch, the reason. When
    // a failed run left the file empty, or with no more than POV-Ray's
    // closing "Fatal error ... Render failed" lines, ConsoleErrorReport() of
    // its console output. Valid until the next call.
    const char *GetLastErrorMsg();
    // POV-Ray's console output (standard output and error) of the last run.
    std::string GetLastRunLog() const;
    // What a console output says went wrong: its lines from the first one
    // that reports an error to the end, without section headers; all of it
    // when no line reports an error.
    static std::string ConsoleErrorReport(const std::string &console);
    // True when the last run could not start POV-Ray at all.
    bool LaunchFailed() const { return launchFailed_; }

    // Exit status of the last run: 0 success, POV-Ray's status (1 parse or
    // file error, 2 interrupted), 128 + signal when it was killed, -1 when
    // the runner itself failed (see above).
    int32_t exitStatus = 0;
    // From Start() until the run has ended.
    std::atomic<bool> running{false};

private:
    // What one run needs, copied at Start().
    struct Run {
        std::vector<std::string> arguments;
        std::string imageFile;       // in the work directory
        std::string outputFilename;  // "" when none is set
        std::string fatalStreamFile;
        std::string refusal;         // why POV-Ray must not be started, or ""
    };

    void SetSlot(int slot, std::string text);
    std::string WorkFile(const char *name) const;
    std::string WorkImageFile() const;
    std::string RefusedPath() const;

    void ThreadMain(Run run);
    void FinishLaunchFailure(const std::string &reason);
    // Tells Stop() the child is gone; true when a stop was asked for.
    bool MarkChildDone();
    // The end of a run: its status, and the completion message unless stopped.
    void Complete(int32_t status, bool stopped);
    void RemoveRunLeftovers(const Run &run) const;
    void JoinSummoner();

    std::array<std::string, kArgumentSlots> arguments_;  // "" is an empty slot
    std::atomic<int32_t> argumentCount_{0};

    std::string povRayPath_;
    std::string filename_;
    bool hasFilename_ = false;
    std::string libraryPath_;
    long width_ = 0;
    long height_ = 0;
    long quality_ = 0;
    float antiAlias_ = 0.0f;
    bool pause_ = false;
    bool display_ = false;
    long buffer_ = 0;
    long outputFormat_ = 0;
    std::string outputFilename_;
    std::string fatalStreamFile_;
    std::string workDirectory_;
    std::string workDirectoryError_;

    bool launchFailed_ = false;
    std::string runnerError_;  // set by the summoner, read after completion
    char errorBuffer_[2048] = {};

    std::thread summonerThread_;
    // Guards the child's pid between the summoner and Stop(): the pid is only
    // signalled while the child is known not to have been reaped.
    std::mutex childLock_;
    std::condition_variable childExited_;
    pid_t povRayPid_ = -1;
    bool childDone_ = false;
    bool stopRequested_ = false;
};
