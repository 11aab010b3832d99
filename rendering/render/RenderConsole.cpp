#include "render/RenderConsole.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

void RenderConsole::Feed(const char *bytes, size_t size)
{
    for (size_t i = 0; i < size; ++i) {
        const char c = bytes[i];
        if (c == '\n' || c == '\r')
            EndLine();
        else if (line_.size() < kMaxLine)
            line_ += c;
    }
}

void RenderConsole::EndLine()
{
    int32_t done = 0;
    int32_t total = 0;
    if (ParseProgress(line_, &done, &total)) {
        if (progress_ && done != lastDone_) {
            lastDone_ = done;
            progress_(done, total);
        }
    } else if (!line_.empty()) {
        text_ += line_;
        text_ += '\n';
        // Trimmed by halves, so that a flood of lines costs no more than
        // reading it.
        if (text_.size() > 2 * kMaxKept)
            text_.erase(0, text_.size() - kMaxKept);
    }
    line_.clear();
}

std::string RenderConsole::Text() const
{
    return text_.size() > kMaxKept ? text_.substr(text_.size() - kMaxKept) : text_;
}

bool RenderConsole::ParseProgress(const std::string &line, int32_t *done, int32_t *total)
{
    long n = 0;
    long m = 0;
    if (line.rfind("Rendered ", 0) != 0 || sscanf(line.c_str(), "Rendered %ld of %ld pixels", &n, &m) != 2)
        return false;
    *done = int32_t(std::clamp(n, 0L, long(INT32_MAX)));
    *total = int32_t(std::clamp(m, 0L, long(INT32_MAX)));
    return true;
}

bool RenderConsole::SaysNoMoreThanItFailed(const std::string &text)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos)
            continue;
        if (line.compare(start, 11, "Fatal error") != 0 && line.compare(start, 13, "Render failed") != 0)
            return false;
    }
    return true;
}

std::string RenderConsole::ErrorReport(const std::string &console)
{
    size_t start = console.find("rror");
    if (start == std::string::npos)
        return console;
    // Back to the start of the report: POV-Ray wraps long lines, and a
    // continuation line begins with a blank.
    start = console.rfind('\n', start);
    start = start == std::string::npos ? 0 : start + 1;
    while (start > 0 && console[start] == ' ') {
        const size_t previous = start >= 2 ? console.rfind('\n', start - 2) : std::string::npos;
        start = previous == std::string::npos ? 0 : previous + 1;
    }
    // The console's streams reach it from more than one thread, so a section
    // header ("==== [Parsing...] ====") or a progress line may land among the
    // error lines.
    std::istringstream lines(console.substr(start));
    std::string report;
    std::string line;
    int32_t done = 0;
    int32_t total = 0;
    while (std::getline(lines, line))
        if (line.rfind("==== [", 0) != 0 && !ParseProgress(line, &done, &total))
            report += line + "\n";
    return report;
}
