#include "widgets/SliderField.h"

#include <QFontMetrics>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>

#include "edit/Stroke.h"
#include "kit/FieldEvents.h"
#include "widgets/FloatSlider.h"

// The number field must hold three decimals of the widest values the editors
// show ("250.000", "-0.000") in whatever font the desktop gives us.
static const int kMinFieldWidth = 52;
static const int kFieldPadding = 12;  // frame, inner margins and the cursor
static const int kFieldGap = 3;       // between the slider and the number field

static const QColor kOutOfRangeTextColor(160, 0, 0);

SliderField::SliderField(kit::Rect frame, const char *name, int32_t divider, int sliderMin,
                         int sliderMax, const char *initialText, bool continuous)
    : kit::Control(frame, "", name, nullptr, kit::kFollowLeftRight | kit::kFollowTop, 0),
      label_(new QLabel(QString::fromUtf8(name), this)),
      slider_(new QSlider(Qt::Horizontal, this)),
      numberField_(new QLineEdit(QString::fromUtf8(initialText), this)),
      divider_(float(divider))
{
    SetViewColor(kit::PanelBackgroundColor());

    label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    slider_->setObjectName(QString::fromUtf8(name));
    slider_->setRange(sliderMin, sliderMax);
    slider_->setTracking(continuous);
    slider_->setFocusPolicy(Qt::StrongFocus);

    numberField_->setObjectName(QString::fromUtf8(name));
    numberField_->setAlignment(Qt::AlignCenter);
    kit::LeaveUndoKeysToWindow(numberField_);

    // Qt's signals reach the subclass directly, with the stroke of the
    // change. The field reports only text the user has edited: Enter on
    // untouched text, or tabbing through the field, is no new number.
    QObject::connect(slider_, &QSlider::sliderPressed, this, [this] { stroke_ = NewStroke(); });
    QObject::connect(slider_, &QSlider::valueChanged, this, [this] {
        if (!slider_->isSliderDown())
            stroke_ = NewStroke();
        reportStroke_ = stroke_;
        SliderMoved();
    });
    QObject::connect(numberField_, &QLineEdit::editingFinished, this, [this] {
        if (!numberField_->isModified())
            return;
        numberField_->setModified(false);
        reportStroke_ = NewStroke();
        NumberEntered();
    });

    ResizeTo(frame.Width(), float(numberField_->sizeHint().height() - 1));
    LayoutRow();
}

SliderField::~SliderField() = default;

void SliderField::keyPressEvent(QKeyEvent *event)
{
    // The field has already taken the number; it passes Enter on to us.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    kit::Control::keyPressEvent(event);
}

void SliderField::SetBarColor(kit::RgbColor color)
{
    // The slider style fills the bar up to the thumb with the highlight colour.
    QPalette palette = slider_->palette();
    palette.setColor(QPalette::Highlight, kit::ToQColor(color));
    slider_->setPalette(palette);
}

void SliderField::SetDivider(float divider)
{
    divider_ = divider;
    LayoutRow();
}

void SliderField::ShowText(const std::string &text)
{
    numberField_->setText(QString::fromStdString(text));
}

std::string SliderField::FieldText() const
{
    return numberField_->text().toStdString();
}

void SliderField::MoveSliderTo(int position)
{
    QSignalBlocker quiet(slider_);
    slider_->setValue(position);
}

int SliderField::SliderPosition() const
{
    return slider_->value();
}

void SliderField::Report()
{
    if (changed_)
        changed_(reportStroke_);
}

void SliderField::SetOutOfRange(bool outOfRange, const std::string &range)
{
    numberField_->setToolTip(outOfRange ? QStringLiteral("Beyond the slider (%1): kept as it is")
                                              .arg(QString::fromStdString(range))
                                        : QString());
    if (outOfRange == outOfRange_)
        return;
    outOfRange_ = outOfRange;
    if (outOfRange) {
        QPalette palette = numberField_->palette();
        palette.setColor(QPalette::Text, kOutOfRangeTextColor);
        numberField_->setPalette(palette);
        QFont font = numberField_->font();
        font.setItalic(true);
        numberField_->setFont(font);
    } else {
        // Back to what the field inherits.
        numberField_->setPalette(QPalette());
        numberField_->setFont(QFont());
    }
}

void SliderField::Refuse(const std::string &why, const std::string &shown)
{
    ShowText(shown);
    kit::ShowRefusal(numberField_, why);
}

void SliderField::FrameResized(float, float)
{
    LayoutRow();
}

void SliderField::LayoutRow()
{
    const int rowHeight = height();
    const QFontMetrics metrics(numberField_->font());
    const int textWidth = std::max(metrics.horizontalAdvance(QStringLiteral("250.000")),
                                   metrics.horizontalAdvance(QStringLiteral("-0.000")));
    const int fieldWidth = std::max(kMinFieldWidth, textWidth + kFieldPadding);
    const int fieldLeft = width() - fieldWidth;

    const int labelWidth = std::max(0, int(divider_) + 1);
    const int sliderLeft = labelWidth;
    const int sliderWidth = std::max(0, fieldLeft - kFieldGap - sliderLeft);

    label_->setGeometry(0, 0, labelWidth, rowHeight);
    slider_->setGeometry(sliderLeft, 0, sliderWidth, rowHeight);
    numberField_->setGeometry(fieldLeft, 0, fieldWidth, rowHeight);
}
