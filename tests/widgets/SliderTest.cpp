#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include <string>

#include "kit/Desktop.h"
#include "kit/Window.h"
#include "support/SliderDrag.h"
#include "widgets/FloatSlider.h"
#include "widgets/IntSlider.h"

namespace {

class SliderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<kit::Window>(kit::Rect(100, 100, 400, 200), "Sliders",
                                               kit::kTitledWindow);
        floatSlider = new FloatSlider(kit::Rect(10, 10, 290, 30), "Turbulence", 50);
        floatSlider->SetRange(0, 1);
        floatSlider->SetChangeHandler([this](uint32_t stroke) { changes.push_back(stroke); });
        window->AddChild(floatSlider);
        intSlider = new IntSlider(kit::Rect(10, 50, 290, 70), "Iterations", 10, 256, 50);
        intSlider->SetChangeHandler([this](uint32_t stroke) { changes.push_back(stroke); });
        window->AddChild(intSlider);
        window->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Types `text` over the field's content and confirms it with Enter.
    static void Type(SliderField *slider, const char *text)
    {
        QLineEdit *field = slider->NumberField();
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        kit::DrainMessages();
    }

    static std::string Text(SliderField *slider) { return slider->NumberField()->text().toStdString(); }

    // The strokes of the changes the rows reported.
    std::vector<uint32_t> changes;
    std::unique_ptr<kit::Window> window;
    FloatSlider *floatSlider;
    IntSlider *intSlider;
};

struct SetValueCase {
    float min, max, value;
    int32_t position;
    const char *text;
    float read;
};

TEST_F(SliderTest, FloatSetValueMapsOntoThousandPositions)
{
    const SetValueCase cases[] = {
        {0, 1, 0.1f, 100, "0.100", 0.1f},
        {0, 1, 0.2f, 200, "0.200", 0.2f},
        {0, 1, 0.6f, 600, "0.600", 0.6f},
        {0, 1, 0.7f, 700, "0.700", 0.7f},
        {0, 1, 0.1234f, 123, "0.123", 0.1234f},  // the value is kept, not the position's
        {0, 1, 1.0f, 1000, "1.000", 1.0f},
        {0, 1, 1.0004f, 1000, "1.000", 1.0004f},
        {0, 1, -0.0004f, 0, "-0.000", -0.0004f},
        {0, 1, 0.0005f, 1, "0.001", 0.0005f},  // a half goes up
        {0, 10, 1.0f, 100, "1.000", 1.0f},
        {1, 250, 250.0f, 1000, "250.000", 250.0f},
        {-1, 1, 0.0f, 500, "0.000", 0.0f},
    };
    for (const SetValueCase &c : cases) {
        SCOPED_TRACE(std::string("value ") + std::to_string(c.value) + " in " + std::to_string(c.min) +
                     ".." + std::to_string(c.max));
        floatSlider->SetRange(c.min, c.max);
        floatSlider->SetValue(c.value);
        EXPECT_EQ(floatSlider->Position(), c.position);
        EXPECT_EQ(floatSlider->Slider()->value(), c.position);
        EXPECT_EQ(Text(floatSlider), c.text);
        EXPECT_FLOAT_EQ(floatSlider->GetValue(), c.read);
        EXPECT_FALSE(floatSlider->IsOutOfRange());
    }
    // Grid values come back bit for bit, not merely close.
    floatSlider->SetRange(0, 1);
    floatSlider->SetValue(0.7f);
    EXPECT_EQ(floatSlider->GetValue(), 0.7f);

    kit::DrainMessages();
    EXPECT_TRUE(changes.empty());
}

TEST_F(SliderTest, SetRangeKeepsThePosition)
{
    ASSERT_EQ(floatSlider->Position(), 0);
    floatSlider->SetRange(1, 250);
    // The position stays at 0, so the value becomes the new minimum. Below, 0.5 on 0..1 is
    // position 500, which reads as 5 on 0..10.
    EXPECT_EQ(floatSlider->GetValue(), 1.0f);
    EXPECT_EQ(Text(floatSlider), "0.000");  // not rewritten

    floatSlider->SetRange(0, 1);
    floatSlider->SetValue(0.5f);
    floatSlider->SetRange(0, 10);
    EXPECT_FLOAT_EQ(floatSlider->GetValue(), 5.0f);
}

// A text typed over the value 0.5: whether it sends a change message, what the field shows
// afterwards and what GetValue() returns.
struct TypedCase {
    const char *typed;
    bool sent;
    const char *shown;
    float value;
};

