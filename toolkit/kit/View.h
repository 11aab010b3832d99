#pragma once
// A view: a rectangle of a window that draws itself and holds child views.
// Every view is a QWidget placed at absolute coordinates; its resizing mode
// says how it follows when its parent changes size.

#include <QFont>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>

#include "kit/Colors.h"
#include "kit/Handler.h"
#include "kit/Rect.h"

class QPainter;

namespace kit {

class Window;

// Resizing modes: one horizontal and one vertical rule, or'ed together.
// No rule on an axis behaves as left (or top).
enum : uint32_t {
    kFollowNone = 0,
    kFollowLeft = 0x01,
    kFollowRight = 0x02,
    kFollowLeftRight = 0x03,
    kFollowHCenter = 0x04,
    kFollowTop = 0x10,
    kFollowBottom = 0x20,
    kFollowTopBottom = 0x30,
    kFollowVCenter = 0x40,
    kFollowAll = kFollowLeftRight | kFollowTopBottom,
};

// View flags. They are kept for the code that asks for them; drawing and
// events do not depend on them.
enum : uint32_t {
    kWillDraw = 1u << 0,
    kFrameEvents = 1u << 1,
    kNavigable = 1u << 2,
    kNavigableJump = 1u << 3,
    kPulseNeeded = 1u << 4,
};

enum : uint32_t {
    kPrimaryMouseButton = 1,
    kSecondaryMouseButton = 2,
    kTertiaryMouseButton = 4,
};

enum Alignment { kAlignLeft, kAlignCenter, kAlignRight };

enum BorderStyle { kFancyBorder, kPlainBorder, kNoBorder };

// The pixels a frame covers: edges are inclusive and rounded.
QRect ToQRect(const Rect &rect);
Rect FromQRect(const QRect &rect);
Qt::Alignment ToQtAlignment(Alignment alignment);  // horizontal only

class View : public QWidget, public Handler {
public:
    View(Rect frame, const char *name, uint32_t resizingMode = kFollowLeft | kFollowTop,
         uint32_t flags = kWillDraw);
    ~View() override;

    const char *Name() const { return HandlerName().c_str(); }

    Rect Frame() const;   // in the parent's coordinates
    Rect Bounds() const;  // (0, 0, width, height)
    void MoveTo(float x, float y);
    void MoveTo(Point where) { MoveTo(where.x, where.y); }
    void MoveBy(float dx, float dy);
    void ResizeTo(float width, float height);  // Rect widths: pixels - 1
    void ResizeBy(float dw, float dh);
    virtual void GetPreferredSize(float *width, float *height);
    virtual void ResizeToPreferred();

    uint32_t ResizingMode() const { return resizingMode_; }
    void SetResizingMode(uint32_t mode) { resizingMode_ = mode; }
    uint32_t Flags() const { return flags_; }
    void SetFlags(uint32_t flags) { flags_ = flags; }

    // Adds `child` at the end of the children (taking it from a former parent).
    // When this view is in a window, the child's subtree is attached.
    void AddChild(View *child);
    // Detaches the child's subtree, hides and unparents it; the caller owns it
    // then. False when `child` is not a child of this view.
    bool RemoveChild(View *child);
    View *Parent() const;
    kit::Window *Window() const;  // null while not in a window
    // Child views in order. Views placed inside plain Qt widgets of this view
    // count as its children too.
    int32_t CountChildren() const;
    View *ChildAt(int32_t index) const;
    View *FindView(const char *name) const;  // this subtree, this view excluded

    // Attaching runs AttachedToWindow top-down over a subtree, then AllAttached
    // bottom-up; detaching likewise with DetachedFromWindow and AllDetached.
    virtual void AttachedToWindow();
    virtual void AllAttached();
    virtual void DetachedFromWindow();
    virtual void AllDetached();
    bool IsAttached() const { return attached_; }

    // Called after the background has been filled with the view colour (unless
    // that colour is fully transparent). The painter's pen is the high colour
    // and its font the view's font.
    virtual void Draw(QPainter &painter, Rect updateRect);
    virtual void MouseDown(Point where);
    virtual void MouseUp(Point where);
    virtual void MouseMoved(Point where);  // with or without a button held
    virtual void FrameResized(float width, float height);
    void GetMouse(Point *where, uint32_t *buttons) const;

    void SetViewColor(RgbColor color);
    RgbColor ViewColor() const { return viewColor_; }
    void SetHighColor(RgbColor color) { highColor_ = color; }
    RgbColor HighColor() const { return highColor_; }
    void SetLowColor(RgbColor color) { lowColor_ = color; }
    RgbColor LowColor() const { return lowColor_; }
    virtual void SetFont(const QFont &font);
    float StringWidth(const char *text) const;
    float LineHeight() const;  // of the view's font

    void Invalidate();
    void Invalidate(Rect rect);
    Point ConvertToScreen(Point local) const;
    Rect ConvertToScreen(Rect local) const;
    Point ConvertFromScreen(Point screen) const;

    // Hidden by Hide(), or inside a hidden view.
    bool IsHidden() const;
    void Show();
    void Hide();
    virtual void MakeFocus(bool focus = true);
    bool IsFocus() const { return hasFocus(); }

protected:
    // Grows the height to the preferred one when the view is shorter, so
    // that text is not clipped.
    void GrowToPreferredHeight();

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class Window;

    // The views nearest below `widget`, looking through plain Qt widgets.
    static void CollectChildViews(const QWidget *widget, QList<View *> *out);
    static View *FindViewIn(const QWidget *widget, const char *name);
    static void Adopt(QWidget *parent, View *child);
    // Moves and resizes the direct child views of `widget` by their resizing
    // modes for the change from *laidOutSize to its current size.
    static void FollowResize(QWidget *widget, QSize *laidOutSize);
    static void Release(View *child);
    static void AttachTree(View *view);
    static void DetachTree(View *view);
    // Sets the geometry and delivers the resize at once, also when hidden
    // (Qt would hold it back until the widget is shown).
    static void SetGeometryNow(QWidget *widget, const QRect &geometry);

    uint32_t resizingMode_;
    uint32_t flags_;
    RgbColor viewColor_;
    RgbColor highColor_{0, 0, 0, 255};
    RgbColor lowColor_;
    bool hidden_ = false;
    bool attached_ = false;
    QSize laidOutSize_;  // the size the children were last placed for
    std::optional<QPointF> mousePosition_;
    uint32_t mouseButtons_ = 0;
};

}  // namespace kit
