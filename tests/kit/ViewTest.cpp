// Views: resizing modes and the attach / detach protocol.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kit/View.h"
#include "kit/Window.h"

using kit::Rect;
using kit::View;

namespace {

// Turns a rect into text so that a failed comparison prints its coordinates. The casts cut off
// fractions, so 91.5 and 91 give the same text.
std::string Describe(const Rect &r)
{
    return "(" + std::to_string(int(r.left)) + ", " + std::to_string(int(r.top)) + ", " +
           std::to_string(int(r.right)) + ", " + std::to_string(int(r.bottom)) + ")";
}

struct ModeCase {
    const char *name;
    uint32_t mode;
    Rect expected;  // after the parent grew by (50, 30)
};

TEST(ViewResizing, ChildrenFollowTheirModeWhenTheParentGrows)
{
    // Parent 200 x 100 pixels; every child starts at (50, 20), 20 x 20.
    const ModeCase cases[] = {
        {"left top", kit::kFollowLeft | kit::kFollowTop, Rect(50, 20, 69, 39)},
        {"none", kit::kFollowNone, Rect(50, 20, 69, 39)},
        {"right bottom", kit::kFollowRight | kit::kFollowBottom, Rect(100, 50, 119, 69)},
        {"left-right top-bottom", kit::kFollowLeftRight | kit::kFollowTopBottom, Rect(50, 20, 119, 69)},
        {"all", kit::kFollowAll, Rect(50, 20, 119, 69)},
        {"right top", kit::kFollowRight | kit::kFollowTop, Rect(100, 20, 119, 39)},
        // Centres keep their proportion: x 60 of 200 -> 75 of 250, y 30 of 100 -> 39 of 130.
        {"centres", kit::kFollowHCenter | kit::kFollowVCenter, Rect(65, 29, 84, 48)},
        {"left-right v-centre", kit::kFollowLeftRight | kit::kFollowVCenter, Rect(50, 29, 119, 48)},
    };
    View parent(Rect(0, 0, 199, 99), "parent");
    // Filled in the order of the cases, so children[i] belongs to cases[i] in the check after the
    // resize.
    std::vector<View *> children;
    for (const ModeCase &c : cases) {
        auto *child = new View(Rect(50, 20, 69, 39), c.name, c.mode);
        parent.AddChild(child);
        children.push_back(child);
    }

    // An edge that follows right or bottom moves by the growth: "right bottom" goes from x 50 to
    // 100 and from y 20 to 50 at the same size. Following both sides moves just the far edge, 69
    // to 119. A centred child shifts with its centre, 60 to 75, so its left edge goes from 50 to
    // 65.
    parent.ResizeBy(50, 30);

    EXPECT_EQ(Describe(parent.Bounds()), Describe(Rect(0, 0, 249, 129)));
    for (size_t i = 0; i < children.size(); ++i)
        EXPECT_EQ(Describe(children[i]->Frame()), Describe(cases[i].expected)) << cases[i].name;

    // Shrinking back restores every frame.
    parent.ResizeBy(-50, -30);
    for (const View *child : children)
        EXPECT_EQ(Describe(child->Frame()), Describe(Rect(50, 20, 69, 39))) << child->Name();
}

TEST(ViewResizing, ResizeReachesGrandchildrenAndWindowChildren)
{
    kit::Window window(Rect(100, 100, 299, 199), "resize", kit::kDocumentWindow);
    auto *back = new View(window.Bounds(), "back", kit::kFollowAll);
    auto *inner = new View(Rect(10, 10, 189, 89), "inner", kit::kFollowAll);
    auto *corner = new View(Rect(160, 60, 169, 69), "corner", kit::kFollowRight | kit::kFollowBottom);
    inner->AddChild(corner);
    back->AddChild(inner);
    window.AddChild(back);

    // The growth has to pass down two levels below the window. Frames are relative to the parent:
    // inner keeps its left edge at 10 and its right edge moves from 189 to 239, and corner then
    // shifts by inner's growth, from (160, 60) to (210, 90).
    window.ResizeBy(50, 30);

    EXPECT_EQ(Describe(back->Frame()), Describe(Rect(0, 0, 249, 129)));
    EXPECT_EQ(Describe(inner->Frame()), Describe(Rect(10, 10, 239, 119)));
    EXPECT_EQ(Describe(corner->Frame()), Describe(Rect(210, 90, 219, 99)));
}

TEST(ViewGeometry, RectsMapToInclusivePixels)
{
    // Both edges count as pixels, so 88 to 113 is a height of 25 but covers 26 pixels. The width
    // of 84.5 is expected to come out as 85, which covers 86 pixels.
    View view(Rect(7, 88, 91.5, 113), "button frame");
    EXPECT_EQ(view.geometry(), QRect(7, 88, 86, 26));
    EXPECT_EQ(Describe(view.Bounds()), Describe(Rect(0, 0, 85, 25)));
    view.ResizeTo(180, 100);
    EXPECT_EQ(view.size(), QSize(181, 101));
}

// Logs the hooks as "<name><sign>": + attached, * all attached,
// - detached, ~ all detached.
class LoggingView : public View {
public:
    LoggingView(const char *name, std::vector<std::string> *log) : View(Rect(0, 0, 9, 9), name), log_(log) {}
    void AttachedToWindow() override
    {
        log_->push_back(std::string(Name()) + "+");
        sawWindow = Window() != nullptr;
        // Adds a child from inside the hook, while the parent is still being attached. The pointer
        // is cleared afterwards so that a later attach does not add the same view again.
        if (adoptOnAttach) {
            AddChild(adoptOnAttach);
            adoptOnAttach = nullptr;
        }
    }
    void AllAttached() override { log_->push_back(std::string(Name()) + "*"); }
    void DetachedFromWindow() override
    {
        log_->push_back(std::string(Name()) + "-");
        sawWindow = Window() != nullptr;
    }
    void AllDetached() override { log_->push_back(std::string(Name()) + "~"); }

