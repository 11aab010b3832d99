#pragma once
// A view of plain text, read-only unless made editable. The text rectangle
// (in the view's coordinates) gives the margins and, with word wrap on, the
// width lines wrap at, which may be wider than the view. Put it in a
// ScrollView to get scroll bars.

#include <string>

#include "kit/View.h"

class QTextEdit;

namespace kit {

class TextView : public View {
public:
    TextView(Rect frame, const char *name, Rect textRect, uint32_t resizingMode = kFollowLeft | kFollowTop,
             uint32_t flags = kWillDraw | kNavigable);
    ~TextView() override;

    // Replaces the text; the caret goes to its end.
    void SetText(const char *text);
    // Inserts at the caret, which moves past the new text.
    void Insert(const char *text);
    // The whole text, valid until the next call or change.
    const char *Text() const;

    void MakeEditable(bool editable = true);
    bool IsEditable() const;
    void SetWordWrap(bool wrap);
    bool DoesWordWrap() const { return wordWrap_; }
    Rect TextRect() const { return textRect_; }

    QTextEdit *TextEdit() const { return edit_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Rect textRect_;
    bool wordWrap_ = true;
    QTextEdit *edit_;
    mutable std::string text_;
};

}  // namespace kit
