#pragma once
// Scoped changes to the process the settings tests need: an environment
// variable, and a file size limit that makes every write to a regular file
// fail (the one failure that also hits root, who ignores permissions).

#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <sys/resource.h>

class ScopedEnv {
public:
    // Sets name to value, or unsets it when value is null.
    ScopedEnv(const char *name, const char *value) : name_(name)
    {
        if (const char *old = getenv(name))
            old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (old_)
            setenv(name_.c_str(), old_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

class ScopedNoFileGrowth {
public:
    ScopedNoFileGrowth()
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit none = old_;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~ScopedNoFileGrowth()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, oldHandler_);
    }
    ScopedNoFileGrowth(const ScopedNoFileGrowth &) = delete;
    ScopedNoFileGrowth &operator=(const ScopedNoFileGrowth &) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = SIG_DFL;
};
