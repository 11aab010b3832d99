#pragma once
// The settings of the running program: one value (the fields of the settings
// file) that every window reads here and changes through Change(), which
// tells the listener. The application listens, and writes the settings file
// shortly after a change, so that a run that is killed keeps what the user
// chose before.

#include <functional>
#include <utility>

#include "settings/StoredSettings.h"

class Settings {
public:
    Settings() = default;
    Settings(const Settings &) = delete;
    Settings &operator=(const Settings &) = delete;

    const StoredSettings &Get() const { return value_; }
    // Lets `change` change the value, then tells the listener.
    void Change(const std::function<void(StoredSettings &)> &change)
    {
        change(value_);
        if (listener_)
            listener_();
    }
    void SetListener(std::function<void()> listener) { listener_ = std::move(listener); }

private:
    StoredSettings value_;
    std::function<void()> listener_;
};
