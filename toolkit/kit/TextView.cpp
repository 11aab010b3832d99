#include "kit/TextView.h"

#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>

namespace kit {

TextView::TextView(Rect frame, const char *name, Rect textRect, uint32_t resizingMode, uint32_t flags)
    : View(frame, name, resizingMode, flags), textRect_(textRect), edit_(new QTextEdit(this))
{
    edit_->setFrameShape(QFrame::NoFrame);
    edit_->setAcceptRichText(false);
    edit_->setReadOnly(true);
    edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Let the view colour show behind the text.
    edit_->viewport()->setAutoFillBackground(false);
    edit_->document()->setDocumentMargin(std::max(0.0f, textRect_.left));
    // Nested text is indented by tabs; Qt's default stop is far too wide.
    edit_->setTabStopDistance(28);
    edit_->setGeometry(rect());
    SetWordWrap(true);
}

TextView::~TextView() = default;

void TextView::SetText(const char *text)
{
    edit_->setPlainText(QString::fromUtf8(text ? text : ""));
    // New text is read from its start, wherever the caret is.
    edit_->moveCursor(QTextCursor::End);
    edit_->horizontalScrollBar()->setValue(0);
    edit_->verticalScrollBar()->setValue(0);
}

void TextView::Insert(const char *text)
{
    if (text == nullptr)
        return;
    // Inserting through a copy of the caret moves the caret too, without
    // scrolling to it.
    QTextCursor cursor = edit_->textCursor();
    cursor.insertText(QString::fromUtf8(text));
}

const char *TextView::Text() const
{
    text_ = edit_->toPlainText().toStdString();
    return text_.c_str();
}

void TextView::MakeEditable(bool editable) { edit_->setReadOnly(!editable); }

bool TextView::IsEditable() const { return !edit_->isReadOnly(); }

void TextView::SetWordWrap(bool wrap)
{
    wordWrap_ = wrap;
    if (wrap) {
        edit_->setLineWrapMode(QTextEdit::FixedPixelWidth);
        edit_->setLineWrapColumnOrWidth(std::max(1, static_cast<int>(textRect_.right - textRect_.left) + 1));
    } else {
        edit_->setLineWrapMode(QTextEdit::NoWrap);
    }
}

void TextView::resizeEvent(QResizeEvent *event)
{
    View::resizeEvent(event);
    edit_->setGeometry(rect());
}

}  // namespace kit
