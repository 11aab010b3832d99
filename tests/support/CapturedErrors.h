#pragma once
// What the program writes to its diagnostics stream while the object lives,
// at the error level given (the current one by default).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kit/KrDebug.h"

namespace testing_support {

class CapturedErrors {
public:
    explicit CapturedErrors(int32_t level = ErrorLevel) : savedFd_(errorFd), savedLevel_(ErrorLevel)
    {
        file_ = open_memstream(&text_, &length_);
        errorFd = file_;
        ErrorLevel = level;
    }
    ~CapturedErrors()
    {
        errorFd = savedFd_;
        ErrorLevel = savedLevel_;
        fclose(file_);
        free(text_);
    }
    CapturedErrors(const CapturedErrors &) = delete;
    CapturedErrors &operator=(const CapturedErrors &) = delete;

    std::string Text()
    {
        fflush(file_);
        return std::string(text_, length_);
    }

private:
    FILE *savedFd_;
    int32_t savedLevel_;
    FILE *file_ = nullptr;
    char *text_ = nullptr;
    size_t length_ = 0;
};

}  // namespace testing_support