// A typed number is kept as typed, beyond the slider's ends too (POV-Ray
// takes them), and shown formatted; what is no number is refused with a word.
TEST_F(SliderTest, FloatTypedNumbers)
{
    const int end = floatSlider->Slider()->maximum();
    const TypedCase cases[] = {
        {"0.25", true, "0.250", 0.25f},
        {"  0.75 ", true, "0.750", 0.75f},    // blanks around it
        {"0.5004", true, "0.500", 0.5004f},  // on the current position, still another value
        {"0.5", false, "0.500", 0.5f},       // the value itself: nothing
        {"1.0004", true, "1.000", 1.0004f},
        {"5", true, "5.000", 5.0f},          // beyond the slider: kept
        {"-0.2", true, "-0.200", -0.2f},
        {"0.75xyz", false, "0.500", 0.5f},   // refused
        {"1e999", false, "0.500", 0.5f},
        {"nan", false, "0.500", 0.5f},
        {"abc", false, "0.500", 0.5f},
    };
    for (const TypedCase &c : cases) {
        SCOPED_TRACE(c.typed);
        floatSlider->SetValue(0.5f);
        changes.clear();
        const int beeps = kit::BeepCount();
        Type(floatSlider, c.typed);
        EXPECT_EQ(int(changes.size()), c.sent ? 1 : 0);
        EXPECT_EQ(Text(floatSlider), c.shown);
        EXPECT_FLOAT_EQ(floatSlider->GetValue(), c.value);
        EXPECT_EQ(floatSlider->Slider()->value(), std::clamp(int(std::lround(c.value * end)), 0, end));
        EXPECT_EQ(floatSlider->IsOutOfRange(), c.value > 1.0005f || c.value < -0.0005f);
        const bool refused = !c.sent && std::string(c.typed) != "0.5";
        EXPECT_EQ(kit::BeepCount(), beeps + (refused ? 1 : 0));
        if (refused) {
            EXPECT_TRUE(QToolTip::text().contains("is not a number")) << QToolTip::text().toStdString();
        }
    }

    // A row that takes less than any number says what it takes.
    floatSlider->SetAcceptedRange(0, 10);
    Type(floatSlider, "11");
    EXPECT_EQ(Text(floatSlider), "0.500");
    EXPECT_TRUE(QToolTip::text().contains("0.000 to 10.000")) << QToolTip::text().toStdString();
    Type(floatSlider, "10");
    EXPECT_EQ(floatSlider->GetValue(), 10.0f);
}

TEST_F(SliderTest, TypedNumbersBetweenPositionsAreKeptAsTyped)
{
    // Ranges whose thousand steps miss whole numbers: a typed number used to
    // become the nearest step (40 on 1..250 read 40.093).
    const struct {
        float min, max;
        const char *typed;
        float value;
    } cases[] = {{1, 250, "40", 40.0f},        // Phong size
                 {1, 10, "3", 3.0f},           // Octaves
                 {0.1f, 5, "2", 2.0f},         // Bump size
                 {0.001f, 1, "0.05", 0.05f}};  // Roughness
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        floatSlider->SetRange(c.min, c.max);
        // Starting at the top of the range makes sure that the typed number is a change.
        floatSlider->SetValue(c.max);
        Type(floatSlider, c.typed);
        EXPECT_EQ(floatSlider->GetValue(), c.value);
        // A drag afterwards gives the values of positions again.
        floatSlider->Slider()->setValue(floatSlider->Position() + 1);
        kit::DrainMessages();
        // On 1..250 the typed 40 sits at position 157, (40 - 1) / 249 * 1000 = 156.6 rounded. One
        // step on is 1 + 158 * 249 / 1000 = 40.342, so nothing of the typed number may remain.
        EXPECT_FLOAT_EQ(floatSlider->GetValue(), c.min + (floatSlider->Position()) * (c.max - c.min) / 1000);
    }
}

TEST_F(SliderTest, EnterOnUntouchedTextSendsNothing)
{
    // After SetRange the field still shows the old value (0.500) while the
    // value is 5: only text the user edits counts as a typed number.
    floatSlider->SetValue(0.5f);
    floatSlider->SetRange(0, 10);
    QLineEdit *field = floatSlider->NumberField();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    intSlider->NumberField()->setFocus();  // leaving the field
    kit::DrainMessages();
    EXPECT_TRUE(changes.empty());
    EXPECT_FLOAT_EQ(floatSlider->GetValue(), 5.0f);
}

