#pragma once
// Diagnostics: warnings and errors go to errorFd with the prefixes
// "[WARNING] " and "[ERROR  ] "; library traces and the POV-Ray argument lists
// go plainly to standard output (debugFd).

#include <cstdint>
#include <cstdio>

extern int32_t DebugLevel;
extern int32_t ErrorLevel;
extern FILE *debugFd;
extern FILE *errorFd;

void KrDebugInit(int debugLevel, int errorLevel);

// One diagnostic line to errorFd (a newline is added).
void KrWarning(const char *format, ...) __attribute__((format(printf, 1, 2)));
void KrError(const char *format, ...) __attribute__((format(printf, 1, 2)));
