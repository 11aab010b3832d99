// POV-Ray text in and out of the main window: Copy, Paste and dropped text
// on the real clipboard of the platform, and the text panel typed into with
// real keys, read by the importer and applied as steps of the session.

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QUrl>
#include <string>

#include "dialogs/ImportReportWindow.h"
#include "kit/Button.h"
#include "kit/StringView.h"
#include "kit/TextView.h"
#include "ui/TextEditPanel.h"
#include "ui/mainwindow/MainWindowFixture.h"

using testing_support::MainWindowTest;

namespace {

class TextInOutTest : public MainWindowTest {
protected:
    // A library of Wood and Gold, Wood current, the window active.
    void StartOnWood()
    {
        WriteLibrary({"Gold", "Wood"});
        Start();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        Click(Row("Wood"));
        ASSERT_STREQ(Current()->name, "Wood");
    }

    Texture *Current() const { return app->Session()->Current(); }
    TextEditPanel &Panel() const { return window->TextEditing(); }
    QTextEdit *Edit() const { return window->TextPanel()->TextEdit(); }

    // Replaces the panel's text as a user does: Ctrl+A, then the text
    // typed (lines are put in as a paste into the panel puts them).
    void Type(const std::string &text)
    {
        Edit()->setFocus();
        QTest::keyClick(Edit(), Qt::Key_A, Qt::ControlModifier);
        Edit()->insertPlainText(QString::fromStdString(text));
        kit::DrainMessages();
    }

    void ApplyByKeys()
    {
        QTest::keyClick(Edit(), Qt::Key_Return, Qt::ControlModifier);
        kit::DrainMessages();
    }

    // Drags `data` onto `widget` and drops it there, as the platform does
    // (the drop goes to whoever took the drag); whether the drag was taken.
    bool Drop(QWidget *widget, const QMimeData &data) const
    {
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &drop);
        kit::DrainMessages();
        return WaitForImport() && enter.isAccepted();
    }

    std::string Report(const char *view) const
    {
        ImportReportWindow *report = window->Commands().ImportReport();
        if (report == nullptr)
            return "<no report>";
        if (std::string(view) == "summary")
            return static_cast<kit::StringView *>(report->FindView("summary"))->Text();
        return static_cast<kit::TextView *>(report->FindView("report"))->Text();
    }
};

const char *const kOrange = "#declare Wood = texture { pigment { rgb <1, 0.5, 0> } finish { phong 0.5 } }\n";

}  // namespace

TEST_F(TextInOutTest, CopyPutsTheDeclarationAnExportWritesOnTheClipboard)
{
    StartOnWood();
    QGuiApplication::clipboard()->setText("before");
    List()->setFocus();
    QTest::keyClick(List(), Qt::Key_C, Qt::ControlModifier);
    kit::DrainMessages();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), Current()->Declaration("Wood") + "\n");

    // In the panel Ctrl+C copies what is selected there.
    Edit()->setFocus();
    QTest::keyClick(Edit(), Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(Edit(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(Edit(), Qt::Key_C, Qt::ControlModifier);
    kit::DrainMessages();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "#declare");

    // Without a current texture there is nothing to copy.
    app->Session()->Select(nullptr);
    QGuiApplication::clipboard()->setText("kept");
    Choose("Copy");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "kept");
}

