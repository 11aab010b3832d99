/*
 * Checks how a section editor swaps one type view at a time into its type box, and how its title
 * band looks. The fixture shows a small section that brings its own type box and registers
 * counting views at three indices. The tests then change the index and read back what the box
 * holds, how often a view was attached and which index is current. A view has to be registered
 * before it can be shown, and the section deletes the views still registered with it, so a test
 * deletes just the view it has replaced.
 */
#include "editors/SectionEditor.h"

#include <QPointer>

#include "EditorsFixture.h"
#include "kit/Fonts.h"
#include "kit/StringView.h"
#include "editors/PatternPanel.h"
#include "editors/FinishEditor.h"

using editors_support::EditorsTest;

namespace {

// Counts its attachments to a window, so a test can tell a view left in place from one taken out
// and put back.
class CountingTypeView : public PatternPanel {
public:
    CountingTypeView(const char *name, EditSession *session) : PatternPanel(kit::Rect(6, 37, 100, 100), name, session)
    {
    }
    void AttachedToWindow() override
    {
        PatternPanel::AttachedToWindow();
        attachments++;
    }
    int attachments = 0;
};

// A section that switches type views, like the pigment and normal editors.
class SwitchingSection : public SectionEditor {
public:
    SwitchingSection(kit::Rect frame, EditSession *session) : SectionEditor(frame, "Pigment", session)
    {
        typeBox = new kit::View(kit::Rect(6, 40, frame.Width() - 6, frame.Height() - 6), "type box", kit::kFollowAll);
        AddChild(typeBox);
    }
    void KindChosen(int32_t kind) override
    {
        requested.push_back(kind);
        SectionEditor::KindChosen(kind);
    }
    std::vector<int32_t> requested;
};

class SectionViewTest : public EditorsTest {
protected:
    void SetUp() override
    {
        EditorsTest::SetUp();
        section = Show(new SwitchingSection(editors_support::kDefaultArea, Session()));
        for (int32_t index : {0, 3, 31}) {
            views[index] = new CountingTypeView("type view", Session());
            EXPECT_EQ(section->RegisterTypeView(index, views[index]), 0);
        }
    }

    // The view typeBox shows, null when it is empty.
    kit::View *Shown() const
    {
        // A second child would mean the previous view was not removed. The check does not stop the
        // test, so the first child is still returned.
        EXPECT_LE(section->typeBox->CountChildren(), 1);
        return section->typeBox->CountChildren() ? section->typeBox->ChildAt(0) : nullptr;
    }

    SwitchingSection *section;
    CountingTypeView *views[32] = {};
};

TEST_F(SectionViewTest, ShowsOneRegisteredTypeViewAtATime)
{
    EXPECT_EQ(section->currentType, -1);
    EXPECT_EQ(section->RegisterTypeView(SectionEditor::kTypeViewCount, views[0]), -1);
    EXPECT_EQ(section->RegisterTypeView(-1, views[0]), -1);

    EXPECT_EQ(section->ChangeTypeView(3), 0);
    EXPECT_EQ(Shown(), views[3]);
    EXPECT_EQ(views[3]->attachments, 1);
    const kit::Rect box = section->typeBox->Bounds();
    // The view starts as (6, 37, 100, 100). Left and top stay, the right edge lands 6 short of the
    // box's width and the bottom at its full height.
    EXPECT_EQ(views[3]->Frame(), kit::Rect(6, 37, box.Width() - 12 + 6, box.Height() - 37 + 37));

    // The index shown already: neither removed nor added again.
    EXPECT_EQ(section->ChangeTypeView(3), 0);
    EXPECT_EQ(views[3]->attachments, 1);
    EXPECT_EQ(Shown(), views[3]);

    // Nothing registered there: the box empties and the index is kept.
    EXPECT_EQ(section->ChangeTypeView(5), 0);
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_EQ(section->currentType, 5);
    EXPECT_EQ(section->ChangeTypeView(31), 0);
    EXPECT_EQ(Shown(), views[31]);

    for (int32_t bad : {SectionEditor::kTypeViewCount, -1, 1000}) {
        EXPECT_EQ(section->ChangeTypeView(bad), -1);
        EXPECT_EQ(section->currentType, 31);
        EXPECT_EQ(Shown(), views[31]);
    }

    // Registering again replaces the entry.
    auto *replacement = new CountingTypeView("replacement", Session());
    EXPECT_EQ(section->RegisterTypeView(0, replacement), 0);
    section->ChangeTypeView(0);
    EXPECT_EQ(Shown(), replacement);
    // The section dropped this view when index 0 was registered again, and it was never put in the
    // box, so nothing else deletes it.
    delete views[0];
}

TEST_F(SectionViewTest, SectionsWithoutTypeBoxIgnoreKinds)
{
    auto *finish = Show(new FinishEditor(editors_support::kDefaultArea, app->Session()));
    // With no type box, a chosen kind must neither add a child nor move currentType from -1.
    const int children = finish->CountChildren();
    finish->KindChosen(3);
    finish->KindChosen(0);
    EXPECT_EQ(finish->currentType, -1);
    EXPECT_EQ(finish->ChangeTypeView(0), -1);
    EXPECT_EQ(finish->CountChildren(), children);
}

TEST_F(SectionViewTest, TypeViewsGoWithTheirSection)
{
    section->ChangeTypeView(3);
    // A QPointer turns null when its object is destroyed. One view sits in the box and the other
    // was never shown, so both ways of being deleted are covered.
    QPointer<CountingTypeView> shown = views[3], unshown = views[31];
    // One view may serve two kinds.
    section->RegisterTypeView(7, views[31]);
    // views[31] is now registered at 7 and at 31 and must still be deleted once.
    delete section;
    EXPECT_TRUE(shown.isNull());
    EXPECT_TRUE(unshown.isNull());
}

TEST_F(SectionViewTest, TitleBandIsGreyWithWhiteBoldText)
{
    kit::View *band = section->titleView;
    EXPECT_EQ(band->Frame(), kit::Rect(6, 6, section->Bounds().right - 6, 31));
    EXPECT_EQ(band->ViewColor(), (kit::RgbColor{176, 176, 176, 255}));
    auto *text = dynamic_cast<kit::StringView *>(band->FindView("title"));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->Text(), "Pigment");
    EXPECT_TRUE(text->font().bold());
    EXPECT_EQ(text->HighColor(), (kit::RgbColor{255, 255, 255, 255}));
    EXPECT_LE(text->Frame().bottom, band->Bounds().bottom);
    EXPECT_GE(text->Frame().Height() + 1, kit::LineHeight(text->font()));

    const QImage pixels = band->grab().toImage();
    EXPECT_EQ(QColor(pixels.pixel(2, 2)), QColor(176, 176, 176));
    // Smoothed glyph edges blend with the grey, so one purely white pixel is enough to prove that
    // the text is painted.
    bool white = false;
    for (int x = 0; x < pixels.width() && !white; x++)
        for (int y = 0; y < pixels.height() && !white; y++)
            white = QColor(pixels.pixel(x, y)) == QColor(255, 255, 255);
    EXPECT_TRUE(white);
}

}  // namespace
