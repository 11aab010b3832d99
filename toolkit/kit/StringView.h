#pragma once
// A line of static text. Grows its height to the font's line height so the
// text is never clipped.

#include <string>

#include "kit/View.h"

namespace kit {

class StringView : public View {
public:
    StringView(Rect frame, const char *name, const char *text,
               uint32_t resizingMode = kFollowLeft | kFollowTop, uint32_t flags = kWillDraw);
    ~StringView() override;

    void SetText(const char *text);
    const char *Text() const { return text_.c_str(); }
    void SetAlignment(Alignment alignment);
    Alignment GetAlignment() const { return alignment_; }
    void SetFont(const QFont &font) override;

    void GetPreferredSize(float *width, float *height) override;
    void Draw(QPainter &painter, Rect updateRect) override;

private:
    std::string text_;
    Alignment alignment_ = kAlignLeft;
};

}  // namespace kit
