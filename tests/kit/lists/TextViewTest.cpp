// The text view: setting and inserting text, wrapping beyond the visible
// width, and the scroll view around it.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

#include "ListsTestSupport.h"
#include "kit/ScrollView.h"
#include "kit/TextView.h"

using kit::Rect;
using kit::TextView;

namespace {

// Counts visual lines after wrapping, not newline-separated ones. The count comes from the first
// block's layout, which is filled in only once the document has been laid out.
int LinesOfFirstParagraph(TextView &view)
{
    QTextDocument *document = view.TextEdit()->document();
    document->documentLayout()->documentSize();  // lays the text out
    return document->firstBlock().layout()->lineCount();
}

TEST(TextView, InsertAppendsAtTheCaretAfterSetText)
{
    TextView view(Rect(0, 0, 199, 99), "text view", Rect(2, 2, 197, 97));
    view.SetText("old text");
    // Emptying the view puts the caret back at the start, so the pieces below must join up with
    // nothing of "old text" left.
    view.SetText("");
    for (const char *piece : {"#declare ", "Marble", " = \n", "texture {\n\tpigment { rgb 1 }\n}\n"})
        view.Insert(piece);
    EXPECT_STREQ(view.Text(), "#declare Marble = \ntexture {\n\tpigment { rgb 1 }\n}\n");
    // With non-empty text the caret has to end up behind it, or the insert would give "ba".
    view.SetText("a");
    view.Insert("b");
    EXPECT_STREQ(view.Text(), "ab");

    // The inserts above worked although the view was not editable; the flag does not block changes
    // made from code.
    EXPECT_FALSE(view.IsEditable());
    view.MakeEditable(true);
    EXPECT_TRUE(view.IsEditable());
}

TEST(TextView, LinesWrapAtTheTextRectWidthEvenBeyondTheView)
{
    // 100 pixels visible, lines wrap 300 pixels further on.
    TextView view(Rect(0, 0, 99, 99), "text view", Rect(2, 2, 399, 99));
    const QFontMetrics metrics(view.TextEdit()->font());
    QString line;
    // Stops within one word of 300 pixels, so a single copy overflows the 100 visible pixels but
    // fits the text rect (2 to 399), while two copies need exactly one break.
    while (metrics.horizontalAdvance(line + "word ") < 300)
        line += "word ";
    view.SetText(line.toUtf8().constData());
    EXPECT_EQ(LinesOfFirstParagraph(view), 1) << "wider than the view, narrower than the text rect";
    view.SetText((line + line).toUtf8().constData());
    EXPECT_EQ(LinesOfFirstParagraph(view), 2);
    view.SetWordWrap(false);
    EXPECT_FALSE(view.DoesWordWrap());
    EXPECT_EQ(LinesOfFirstParagraph(view), 1);
}

TEST(ScrollView, TakesTheTextViewsPlaceAndAddsItsBars)
{
    lists_test::RecordingWindow window;
    auto *text = new TextView(Rect(180, 30, 379, 279), "text view", Rect(2, 2, 499, 249),
                              kit::kFollowRight | kit::kFollowTopBottom);
    auto *scroller = new kit::ScrollView("scroller", text, kit::kFollowRight | kit::kFollowTopBottom, 0, true, true,
                                         kit::kFancyBorder);
    window.AddChild(scroller);
    // The frame grows by 2 on each side for the border and by 14 at right and bottom for the bars:
    // 180, 30, 379, 279 becomes 178, 28, 395, 295.
    EXPECT_EQ(scroller->Frame(), Rect(178, 28, 379 + 2 + 14, 279 + 2 + 14));
    // Now relative to the scroll view: 199 and 249 are the old right minus left and bottom minus
    // top.
    EXPECT_EQ(text->Frame(), Rect(2, 2, 2 + 199 + 14, 2 + 249 + 14)) << "the bars are drawn inside the text view";
    EXPECT_EQ(text->ResizingMode(), kit::kFollowRight | kit::kFollowTopBottom);
    ASSERT_NE(scroller->ScrollBar(Qt::Horizontal), nullptr);
    ASSERT_NE(scroller->ScrollBar(Qt::Vertical), nullptr);

    window.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    std::string many;
    for (int i = 0; i < 100; ++i)
        many += "line\n";
    text->SetText("");
    text->Insert(many.c_str());
    // The second insert starts from a caret far below the visible part, and even so the view must
    // not scroll.
    text->Insert(many.c_str());
    EXPECT_GT(scroller->ScrollBar(Qt::Vertical)->maximum(), 0);
    EXPECT_EQ(scroller->ScrollBar(Qt::Vertical)->value(), 0) << "the text is shown from its start";
    EXPECT_TRUE(scroller->ScrollBar(Qt::Horizontal)->isVisible());

    // Both were made with kFollowTopBottom, so the 40 pixels pass from window to scroll view to
    // text view.
    window.ResizeBy(0, 40);
    EXPECT_EQ(scroller->Frame().bottom, 279 + 2 + 14 + 40);
    EXPECT_EQ(text->Frame().bottom, 2 + 249 + 14 + 40);
}

}  // namespace
