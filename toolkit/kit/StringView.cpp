/*
 * Shows one line of text, vertically centred, and repaints when the text or alignment changes.
 */
#include "kit/StringView.h"

#include <QPainter>
#include <cmath>

namespace kit {

StringView::StringView(Rect frame, const char *name, const char *text, uint32_t resizingMode, uint32_t flags)
    : View(frame, name, resizingMode, flags), text_(text ? text : "")
{
    // The height depends on the font, so this runs here and again in SetFont.
    GrowToPreferredHeight();
}

StringView::~StringView() = default;

void StringView::SetText(const char *text)
{
    // Null becomes an empty text, since a std::string cannot be assigned from a null pointer.
    text_ = text ? text : "";
    Invalidate();
}

void StringView::SetAlignment(Alignment alignment)
{
    alignment_ = alignment;
    Invalidate();
}

void StringView::SetFont(const QFont &font)
{
    View::SetFont(font);
    GrowToPreferredHeight();
}

void StringView::GetPreferredSize(float *width, float *height)
{
    if (width)
        *width = std::ceil(StringWidth(text_.c_str()));
    if (height)
        *height = LineHeight();
}

void StringView::Draw(QPainter &painter, Rect)
{
    // TextSingleLine makes line breaks in the text count as spaces.
    const int flags = int(ToQtAlignment(alignment_) | Qt::AlignVCenter) | Qt::TextSingleLine;
    painter.drawText(rect(), flags, QString::fromUtf8(text_.c_str()));
}

}  // namespace kit
