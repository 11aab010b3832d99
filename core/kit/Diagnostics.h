#pragma once
// The diagnostics sink: every line the program says about itself goes
// through here, never to standard output, which belongs to what a command
// prints (`kelvane export -`).
//
// - Warnings and errors go to errorFd (standard error when null) with the
//   prefixes "[WARNING] " and "[ERROR  ] ".
// - Traces (a line per texture read or saved, POV-Ray's command lines) go to
//   debugFd, which is null by default: traces are off unless a log file is
//   opened (OpenTraceLog, the option --debug-log FILE).
// Each call writes its line in one piece, so lines from the library's flusher
// or a render thread never interleave with others.

#include <cstdint>
#include <cstdio>

extern int32_t DebugLevel;
extern int32_t ErrorLevel;
extern FILE *debugFd;
extern FILE *errorFd;

// Levels as given; errors to standard error, traces off.
void DiagnosticsInit(int debugLevel, int errorLevel);
// Appends traces to the file at `path` from now on. False, traces unchanged,
// when it cannot be opened.
bool OpenTraceLog(const char *path);

// One line each (a newline is added).
void LogTrace(const char *format, ...) __attribute__((format(printf, 1, 2)));
void LogWarning(const char *format, ...) __attribute__((format(printf, 1, 2)));
void LogError(const char *format, ...) __attribute__((format(printf, 1, 2)));