    // Written by both the attach and the detach hook, so it tells about the latest of the two:
    // after a removal it says whether the window could still be reached while detaching.
    bool sawWindow = false;
    View *adoptOnAttach = nullptr;

private:
    // Not owned. The hooks also run while a window is being destroyed, so the log must outlive the
    // window; the tests declare it first for that reason.
    std::vector<std::string> *log_;
};

using Log = std::vector<std::string>;

TEST(ViewAttach, SubtreeAttachesParentsFirstAndAllAttachedBottomUp)
{
    Log log;
    kit::Window window(Rect(100, 100, 299, 199), "attach", kit::kTitledWindow);
    auto *a = new LoggingView("A", &log);
    auto *b = new LoggingView("B", &log);
    auto *c = new LoggingView("C", &log);
    auto *d = new LoggingView("D", &log);
    b->AddChild(c);
    a->AddChild(b);
    a->AddChild(d);
    EXPECT_TRUE(log.empty()) << "nothing attaches outside a window";
    EXPECT_EQ(c->Window(), nullptr);

    window.AddChild(a);
    // Each view reports itself, then its children's whole subtrees, then that all are attached. C
    // has no children, so C* follows C+ at once; D starts only after B's subtree is finished, and
    // A* closes the list.
    EXPECT_EQ(log, (Log{"A+", "B+", "C+", "C*", "B*", "D+", "D*", "A*"}));
    EXPECT_TRUE(c->sawWindow);
    EXPECT_EQ(c->Window(), &window);
    EXPECT_EQ(window.FindView("C"), c);
    EXPECT_EQ(a->CountChildren(), 2);

    // A subtree added to an attached view attaches at once.
    log.clear();
    auto *e = new LoggingView("E", &log);
    e->AddChild(new LoggingView("F", &log));
    d->AddChild(e);
    EXPECT_EQ(log, (Log{"E+", "F+", "F*", "E*"}));

    // Removing detaches the whole subtree, still seeing the window, and
    // leaves it alive without a window.
    log.clear();
    EXPECT_TRUE(window.RemoveChild(a));
    // Same walk as for attaching, parents first and the closing hook bottom-up. E and F were added
    // under D in the meantime, so they show up between D- and D~.
    EXPECT_EQ(log, (Log{"A-", "B-", "C-", "C~", "B~", "D-", "E-", "F-", "F~", "E~", "D~", "A~"}));
    EXPECT_TRUE(c->sawWindow);
    EXPECT_EQ(a->Window(), nullptr);
    EXPECT_EQ(c->Window(), nullptr);
    EXPECT_EQ(window.CountChildren(), 0);
    // The view is no longer a child of the window, so a second removal is refused rather than
    // repeated.
    EXPECT_FALSE(window.RemoveChild(a));

    // Added again, it attaches again, once.
    log.clear();
    window.AddChild(a);
    EXPECT_EQ(std::count(log.begin(), log.end(), "A+"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "F+"), 1);
    // Six views, A to F, with one "+" and one "*" each.
    EXPECT_EQ(log.size(), 12u);

    log.clear();
    EXPECT_TRUE(d->RemoveChild(e));
    EXPECT_EQ(log, (Log{"E-", "F-", "F~", "E~"}));
    EXPECT_FALSE(d->RemoveChild(e));
    // After its removal no parent holds the view any more, so the test has to delete it itself.
    delete e;
}

TEST(ViewAttach, ChildAddedDuringAttachIsAttachedOnce)
{
    Log log;
    kit::Window window(Rect(100, 100, 299, 199), "attach", kit::kTitledWindow);
    auto *a = new LoggingView("A", &log);
    // N joins A's children during A's own hook, where it could be attached both by AddChild and by
    // the walk that goes on to A's children. One N+ before A* shows that just one of them does it.
    a->adoptOnAttach = new LoggingView("N", &log);
    window.AddChild(a);
    EXPECT_EQ(log, (Log{"A+", "N+", "N*", "A*"}));
}

TEST(ViewAttach, DestroyedWindowDetachesItsViews)
{
    Log log;
    auto window = std::make_unique<kit::Window>(Rect(100, 100, 299, 199), "attach", kit::kTitledWindow);
    auto *a = new LoggingView("A", &log);
    a->AddChild(new LoggingView("B", &log));
    window->AddChild(a);
    log.clear();
    // The logging overrides can run only while the views are still complete objects, so the window
    // has to detach its views before they are destroyed.
    window.reset();
    EXPECT_EQ(log, (Log{"A-", "B-", "B~", "A~"}));
}

TEST(ViewAttach, MovingAViewBetweenParentsDetachesItFromTheOldOne)
{
    Log log;
    kit::Window window(Rect(100, 100, 299, 199), "attach", kit::kTitledWindow);
    auto *first = new View(Rect(0, 0, 49, 49), "first");
    auto *second = new View(Rect(50, 0, 99, 49), "second");
    window.AddChild(first);
    window.AddChild(second);
    auto *moved = new LoggingView("M", &log);
    first->AddChild(moved);
    // Added to the second parent without being removed from the first. Both parents are in the
    // same window, yet the full detach and attach sequence is expected, and the old parent must
    // drop the view from its children.
    second->AddChild(moved);
    EXPECT_EQ(log, (Log{"M+", "M*", "M-", "M~", "M+", "M*"}));
    EXPECT_EQ(moved->Parent(), second);
    EXPECT_EQ(first->CountChildren(), 0);
}

}  // namespace
