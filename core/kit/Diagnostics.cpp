/*
 * Measures each message, formats it into one string and writes that with a single fputs. The log
 * calls differ only in stream, prefix and flushing. They read plain global pointers, so
 * DiagnosticsInit and OpenTraceLog belong before the start of threads that log.
 */
#include "kit/Diagnostics.h"

#include <cstdarg>
#include <string>

int32_t DebugLevel = 0;
int32_t ErrorLevel = 0;
FILE *debugFd = nullptr;
FILE *errorFd = stderr;

void DiagnosticsInit(int debugLevel, int errorLevel)
{
    debugFd = nullptr;
    errorFd = stderr;
    DebugLevel = debugLevel;
    ErrorLevel = errorLevel;
}

bool OpenTraceLog(const char *path)
{
    FILE *log = path != nullptr ? fopen(path, "a") : nullptr;
    if (log == nullptr)
        return false;
    // Line-buffered, so the log is complete up to a crash.
    setvbuf(log, nullptr, _IOLBF, 0);
    // Set only after setvbuf, which must come before any output on the stream.
    debugFd = log;
    return true;
}

static void WriteLine(FILE *out, const char *prefix, const char *format, va_list args)
{
    va_list sizing;
    // vsnprintf uses up the list it gets, so measuring takes a copy and leaves args for the real
    // pass.
    va_copy(sizing, args);
    const int length = vsnprintf(nullptr, 0, format, sizing);
    va_end(sizing);
    if (length < 0)
        return;
    std::string line(prefix);
    const size_t start = line.size();
    // The extra byte takes the terminating zero, which then becomes the newline: "[WARNING] " and
    // "disk" need 10 + 4 + 1 = 15.
    line.resize(start + size_t(length) + 1);
    vsnprintf(&line[start], size_t(length) + 1, format, args);
    line.back() = '\n';
    fputs(line.c_str(), out);
}

void LogTrace(const char *format, ...)
{
    FILE *out = debugFd;
    if (out == nullptr)
        return;
    va_list args;
    va_start(args, format);
    WriteLine(out, "", format, args);
    va_end(args);
}

void LogWarning(const char *format, ...)
{
    FILE *out = errorFd ? errorFd : stderr;
    va_list args;
    va_start(args, format);
    WriteLine(out, "[WARNING] ", format, args);
    va_end(args);
    fflush(out);
}

void LogError(const char *format, ...)
{
    FILE *out = errorFd ? errorFd : stderr;
    va_list args;
    va_start(args, format);
    WriteLine(out, "[ERROR  ] ", format, args);
    va_end(args);
    fflush(out);
}
