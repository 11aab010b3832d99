#pragma once
// A value made on the heap only when something is put into it. Most
// textures use none of what their levels could hold beyond their fields
// (ordered transformations, items of the language, layers), and a library
// of 100,000 of them keeps its size.

#include <memory>

template <class T>
class Lazy {
public:
    // The value, or an empty one when nothing was ever put in.
    const T &Get() const
    {
        static const T kNone;
        return held_ != nullptr ? *held_ : kNone;
    }
    // The value to change, made when there is none yet.
    T &Edit()
    {
        if (held_ == nullptr)
            held_ = std::make_unique<T>();
        return *held_;
    }
    bool empty() const { return held_ == nullptr || held_->empty(); }

private:
    std::unique_ptr<T> held_;
};
