// The new-texture and rename dialogs, driven with real keys and clicks: what
// they hand their owner, the alert for a refused name, focus, Enter, and
// the text they keep.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "kit/Alert.h"
#include "kit/Button.h"
#include "kit/StringView.h"
#include "kit/TextControl.h"
#include "kit/Window.h"
#include "dialogs/NewTextureDialog.h"
#include "dialogs/RenameDialog.h"

namespace {

// Types names into the two dialogs and checks what reaches the owner's callback and what is
// refused with an alert. The dialogs are built directly, without a main window: the owner is a
// small recorder, and an alert responder stores each alert and answers it at once, so nothing
// blocks. Open has to come before typing, because keys and focus need an active window. Both
// records grow until they are cleared, so a test that provokes several alerts empties the list in
// between.
const char kRefusedText[] =
    "Invalid texture name :\n\nName can contain only the following characters : _[A-Z][a-z][0-9] and cannot "
    "start with a digit.";

// The message for a name that is spelled correctly but is reserved; it quotes the word, unlike the
// text for forbidden characters.
std::string ReservedText(const std::string &word)
{
    return "Invalid texture name :\n\n\"" + word +
           "\" is a word of POV-Ray's own and would stop every scene that uses the texture.";
}

// The names a dialog handed its owner.
struct Owner {
    std::function<void(const std::string &)> Answer()
    {
        // The callback keeps a pointer to this object, so the owner has to outlive the dialog.
        // Here it is a fixture member and the dialogs are locals of the test.
        return [this](const std::string &name) { received.push_back(name); };
    }
    std::vector<std::string> received;
};

// A copy of what an alert showed, so that it can be examined after the alert itself is gone.
struct ShownAlert {
    std::string title;
    std::string text;
    std::vector<std::string> buttons;
    kit::AlertType type;
};

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The responder is shared by the whole program and captures this fixture, so TearDown has
        // to remove it before the fixture goes away. Returning 0 presses the first button.
        kit::Alert::SetResponder([this](const kit::Alert &alert) {
            ShownAlert shown{alert.Title(), alert.Text(), {}, alert.Type()};
            for (int32_t i = 0; i < alert.CountButtons(); ++i)
                shown.buttons.push_back(alert.ButtonLabel(i));
            alerts.push_back(shown);
            return 0;
        });
    }
    void TearDown() override { kit::Alert::SetResponder(nullptr); }

    void Open(kit::Window *dialog)
    {
        dialog->Show();
        dialog->Activate();
        // A window becomes active some time after the request; without the wait, the focus checks
        // that follow could fail by chance.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    }

    // Types the name into the focused field and presses Enter there.
    void Enter(kit::TextControl *field, const char *text)
    {
        // Set directly, so an empty text means that just Enter is pressed in an empty field.
        field->SetText("");
        QTest::keyClicks(field->LineEdit(), text);
        QTest::keyClick(field->LineEdit(), Qt::Key_Enter);
        kit::DrainMessages();
    }

    void ExpectRefusedAlertOnly(const std::string &text = kRefusedText)
    {
        // Exactly one, so an alert left over from an earlier step fails here. The list is emptied
        // at the end to let loops call this for one name after another.
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].title, "Error...");
        EXPECT_EQ(alerts[0].text, text);
        EXPECT_EQ(alerts[0].buttons, std::vector<std::string>{"OK"});
        EXPECT_EQ(alerts[0].type, kit::kWarningAlert);
        // Works as long as the test has not had a name accepted before.
        EXPECT_TRUE(owner.received.empty());
        alerts.clear();
    }

    Owner owner;
    std::vector<ShownAlert> alerts;
};

TEST(NameDialogs, ButtonsSitInARowAtTheBottomOfTheBox)
{
    kit::Rect ok, cancel;
    NewTextureDialog::ButtonFrames(kit::Rect(0, 0, 188, 123), &ok, &cancel);
    // A margin of 7 on both sides of 188 leaves 174; less a gap of 5 that is 169, or 84.5 for each
    // button. So OK runs from 7 to 91.5 and Cancel from 96.5 to 181.
    EXPECT_EQ(ok, kit::Rect(7, 88, 91.5f, 113));
    EXPECT_EQ(cancel, kit::Rect(96.5f, 88, 181, 113));
}