TEST_F(TextInOutTest, PasteAndDropImportTextAsOneStepWithTheImportsReport)
{
    StartOnWood();
    QGuiApplication::clipboard()->setText("#include \"colors.inc\"\n"
                                          "#declare Wood = texture { pigment { color Orange } }\n"
                                          "#declare Stripes = texture { pigment { slope { y, 0, 0.5 altitude y } } }\n"
                                          "#declare Jade = pigment { rgb <0, 0.6, 0.2> }\n");
    List()->setFocus();
    QTest::keyClick(List(), Qt::Key_V, Qt::ControlModifier);
    kit::DrainMessages();
    ASSERT_TRUE(WaitForImport());
    EXPECT_EQ(app->Session()->Library().size(), 4u);
    EXPECT_GE(Row("Wood_2"), 0);
    EXPECT_GE(Row("Jade"), 0);
    EXPECT_STREQ(Current()->name, "Wood_2");
    EXPECT_NE(Current()->Text(0).find("rgb <1.000, 0.500, 0.000>"), std::string::npos) << Current()->Text(0);
    EXPECT_EQ(Report("summary"), "2 textures imported, 1 skipped");
    EXPECT_NE(Report("report").find("pasted text:2: imported Wood as Wood_2\n"), std::string::npos) << Report("report");
    EXPECT_NE(Report("report").find("pasted text:3: skipped Stripes: the pattern slope with more in its block than the model holds"), std::string::npos);
    EXPECT_EQ(Report("report").find("/"), std::string::npos) << "no temporary folder in the report";
    EXPECT_STREQ(app->Session()->UndoName(), "Paste");
    Choose("Undo Paste");
    EXPECT_EQ(app->Session()->Library().size(), 2u);
    EXPECT_EQ(Row("Jade"), -1);

    // A text POV-Ray would stop at imports nothing and is said with its line.
    QGuiApplication::clipboard()->setText("#declare A = texture { pigment { rgb 1 } }\n#declare B = texture {\n");
    Choose("Paste");
    EXPECT_EQ(app->Session()->Library().size(), 2u);
    EXPECT_EQ(Report("summary"), "0 textures imported, 0 skipped, 1 file with errors");
    EXPECT_EQ(Report("report").rfind("pasted text:", 0), 0u) << Report("report");
    EXPECT_STREQ(app->Session()->UndoName(), nullptr);

    // Nothing on the clipboard is said, and is no step.
    QGuiApplication::clipboard()->clear();
    Choose("Paste");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].text, "There is no text to import: it is empty.");
    EXPECT_STREQ(app->Session()->UndoName(), nullptr);

    // Text dropped on the window, one step of its own.
    QMimeData data;
    data.setText("#declare Amber = texture { pigment { rgb <0.8, 0.5, 0> } }");
    EXPECT_TRUE(Drop(window, data));
    EXPECT_GE(Row("Amber"), 0);
    EXPECT_STREQ(app->Session()->UndoName(), "Drop");
    EXPECT_NE(Report("report").find("dropped text:1: imported Amber"), std::string::npos);

    // On the text panel, text goes into the text and a file is imported.
    QWidget *panel = Edit()->viewport();
    QMimeData snippet;
    snippet.setText("phong 1");
    EXPECT_TRUE(Drop(panel, snippet));
    EXPECT_NE(std::string(window->TextPanel()->Text()).find("phong 1"), std::string::npos);
    EXPECT_TRUE(Panel().HasTypedText());
    testing_support::TempDir files;
    ASSERT_TRUE(testing_support::WriteFile(files.File("teak.inc"), "#declare Teak = pigment { rgb 0.4 }\n"));
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(QString::fromStdString(files.File("teak.inc")))});
    EXPECT_TRUE(Drop(panel, file));
    EXPECT_GE(Row("Teak"), 0);
    EXPECT_EQ(std::string(window->TextPanel()->Text()).find("file:"), std::string::npos);
}

TEST_F(TextInOutTest, TypedTextAppliedIsOneStepOnTheTextureAndUndoBringsBackTheOld)
{
    StartOnWood();
    Texture *wood = Current();
    const std::string before = wood->Text(0);
    EXPECT_FALSE(Panel().ApplyButton()->IsEnabled());
    Type(kOrange);
    EXPECT_TRUE(Panel().HasTypedText());
    EXPECT_TRUE(Panel().ApplyButton()->IsEnabled());
    EXPECT_EQ(wood->Text(0), before) << "nothing changes before it is applied";
    ApplyByKeys();
    EXPECT_EQ(Current(), wood);
    EXPECT_STREQ(wood->name, "Wood");
    EXPECT_NE(wood->Text(0).find("phong 0.500"), std::string::npos) << wood->Text(0);
    EXPECT_FALSE(Panel().HasTypedText());
    // The panel shows the texture as the model writes it.
    EXPECT_EQ(std::string(window->TextPanel()->Text()), "#declare Wood = \n" + wood->Text(0));
    EXPECT_STREQ(app->Session()->UndoName(), "Texture text");
    EXPECT_EQ(app->Session()->UndoCount(), 1u);

    // Ctrl+Z in the panel, once nothing is typed there, is the session's.
    QTest::keyClick(Edit(), Qt::Key_Z, Qt::ControlModifier);
    kit::DrainMessages();
    EXPECT_EQ(wood->Text(0), before);
    EXPECT_EQ(std::string(window->TextPanel()->Text()), "#declare Wood = \n" + before);

    // A body without a declaration is the texture's own; the same text
    // again is no step.
    Choose("Redo Texture text");
    Type(wood->Text(0));
    ApplyByKeys();
    EXPECT_EQ(app->Session()->UndoCount(), 1u);
    EXPECT_FALSE(Panel().HasTypedText());
}

