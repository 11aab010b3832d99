#pragma once
// What the program writes to one stream of its diagnostics sink while the
// object lives: CapturedErrors takes warnings and errors (at the error level
// given, the current one by default), CapturedTraces the trace lines.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kit/Diagnostics.h"

namespace testing_support {

class CapturedStream {
public:
    explicit CapturedStream(FILE *&stream) : stream_(stream), saved_(stream)
    {
        file_ = open_memstream(&text_, &length_);
        stream_ = file_;
    }
    ~CapturedStream()
    {
        stream_ = saved_;
        fclose(file_);
        free(text_);
    }
    CapturedStream(const CapturedStream &) = delete;
    CapturedStream &operator=(const CapturedStream &) = delete;

    std::string Text()
    {
        fflush(file_);
        return std::string(text_, length_);
    }

private:
    FILE *&stream_;
    FILE *saved_;
    FILE *file_ = nullptr;
    char *text_ = nullptr;
    size_t length_ = 0;
};

class CapturedErrors : public CapturedStream {
public:
    explicit CapturedErrors(int32_t level = ErrorLevel) : CapturedStream(errorFd), savedLevel_(ErrorLevel)
    {
        ErrorLevel = level;
    }
    ~CapturedErrors() { ErrorLevel = savedLevel_; }

private:
    int32_t savedLevel_;
};

class CapturedTraces : public CapturedStream {
public:
    CapturedTraces() : CapturedStream(debugFd) {}
};

}  // namespace testing_support
