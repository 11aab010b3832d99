#pragma once
// The diagnostics sink: every line the program says about itself goes
// through here, never to standard output, which belongs to what a command
// prints (`kelvane export -`).
//
// - Warnings and errors go to errorFd (standard error when null) with the
//   prefixes "[WARNING] " and "[ERROR  ] ".
// - Traces (a line per texture read or saved, POV-Ray's command lines) go to
//   debugFd, which is null by default: traces are off unless a log file is
//   opened (KrOpenTraceLog, the option --debug-log FILE).
// Each call writes its line in one piece, so lines from the library's flusher
// or a render thread never interleave with others.

#include <cstdint>
#include <cstdio>

extern int32_t DebugLevel;
extern int32_t ErrorLevel;
extern FILE *debugFd;
extern FILE *errorFd;

// Levels as given; errors to standard error, traces off.
void KrDebugInit(int debugLevel, int errorLevel);
// Appends traces to the file at `path` from now on. False, traces unchanged,
// when it cannot be opened.
bool KrOpenTraceLog(const char *path);

// One line each (a newline is added).
void KrTrace(const char *format, ...) __attribute__((format(printf, 1, 2)));
void KrWarning(const char *format, ...) __attribute__((format(printf, 1, 2)));
void KrError(const char *format, ...) __attribute__((format(printf, 1, 2)));