TEST_F(SliderTest, IntegerRangeBeyondTheTrack)
{
    // The constructor pulls the value into the range.
    EXPECT_EQ(intSlider->GetValue(), 10);
    EXPECT_EQ(Text(intSlider), "10");

    intSlider->SetRange(0, 1000);
    intSlider->SetValue(25);
    changes.clear();

    Type(intSlider, "500");
    EXPECT_EQ(int(changes.size()), 1);
    EXPECT_EQ(intSlider->GetValue(), 500);
    EXPECT_EQ(intSlider->Slider()->value(), 256);
    EXPECT_TRUE(intSlider->IsOutOfRange());

    for (const char *refused : {"1001", "99999999999999", "x", "5.5"}) {
        SCOPED_TRACE(refused);
        Type(intSlider, refused);
        EXPECT_EQ(Text(intSlider), "500");
        EXPECT_EQ(intSlider->GetValue(), 500);
    }
    Type(intSlider, "500");
    EXPECT_EQ(int(changes.size()), 1);

    intSlider->SetRange(5, 20);  // pulled down to 20, silently
    EXPECT_EQ(intSlider->GetValue(), 20);
    EXPECT_FALSE(intSlider->IsOutOfRange());
    kit::DrainMessages();
    EXPECT_EQ(int(changes.size()), 1);
}

// A value beyond the slider (another texture's, a library file's) is held
// and shown, the thumb pinned at the nearer end rather than left where the
// value before had it.
TEST_F(SliderTest, OutOfRangeValueIsHeldAndPinsTheThumb)
{
    floatSlider->SetValue(0.3f);
    floatSlider->SetValue(2.5f);
    EXPECT_TRUE(floatSlider->IsOutOfRange());
    EXPECT_EQ(Text(floatSlider), "2.500");
    EXPECT_TRUE(floatSlider->NumberField()->font().italic());
    EXPECT_TRUE(floatSlider->NumberField()->toolTip().contains("0.000 to 1.000"));
    EXPECT_EQ(floatSlider->Slider()->value(), 1000);
    EXPECT_EQ(floatSlider->GetValue(), 2.5f);

    // A value the slider can show ends the state, silently.
    floatSlider->SetValue(0.4f);
    EXPECT_FALSE(floatSlider->IsOutOfRange());
    EXPECT_FALSE(floatSlider->NumberField()->font().italic());
    EXPECT_TRUE(floatSlider->NumberField()->toolTip().isEmpty());

    floatSlider->SetValue(2.5f);
    Type(floatSlider, "7");
    EXPECT_EQ(floatSlider->GetValue(), 7.0f);
    EXPECT_TRUE(floatSlider->IsOutOfRange());
    Type(floatSlider, "0.4");
    EXPECT_FALSE(floatSlider->IsOutOfRange());
    EXPECT_EQ(int(changes.size()), 2);

    // Moving the thumb from its pinned end gives the values of positions.
    floatSlider->SetValue(-3.0f);
    EXPECT_EQ(floatSlider->Slider()->value(), 0);
    floatSlider->Slider()->setFocus();
    QTest::keyClick(floatSlider->Slider(), Qt::Key_Right);
    kit::DrainMessages();
    EXPECT_FALSE(floatSlider->IsOutOfRange());
    EXPECT_EQ(int(changes.size()), 3);
    EXPECT_EQ(Text(floatSlider), "0.001");

    intSlider->SetRange(0, 1000);
    intSlider->SetValue(40);
    intSlider->SetValue(-5);
    EXPECT_TRUE(intSlider->IsOutOfRange());
    EXPECT_EQ(Text(intSlider), "-5");
    EXPECT_EQ(intSlider->GetValue(), -5);
    EXPECT_EQ(intSlider->Slider()->value(), 10);
    Type(intSlider, "40");
    EXPECT_FALSE(intSlider->IsOutOfRange());
    EXPECT_EQ(int(changes.size()), 4);
}