TEST_F(DialogTest, NewTextureAcceptsAValidNameOnEnterAndStartsEmptyNextTime)
{
    NewTextureDialog dialog(owner.Answer());
    EXPECT_STREQ(dialog.Title(), "New texture...");
    Open(&dialog);
    EXPECT_TRUE(dialog.nameControl->LineEdit()->hasFocus());
    // Enter goes to the default button, which is why pressing it in the field below accepts the
    // name.
    EXPECT_EQ(dialog.DefaultButton(), dialog.okButton);

    Enter(dialog.nameControl, "Wood_1");
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(owner.received, std::vector<std::string>{"Wood_1"});
    EXPECT_TRUE(dialog.IsHidden());
    // An accepted name is cleared from the field, while a cancelled one is kept.
    EXPECT_STREQ(dialog.nameControl->Text(), "");
}

TEST_F(DialogTest, NewTextureRefusesBadNamesAndIgnoresAnEmptyOne)
{
    NewTextureDialog dialog(owner.Answer());
    Open(&dialog);
    // A leading digit, a space and a dash: one broken rule in each name.
    for (const char *refused : {"1Wood", "Wood 1", "Wood-1"}) {
        SCOPED_TRACE(refused);
        Enter(dialog.nameControl, refused);
        ExpectRefusedAlertOnly();
        EXPECT_FALSE(dialog.IsHidden());
        // The refused text stays, so the user can correct it instead of typing it again.
        EXPECT_STREQ(dialog.nameControl->Text(), refused);
    }
    // POV-Ray's own words would stop the library include at their line.
    for (const char *reserved : {"sphere", "pi", "x", "red", "texture", "clock", "version", "true", "on"}) {
        SCOPED_TRACE(reserved);
        Enter(dialog.nameControl, reserved);
        ExpectRefusedAlertOnly(ReservedText(reserved));
        EXPECT_FALSE(dialog.IsHidden());
    }
    // An empty name is passed over without an alert, and the dialog stays open; the rename dialog
    // refuses it aloud.
    Enter(dialog.nameControl, "");
    EXPECT_TRUE(alerts.empty());
    EXPECT_TRUE(owner.received.empty());
    EXPECT_FALSE(dialog.IsHidden());
}

TEST_F(DialogTest, NewTextureCancelKeepsTheTextForNextTime)
{
    NewTextureDialog dialog(owner.Answer());
    Open(&dialog);
    QTest::keyClicks(dialog.nameControl->LineEdit(), "Oak");
    QTest::mouseClick(dialog.cancelButton->PushButton(), Qt::LeftButton);
    kit::DrainMessages();
    EXPECT_TRUE(dialog.IsHidden());
    EXPECT_TRUE(owner.received.empty());
    Open(&dialog);
    EXPECT_STREQ(dialog.nameControl->Text(), "Oak");
}

TEST_F(DialogTest, EscapeClosesBothDialogsFromTheirFieldAndHandOverNothing)
{
    NewTextureDialog created(owner.Answer());
    RenameDialog renamed(owner.Answer());
    renamed.SetOldName("Gold");
    // The two dialogs differ in type, so the list holds pointers to their common base.
    for (DialogWindow *dialog : std::initializer_list<DialogWindow *>{&created, &renamed}) {
        SCOPED_TRACE(dialog->Title());
        Open(dialog);
        // The base is not used to reach the name field, so it is picked by comparing addresses.
        kit::TextControl *field = dialog == &created ? created.nameControl : renamed.nameControl;
        QTest::keyClicks(field->LineEdit(), "Oak");
        QTest::keyClick(field->LineEdit(), Qt::Key_Escape);
        kit::DrainMessages();
        EXPECT_TRUE(dialog->IsHidden());
    }
    EXPECT_TRUE(owner.received.empty());
    EXPECT_TRUE(alerts.empty());
}

