// Controls: where Invoke goes (an action, or a message), text confirmation, the default button, radio
// groups, two-state picture buttons and the height grown for the font.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

#include "KitTestSupport.h"
#include "kit/Button.h"
#include "kit/Fonts.h"
#include "kit/PictureButton.h"
#include "kit/RadioButton.h"
#include "kit/StringView.h"
#include "kit/TextControl.h"

using kit::Message;
using kit::Rect;
using kit_test::Recorder;
using kit_test::RecordingWindow;

namespace {

// Codes by which the tests count the messages received. They differ from each other so that one
// kind is not counted as another.
constexpr uint32_t kDone = 0x444f4e45;
constexpr uint32_t kEdited = 0x45444954;
constexpr uint32_t kOk = 0x8001;

// Key presses and focus changes need an active window. A failed wait ends just this helper, not
// the test that called it.
void ShowActive(kit::Window &window)
{
    window.Show();
    window.Activate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

TEST(Control, InvokeGoesToTheTargetElseToTheWindow)
{
    RecordingWindow window;
    Recorder target;
    auto *control = new kit::Control(Rect(0, 0, 20, 20), "control", "label", new Message(kDone));
    // Without a receiver Invoke reports the failure through its result.
    EXPECT_EQ(control->Invoke(), kit::kBadValue) << "no target and no window";

    window.AddChild(control);
    EXPECT_EQ(control->Invoke(), kit::kOk);
    control->SetTarget(&target);
    EXPECT_EQ(control->Invoke(), kit::kOk);
    kit::DrainMessages();
    // Invoke put both messages in a queue, so they are counted after draining. The first went to
    // the window, and the second went to the target alone, not to both.
    EXPECT_EQ(window.Count(kDone), 1);
    EXPECT_EQ(target.Count(kDone), 1);

    control->SetMessage(nullptr);
    // A target is still set, so it is the missing message that makes this fail.
    EXPECT_EQ(control->Invoke(), kit::kBadValue);

    // An action is called at once, in place of any message.
    int called = 0;
    control->SetMessage(new Message(kDone));
    control->SetAction([&called] { ++called; });
    EXPECT_EQ(control->Invoke(), kit::kOk);
    // Counted before any draining, because the action runs inside Invoke. The target's count then
    // stays at 1, which shows that the message was not sent as well.
    EXPECT_EQ(called, 1);
    kit::DrainMessages();
    EXPECT_EQ(target.Count(kDone), 1);
}

TEST(TextControl, EnterConfirmsOnceAndLeavingConfirmsOnlyAChange)
{
    RecordingWindow window;
    Recorder target;
    auto *name = new kit::TextControl(Rect(5, 5, 175, 25), "name", "Name:", "", new Message(kDone));
    auto *other = new kit::TextControl(Rect(5, 40, 175, 60), "other", "Other:", "", nullptr);
    name->SetTarget(&target);
    // A second message, sent on every edit, apart from the one that confirms the text.
    name->SetModificationMessage(new Message(kEdited));
    window.AddChild(name);
    window.AddChild(other);
    ShowActive(window);

    name->MakeFocus();
    QTest::keyClicks(name->LineEdit(), "Wood");
    QTest::keyClick(name->LineEdit(), Qt::Key_Return);
    other->MakeFocus();  // leaves the field without a new change
    kit::DrainMessages();
    // Enter has confirmed "Wood" already, so losing the focus must not confirm the same text a
    // second time.
    EXPECT_EQ(target.Count(kDone), 1);
    EXPECT_EQ(target.Count(kEdited), 4) << "one per typed character";
    EXPECT_STREQ(name->Text(), "Wood");

    name->MakeFocus();
    QTest::keyClicks(name->LineEdit(), "_1");
    other->MakeFocus();  // a change, then leaving: confirmed
    name->MakeFocus();
    other->MakeFocus();  // no change since: nothing
    kit::DrainMessages();
    // One confirmation from Enter and one from leaving after "_1". The last visit changed nothing
    // and adds none.
    EXPECT_EQ(target.Count(kDone), 2);
    EXPECT_STREQ(name->Text(), "Wood_1");

    name->SetText("Gold");  // from code: sends nothing
    kit::DrainMessages();
    EXPECT_EQ(target.Count(kDone), 2);
    // Four characters of "Wood" and two of "_1" make 6; SetText adds no edit message.
    EXPECT_EQ(target.Count(kEdited), 6);
}

TEST(Button, EnterAnywherePressesTheDefaultButton)
{
    RecordingWindow window;
    Recorder fieldTarget;
    auto *field = new kit::TextControl(Rect(5, 5, 175, 25), "name", "Name:", "", new Message(kDone));
    field->SetTarget(&fieldTarget);
    auto *cancel = new kit::Button(Rect(5, 60, 80, 85), "cancel", "Cancel", new Message(0x8002));
    auto *ok = new kit::Button(Rect(90, 60, 170, 85), "ok", "Ok", new Message(kOk));
    ok->MakeDefault(true);  // before it is in a window: takes effect on attach
    window.AddChild(field);
    window.AddChild(cancel);
    window.AddChild(ok);
    // MakeDefault was called while the button had no window, so the window learns of its default
    // when the button is added.
    EXPECT_EQ(window.DefaultButton(), ok);
    EXPECT_TRUE(ok->PushButton()->isDefault());
    ShowActive(window);

    // Enter in the field confirms the field and presses the default button.
    field->MakeFocus();
    QTest::keyClicks(field->LineEdit(), "Wood_1");
    QTest::keyClick(field->LineEdit(), Qt::Key_Return);
    kit::DrainMessages();
    // One key press has two effects, and the field must not swallow it: its target gets the text
    // confirmed and the window gets the Ok message.
    EXPECT_EQ(fieldTarget.Count(kDone), 1);
    EXPECT_EQ(window.Count(kOk), 1);
    EXPECT_EQ(window.Count(0x8002), 0);

    // Enter with the focus on another button still means the default.
    cancel->PushButton()->setFocus();
    // The focus is on Cancel here, and a plain push button might take the key for itself.
    QTest::keyClick(cancel->PushButton(), Qt::Key_Return);
    kit::DrainMessages();
    EXPECT_EQ(window.Count(kOk), 2);
    EXPECT_EQ(window.Count(0x8002), 0);

    // A disabled default button is not pressed; without one Enter does nothing.
    ok->SetEnabled(false);
    QTest::keyClick(&window, Qt::Key_Enter);
    ok->SetEnabled(true);
    cancel->MakeDefault(true);
    // A window has one default button, so making Cancel the default takes the role from Ok.
    EXPECT_FALSE(ok->PushButton()->isDefault());
    EXPECT_EQ(window.DefaultButton(), cancel);
    window.RemoveChild(cancel);
    // Removing the default button leaves the window without one; the role does not fall back to
    // Ok.
    EXPECT_EQ(window.DefaultButton(), nullptr);
    QTest::keyClick(&window, Qt::Key_Enter);
    kit::DrainMessages();
    // Still 2: neither the Enter on the disabled Ok nor the Enter without a default button sent
    // anything.
    EXPECT_EQ(window.Count(kOk), 2);
    EXPECT_EQ(window.Count(0x8002), 0);

    // Back in the window it is the default again; gone, it is forgotten.
    window.AddChild(cancel);
    EXPECT_EQ(window.DefaultButton(), cancel);
    delete cancel;
    // The window must not keep a pointer to the deleted button, or the next Enter would use it.
    EXPECT_EQ(window.DefaultButton(), nullptr);
    QTest::mouseClick(ok->PushButton(), Qt::LeftButton);
    kit::DrainMessages();
    // Ok is no longer the default but still works as an ordinary button when clicked.
    EXPECT_EQ(window.Count(kOk), 3);
}

TEST(RadioButton, AClickTurnsItOnAndItsSiblingsOff)
{
    RecordingWindow window;
    auto *group = new kit::View(Rect(0, 0, 199, 99), "group");
    auto *elsewhere = new kit::View(Rect(0, 100, 199, 199), "elsewhere");
    kit::RadioButton *radios[3];
    for (int i = 0; i < 3; ++i) {
        Message *message = new Message(kDone);
        // The radios share one message code, so the index is what tells the receiver which of them
        // was clicked.
        message->AddInt32("index", i);
        // Steps of 30 keep the buttons apart: they start at 5, 35 and 65 and are 20 high, so a
        // click at (10, 10) hits just the one meant.
        radios[i] = new kit::RadioButton(Rect(5, 5 + 30 * i, 150, 25 + 30 * i), "radio", "Choice", message);
        group->AddChild(radios[i]);
    }
    auto *lone = new kit::RadioButton(Rect(5, 5, 150, 25), "lone", "Lone", new Message(kDone));
    elsewhere->AddChild(lone);
    window.AddChild(group);
    window.AddChild(elsewhere);
    lone->SetValue(kit::kControlOn);
    radios[0]->SetValue(kit::kControlOn);
    ShowActive(window);

    QTest::mouseClick(radios[2], Qt::LeftButton, {}, QPoint(10, 10));
    kit::DrainMessages();
    EXPECT_EQ(radios[0]->Value(), 0);
    EXPECT_EQ(radios[1]->Value(), 0);
    EXPECT_EQ(radios[2]->Value(), 1);
    EXPECT_EQ(lone->Value(), 1) << "another parent is another group";
    // One message for the click. Switching radios from code and turning the sibling off sent none.
    ASSERT_EQ(window.Count(kDone), 1);
    // Starts at a value no radio uses, so a failed lookup cannot pass for a real index.
    int32_t index = -1;
    EXPECT_EQ(window.received.back().FindInt32("index", &index), kit::kOk);
    EXPECT_EQ(index, 2);

    // Pressed, then released outside: nothing.
    QTest::mousePress(radios[1], Qt::LeftButton, {}, QPoint(10, 10));
    // y = 300 lies far below the button. Letting go outside cancels the click, so the choice made
    // before stays.
    QTest::mouseRelease(radios[1], Qt::LeftButton, {}, QPoint(10, 300));
    kit::DrainMessages();
    EXPECT_EQ(radios[1]->Value(), 0);
    EXPECT_EQ(radios[2]->Value(), 1);
    EXPECT_EQ(window.Count(kDone), 1);

    // Disabled: clicks do nothing.
    radios[0]->SetEnabled(false);
    QTest::mouseClick(radios[0], Qt::LeftButton, {}, QPoint(10, 10));
    kit::DrainMessages();
    EXPECT_EQ(radios[0]->Value(), 0);
    EXPECT_EQ(window.Count(kDone), 1);
}

TEST(PictureButton, TwoStateButtonTogglesAndInvokesOnEachClick)
{
    RecordingWindow window;
    QPixmap off(16, 16), on(16, 16);
    off.fill(Qt::white);
    on.fill(Qt::black);
    auto *lock = new kit::PictureButton(Rect(5, 5, 20, 20), "lock", off, on, new Message(kDone),
                                        kit::kTwoStateButton);
    window.AddChild(lock);
    ShowActive(window);

    QTest::mouseClick(lock, Qt::LeftButton, {}, QPoint(8, 8));
    // The value flips within the click itself, before messages are drained; the messages of both
    // clicks are counted afterwards.
    EXPECT_EQ(lock->Value(), 1);
    QTest::mouseClick(lock, Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_EQ(lock->Value(), 0);
    kit::DrainMessages();
    EXPECT_EQ(window.Count(kDone), 2);
}

TEST(Fonts, TextViewsGrowSoTheirTextIsNotClipped)
{
    // Frames a few pixels high, as a smaller font would have allowed.
    kit::StringView label(Rect(0, 0, 100, 5), "label", "Turbulence");
    kit::StringView title(Rect(0, 0, 100, 5), "title", "Pigment");
    // The font is set after the view was made, so the view has to grow again for the larger font
    // and not just when it is built.
    title.SetFont(kit::BoldFont(2));
    kit::TextControl field(Rect(0, 0, 100, 5), "field", "Name:", "", nullptr);
    kit::Button button(Rect(0, 0, 100, 5), "button", "Ok", nullptr);
    kit::RadioButton radio(Rect(0, 0, 100, 5), "radio", "Choice", nullptr);

    const float line = kit::LineHeight(kit::PlainFont());
    EXPECT_GE(label.height(), line);
    EXPECT_GE(title.height(), kit::LineHeight(kit::BoldFont(2)));
    // Makes sure the title check above asks for more than the plain line height.
    EXPECT_GT(kit::LineHeight(kit::BoldFont(2)), line);
    EXPECT_GE(field.height(), field.LineEdit()->sizeHint().height());
    // The inner line edit must fill the grown control, or its text would still be cut off.
    EXPECT_EQ(field.LineEdit()->height(), field.height());
    EXPECT_GE(button.height(), button.PushButton()->sizeHint().height());
    EXPECT_GE(radio.height(), line);
    EXPECT_EQ(label.Bounds().Width(), 100) << "only the height grows";

    // A tall frame keeps its height.
    kit::StringView tall(Rect(0, 0, 100, 60), "tall", "text");
    // The needed height is a minimum: a frame that is already taller is not shrunk to fit the
    // text.
    EXPECT_EQ(tall.Bounds().Height(), 60);
}

}  // namespace
