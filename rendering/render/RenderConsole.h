#pragma once
// POV-Ray's console as a run goes: its progress lines ("Rendered N of M
// pixels") are handed on as they come, every other line is kept, up to a
// bound, for the report of what went wrong. Widget-free.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class RenderConsole {
public:
    // Told the pixels done and their total at each progress line that
    // moved on; null when nobody asked.
    using Progress = std::function<void(int32_t done, int32_t total)>;
    explicit RenderConsole(Progress progress) : progress_(std::move(progress)) {}

    // Bytes as they come from the console.
    void Feed(const char *bytes, size_t size);
    // Ends the line read so far (also at the end of the console).
    void EndLine();
    // The lines kept: at most kMaxKept bytes, the end.
    std::string Text() const;

    // What a console output says went wrong: its lines from the first one
    // that reports an error to the end, without section headers or progress
    // lines; all of it when no line reports an error.
    static std::string ErrorReport(const std::string &console);
    // True when a fatal-error text holds nothing but POV-Ray's closing lines
    // ("Fatal error in parser: Cannot open file.", "Render failed"), which
    // do not say what went wrong.
    static bool SaysNoMoreThanItFailed(const std::string &text);

    // The console kept for the error report: its end, where the errors are;
    // of a line, its start.
    static constexpr size_t kMaxKept = 256u << 10;
    static constexpr size_t kMaxLine = 4096;

private:
    // "Rendered 1024 of 9216 pixels (11%)": true with the two counts.
    static bool ParseProgress(const std::string &line, int32_t *done, int32_t *total);

    Progress progress_;
    int32_t lastDone_ = -1;
    std::string line_;
    std::string text_;
};