TEST_F(DialogTest, TakenNamesAreRefusedWithAMessage)
{
    const auto taken = [](const std::string &name) { return name == "Gold" || name == "Wood"; };
    NewTextureDialog created(owner.Answer());
    // Set after construction; the owner supplies the test for names in use.
    created.isTaken = taken;
    Open(&created);
    Enter(created.nameControl, "Wood");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "Name taken");
    EXPECT_EQ(alerts[0].text, "A texture named \"Wood\" is in the library already.\n\nChoose another name.");
    EXPECT_FALSE(created.IsHidden());
    EXPECT_TRUE(owner.received.empty());
    alerts.clear();

    // Renaming to another texture's name is refused; to its own, it closes
    // and changes nothing.
    RenameDialog renamed(owner.Answer());
    renamed.isTaken = taken;
    renamed.SetOldName("Gold");
    Open(&renamed);
    Enter(renamed.nameControl, "Wood");
    EXPECT_EQ(alerts.size(), 1u);
    EXPECT_FALSE(renamed.IsHidden());
    alerts.clear();
    // "Gold" counts as taken too, so the dialog must recognise its own old name before it asks
    // isTaken, or keeping the name would be refused.
    Enter(renamed.nameControl, "Gold");
    EXPECT_TRUE(alerts.empty());
    EXPECT_TRUE(renamed.IsHidden());
    EXPECT_TRUE(owner.received.empty());
}

TEST_F(DialogTest, RenameStartsWithTheCurrentNameSelectedAndHandsOverTheNewOne)
{
    RenameDialog dialog(owner.Answer());
    // The label before a name is set, with different spacing from the one that shows a name.
    EXPECT_STREQ(dialog.oldNameView->Text(), "Old name : ");
    dialog.SetOldName("Gold");
    EXPECT_STREQ(dialog.oldNameView->Text(), "Old name   :     Gold");
    Open(&dialog);
    EXPECT_TRUE(dialog.nameControl->LineEdit()->hasFocus());
    EXPECT_STREQ(dialog.nameControl->Text(), "Gold");
    // Keys edit it: End, then more of the name.
    QTest::keyClick(dialog.nameControl->LineEdit(), Qt::Key_End);
    QTest::keyClicks(dialog.nameControl->LineEdit(), "_Leaf");
    EXPECT_STREQ(dialog.nameControl->Text(), "Gold_Leaf");
    // Shown again for another texture, it starts with that one's name, and
    // typing replaces it.
    dialog.SetOldName("Brass");
    QTest::keyClicks(dialog.nameControl->LineEdit(), "Bronze");
    EXPECT_STREQ(dialog.nameControl->Text(), "Bronze");

    Enter(dialog.nameControl, "Silver");
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(owner.received, std::vector<std::string>{"Silver"});
    EXPECT_TRUE(dialog.IsHidden());
    // The field keeps the accepted name here, where the new-texture dialog clears it.
    EXPECT_STREQ(dialog.nameControl->Text(), "Silver");
}

TEST_F(DialogTest, RenameRefusesEmptyAndBadNamesAndCancelHandsOverNothing)
{
    RenameDialog dialog(owner.Answer());
    Open(&dialog);
    // No old name has been set, so the empty string is judged as a name and gets the same alert as
    // forbidden characters.
    for (const char *refused : {"", "9lives", "Gold!"}) {
        SCOPED_TRACE(refused);
        Enter(dialog.nameControl, refused);
        ExpectRefusedAlertOnly();
        EXPECT_FALSE(dialog.IsHidden());
    }
    Enter(dialog.nameControl, "sphere");
    ExpectRefusedAlertOnly(ReservedText("sphere"));
    // The refused "sphere" is still in the field; Cancel closes without checking it or handing it
    // over.
    QTest::mouseClick(dialog.cancelButton->PushButton(), Qt::LeftButton);
    kit::DrainMessages();
    EXPECT_TRUE(dialog.IsHidden());
    EXPECT_TRUE(owner.received.empty());
    EXPECT_TRUE(alerts.empty());
}

}  // namespace
