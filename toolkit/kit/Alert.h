#pragma once
// A modal message with up to three buttons, button 0 leftmost; the last one
// is the default (Enter) unless SetDefault names another. Go() runs it and
// returns the index of the chosen button.
// Go() does not delete the alert.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kit {

enum AlertType { kInfoAlert, kIdeaAlert, kWarningAlert, kStopAlert };

class Alert {
public:
    Alert(const char *title, const char *text, const char *button0, const char *button1 = nullptr,
          const char *button2 = nullptr, AlertType type = kInfoAlert);

    // Pressing `key` chooses the button (kEscapeKey for Escape).
    void SetShortcut(int32_t index, char key);
    char Shortcut(int32_t index) const;
    // The button Enter chooses. A question whose last answer destroys
    // something makes the harmless one the default.
    void SetDefault(int32_t index);
    int32_t Default() const { return default_ >= 0 ? default_ : CountButtons() - 1; }

    int32_t Go();

    const std::string &Title() const { return title_; }
    const std::string &Text() const { return text_; }
    AlertType Type() const { return type_; }
    int32_t CountButtons() const { return int32_t(buttons_.size()); }
    const char *ButtonLabel(int32_t index) const;

    // For tests: while set, Go() shows nothing and returns the responder's answer.
    using Responder = std::function<int32_t(const Alert &)>;
    static void SetResponder(Responder responder);

private:
    struct ButtonInfo {
        std::string label;
        char shortcut = 0;
    };

    std::string title_;
    std::string text_;
    AlertType type_;
    std::vector<ButtonInfo> buttons_;
    int32_t default_ = -1;  // -1: the last
};

}  // namespace kit