TEST_F(TextInOutTest, WhatCannotBeReadOrHeldIsSaidAtItsLineAndTheTypedTextStays)
{
    StartOnWood();
    const std::string before = Current()->Text(0);
    struct Case {
        const char *text;
        int line;
        const char *note;
    };
    const Case cases[] = {
        {"#declare Wood = texture {\n  pigment { rgb <1, 0 }\n}\n", 2, "Line 2: "},
        {"#declare Wood = texture { pigment { rgb 1 } }\n  texture { pigment { slope { y, 0, 0.5 altitude y } } }\n", 1,
         "Line 1: Wood is not applied: the pattern slope with more in its block than the model holds"},
        {"#declare Wood = texture { pigment { color Orange } }\n", 1, "Line 1: Wood is not applied: uses Orange"},
        {"#declare Gold = texture { pigment { rgb 1 } }\n", 1, "Gold is the name of another texture."},
        {"#declare Pi = 3.14159;\n", 0, "The text declares no texture"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Type(c.text);
        EXPECT_FALSE(Panel().Apply());
        EXPECT_EQ(Panel().Note().rfind(c.note, 0), 0u) << Panel().Note();
        EXPECT_EQ(Panel().MarkedLine(), c.line);
        EXPECT_EQ(std::string(window->TextPanel()->Text()), c.text);
        EXPECT_TRUE(Panel().HasTypedText());
    }
    EXPECT_EQ(Current()->Text(0), before);
    EXPECT_EQ(app->Session()->UndoCount(), 0u);

    // Escape abandons it: the texture's text again, no mark.
    QTest::keyClick(Edit(), Qt::Key_Escape);
    EXPECT_FALSE(Panel().HasTypedText());
    EXPECT_EQ(Panel().MarkedLine(), 0);
    EXPECT_EQ(std::string(window->TextPanel()->Text()), "#declare Wood = \n" + before);
}

TEST_F(TextInOutTest, ADeclaredNewNameRenamesTheTextureOnApplyOnly)
{
    StartOnWood();
    Texture *wood = Current();
    Type("#declare Teak = texture { pigment { rgb <0.6, 0.4, 0.2> } }\n");
    // A pause does not rename: it says how.
    QTRY_COMPARE_WITH_TIMEOUT(Panel().Note(), std::string("Apply (Ctrl+Return) renames the texture to Teak."), 5000);
    EXPECT_STREQ(wood->name, "Wood");
    QTest::mouseClick(Panel().ApplyButton()->PushButton(), Qt::LeftButton);
    kit::DrainMessages();
    EXPECT_STREQ(wood->name, "Teak");
    EXPECT_GE(Row("Teak"), 0);
    EXPECT_EQ(Row("Wood"), -1);
    EXPECT_EQ(window->Title(), std::string("Kelvane : Teak"));
    Choose("Undo Texture text");
    EXPECT_STREQ(wood->name, "Wood");
    EXPECT_GE(Row("Wood"), 0);
}

TEST_F(TextInOutTest, APauseAppliesAndOneRunOfTypingIsOneStep)
{
    StartOnWood();
    Texture *wood = Current();
    const std::string before = wood->Text(0);
    Type("#declare Wood = texture { pigment { rgb 0.25 } }");
    QTRY_COMPARE_WITH_TIMEOUT(Panel().Note(), std::string("Applied."), 5000);
    EXPECT_NE(wood->Text(0).find("0.250"), std::string::npos);
    // The text stays as typed while the user is in it.
    EXPECT_EQ(std::string(window->TextPanel()->Text()), "#declare Wood = texture { pigment { rgb 0.25 } }");
    QTest::keyClick(Edit(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(Edit(), " // with a comment, then a finish");
    Edit()->insertPlainText("\n#declare Wood = texture { pigment { rgb 0.75 } finish { phong 1 } }");
    QTRY_VERIFY_WITH_TIMEOUT(wood->Text(0).find("phong 1.000") != std::string::npos, 5000);
    EXPECT_EQ(app->Session()->UndoCount(), 1u);
    Choose("Undo Texture text");
    EXPECT_EQ(wood->Text(0), before);
}

TEST_F(TextInOutTest, TypedTextIsKeptForItsTextureWhenAnotherIsSelected)
{
    StartOnWood();
    Texture *wood = Current();
    const std::string typed = "#declare Wood = texture { pigment { rgb <1, 0 } }\n";  // no good yet
    Type(typed);
    Click(Row("Gold"));
    EXPECT_STREQ(Current()->name, "Gold");
    EXPECT_FALSE(Panel().HasTypedText());
    EXPECT_EQ(std::string(window->TextPanel()->Text()).rfind("#declare Gold = \n", 0), 0u);

    Click(Row("Wood"));
    EXPECT_EQ(std::string(window->TextPanel()->Text()), typed);
    EXPECT_TRUE(Panel().HasTypedText());
    EXPECT_NE(Panel().Note().find("not applied"), std::string::npos);
    Type("#declare Wood = texture { pigment { rgb <1, 0, 0> } }\n");
    ApplyByKeys();
    EXPECT_NE(wood->Text(0).find("rgb <1.000, 0.000, 0.000>"), std::string::npos);
}

TEST_F(TextInOutTest, QuitAsksBeforeTypedTextIsLost)
{
    StartOnWood();
    Type("#declare Wood = texture { pigment { rgb <1, 0 } }\n");
    Click(Row("Gold"));
    Type("#declare Gold = texture {");
    answer = 0;  // Don't quit
    EXPECT_FALSE(window->QuitRequested());
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "Text not applied");
    EXPECT_EQ(alerts[0].text, "The text typed for Gold and 1 other texture is not applied. It is lost when Kelvane quits.");
    EXPECT_EQ(alerts[0].escapeButton, 0);
    EXPECT_TRUE(Panel().HasTypedText());
    answer = 1;
    EXPECT_TRUE(window->QuitRequested());
    DrainAll();
}