TEST_F(SliderTest, KeyStepStaysInPositions)
{
    floatSlider->SetKeyIncrementValue(0.005f);
    floatSlider->SetValue(0.5f);
    floatSlider->Slider()->setFocus();
    QTest::keyClick(floatSlider->Slider(), Qt::Key_Right);
    kit::DrainMessages();
    EXPECT_FLOAT_EQ(floatSlider->GetValue(), 0.505f);
    EXPECT_EQ(Text(floatSlider), "0.505");

    floatSlider->SetRange(1, 10);
    QTest::keyClick(floatSlider->Slider(), Qt::Key_Left);
    kit::DrainMessages();
    EXPECT_FLOAT_EQ(floatSlider->GetValue(), 1 + 0.5f * 9);
    EXPECT_EQ(int(changes.size()), 2);

    // A step is a length of the range, whatever the range starts at.
    floatSlider->SetKeyIncrementValue(0.9f);
    QTest::keyClick(floatSlider->Slider(), Qt::Key_Right);
    kit::DrainMessages();
    EXPECT_FLOAT_EQ(floatSlider->GetValue(), 1 + 0.6f * 9);
}

using testing_support::ThumbCentre;

TEST_F(SliderTest, DraggingFloatReportsEveryStepIntegerOnlyOnRelease)
{
    QSlider *slider = floatSlider->Slider();
    QPoint at = ThumbCentre(slider);
    QTest::mousePress(slider, Qt::LeftButton, {}, at);
    float last = floatSlider->GetValue();
    for (int step = 1; step <= 5; step++) {
        at.rx() += 6;
        QTest::mouseMove(slider, at);
        kit::DrainMessages();
        EXPECT_EQ(int(changes.size()), step);
        EXPECT_GT(floatSlider->GetValue(), last);
        last = floatSlider->GetValue();
    }
    QTest::mouseRelease(slider, Qt::LeftButton, {}, at);
    kit::DrainMessages();
    EXPECT_EQ(int(changes.size()), 5);
    EXPECT_EQ(floatSlider->Position(), slider->value());

    changes.clear();
    slider = intSlider->Slider();
    at = ThumbCentre(slider);
    QTest::mousePress(slider, Qt::LeftButton, {}, at);
    for (int step = 1; step <= 5; step++) {
        at.rx() += 6;
        QTest::mouseMove(slider, at);
        kit::DrainMessages();
    }
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(intSlider->GetValue(), 10);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, at);
    kit::DrainMessages();
    EXPECT_EQ(int(changes.size()), 1);
    EXPECT_GT(intSlider->GetValue(), 10);
    EXPECT_EQ(Text(intSlider), std::to_string(intSlider->GetValue()));
}

TEST_F(SliderTest, RowGeometry)
{
    QLineEdit *field = floatSlider->NumberField();
    QSlider *slider = floatSlider->Slider();
    // The height comes from the field and not from the rectangle given, while the width is kept:
    // 10..290 inclusive is 281.
    EXPECT_EQ(floatSlider->height(), field->sizeHint().height());
    EXPECT_EQ(floatSlider->width(), 281);
    EXPECT_EQ(field->geometry().right(), floatSlider->width() - 1);
    EXPECT_EQ(slider->geometry().left(), 51);
    EXPECT_LT(slider->geometry().right(), field->geometry().left());
    EXPECT_EQ(floatSlider->LabelView()->text(), "Turbulence");
    EXPECT_EQ(slider->objectName(), "Turbulence");

    // Three decimals of the widest values fit without scrolling.
    QStyleOptionFrame option;
    option.initFrom(field);
    option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
    // Asking the style for the contents rectangle keeps the check valid for whatever frame the
    // platform style draws.
    const int room = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field).width() - 4;
    for (const char *text : {"250.000", "-0.000"})
        EXPECT_LE(field->fontMetrics().horizontalAdvance(text) + 1, room) << text;

    const QRect fieldBefore = field->geometry();
    const int right = slider->geometry().right();
    // The divider moves only the border between label and slider: the label takes columns 0 to 65,
    // so it is 66 wide and the slider starts at 66.
    floatSlider->SetDivider(65);
    EXPECT_EQ(slider->geometry().left(), 66);
    EXPECT_EQ(slider->geometry().right(), right);
    EXPECT_EQ(field->geometry(), fieldBefore);
    EXPECT_EQ(floatSlider->LabelView()->width(), 66);

    // Following the parent's width: the field stays at the right end.
    window->ResizeBy(40, 0);
    EXPECT_EQ(floatSlider->width(), 321);
    EXPECT_EQ(field->geometry().right(), 320);
    // The slider takes up all the extra width; the field only moves.
    EXPECT_EQ(slider->geometry().right(), right + 40);
}

}  // namespace
