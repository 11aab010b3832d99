/*
 * Formats warnings and errors through one helper, which the variadic functions hand their started
 * argument list.
 */
#include "kit/KrDebug.h"

#include <cstdarg>

int32_t DebugLevel = 0;
int32_t ErrorLevel = 0;
FILE *debugFd = stdout;
FILE *errorFd = stderr;

void KrDebugInit(int debugLevel, int errorLevel)
{
    debugFd = stdout;
    errorFd = stderr;
    DebugLevel = debugLevel;
    ErrorLevel = errorLevel;
}

static void WriteLine(const char *prefix, const char *format, va_list args)
{
    FILE *out = errorFd ? errorFd : stderr;
    fputs(prefix, out);
    // This uses up args, so it cannot be formatted a second time; va_end stays with the caller.
    vfprintf(out, format, args);
    fputc('\n', out);
    // Flushed per line, so a later crash does not lose it in the stream's buffer.
    fflush(out);
}

void KrWarning(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    WriteLine("[WARNING] ", format, args);
    va_end(args);
}

void KrError(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    WriteLine("[ERROR  ] ", format, args);
    va_end(args);
}
