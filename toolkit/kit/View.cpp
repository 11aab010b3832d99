/*
 * Builds a tree of views on top of QWidget: placement, layout, attachment to a window, painting
 * and mouse input. A resize goes through resizeEvent to FollowResize, which moves the direct child
 * views, and their own resize events carry it further down. Views and windows both add and remove
 * children through Adopt and Release, which run the attach and detach hooks over the subtree. Rect
 * edges are inclusive, so a Rect width is one less than its pixel count, and the conversions here
 * add or subtract that one.
 */
#include "kit/View.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "kit/Fonts.h"
#include "kit/Window.h"

namespace kit {

QRect ToQRect(const Rect &rect)
{
    // Round the edges, not the size, so that frames sharing an edge stay
    // adjacent.
    const int left = int(std::lround(rect.left));
    const int top = int(std::lround(rect.top));
    const int right = int(std::lround(rect.right));
    const int bottom = int(std::lround(rect.bottom));
    // Both edge pixels belong to the rectangle: edges 0 and 99 give 100 pixels. Edges that cross
    // are held at zero size.
    return QRect(left, top, std::max(0, right - left + 1), std::max(0, bottom - top + 1));
}

Rect FromQRect(const QRect &rect)
{
    return Rect(rect.x(), rect.y(), rect.x() + rect.width() - 1, rect.y() + rect.height() - 1);
}

Qt::Alignment ToQtAlignment(Alignment alignment)
{
    switch (alignment) {
    case kAlignCenter:
        return Qt::AlignHCenter;
    case kAlignRight:
        return Qt::AlignRight;
    case kAlignLeft:
        break;
    }
    return Qt::AlignLeft;
}

namespace {

kit::Window *WindowOf(const QWidget *widget)
{
    for (const QWidget *w = widget; w != nullptr; w = w->parentWidget()) {
        if (auto *window = dynamic_cast<const kit::Window *>(w))
            return const_cast<kit::Window *>(window);
    }
    return nullptr;
}

uint32_t MouseButtons(Qt::MouseButtons buttons)
{
    uint32_t result = 0;
    if (buttons & Qt::LeftButton)
        result |= kPrimaryMouseButton;
    if (buttons & Qt::RightButton)
        result |= kSecondaryMouseButton;
    if (buttons & Qt::MiddleButton)
        result |= kTertiaryMouseButton;
    return result;
}

Point ToPoint(const QPointF &p) { return Point{float(p.x()), float(p.y())}; }

// One axis of a resizing rule: the new start and length of a child whose
// parent's length changed from oldParent to newParent.
void Follow(uint32_t rule, uint32_t trailing, uint32_t both, uint32_t center, int oldParent,
            int newParent, int *start, int *length)
{
    // The rule is compared whole because the mode for both edges contains the bits of each single
    // one (0x01 | 0x02 = 0x03). When the parent goes from 200 to 300, a trailing child moves from
    // 150 to 250 and a stretched one grows from 180 to 280. A leading rule matches no branch and
    // changes nothing.
    const int delta = newParent - oldParent;
    if (rule == trailing) {
        *start += delta;
    } else if (rule == both) {
        *length = std::max(0, *length + delta);
    } else if (rule == center && oldParent > 0) {
        // Keeps the child's middle at the same fraction of the parent. With start 80, length 40
        // and a parent going from 200 to 300, the middle moves from 100 to 150 and the start
        // becomes 130. The test above avoids dividing by zero.
        const double middle = (*start + *length / 2.0) * newParent / oldParent;
        *start = int(std::lround(middle - *length / 2.0));
    }
}

}  // namespace

View::View(Rect frame, const char *name, uint32_t resizingMode, uint32_t flags)
    : QWidget(nullptr),
      Handler(name),
      resizingMode_(resizingMode),
      flags_(flags),
      viewColor_(PanelBackgroundColor()),
      lowColor_(PanelBackgroundColor())
{
    setObjectName(QString::fromStdString(HandlerName()));
    setMouseTracking(true);
    setAutoFillBackground(false);
    setGeometry(ToQRect(frame));
    laidOutSize_ = size();
}

View::~View() = default;

Rect View::Frame() const { return FromQRect(geometry()); }

Rect View::Bounds() const { return Rect(0, 0, width() - 1, height() - 1); }

void View::MoveTo(float x, float y)
{
    SetGeometryNow(this, QRect(QPoint(int(std::lround(x)), int(std::lround(y))), size()));
}

void View::MoveBy(float dx, float dy)
{
    const Rect frame = Frame();
    MoveTo(frame.left + dx, frame.top + dy);
}

void View::ResizeTo(float width, float height)
{
    // A Rect width of 99 means 100 pixels; -1 or less gives an empty view.
    const QSize size(std::max(0, int(std::lround(width)) + 1), std::max(0, int(std::lround(height)) + 1));
    SetGeometryNow(this, QRect(pos(), size));
}

void View::ResizeBy(float dw, float dh)
{
    const Rect bounds = Bounds();
    ResizeTo(bounds.Width() + dw, bounds.Height() + dh);
}

void View::GetPreferredSize(float *width, float *height)
{
    // The current size is the default preference, so ResizeToPreferred has no effect unless a
    // subclass overrides this. Either pointer may be null.
    const Rect bounds = Bounds();
    if (width)
        *width = bounds.Width();
    if (height)
        *height = bounds.Height();
}

void View::ResizeToPreferred()
{
    float width = 0;
    float height = 0;
    GetPreferredSize(&width, &height);
    ResizeTo(width, height);
}

void View::GrowToPreferredHeight()
{
    float width = 0;
    float height = 0;
    GetPreferredSize(&width, &height);
    const Rect bounds = Bounds();
    if (height > bounds.Height())
        ResizeTo(bounds.Width(), height);
}

void View::SetGeometryNow(QWidget *widget, const QRect &geometry)
{
    const QSize oldSize = widget->size();
    widget->setGeometry(geometry);
    // Qt sends the resize event at once to a visible widget but holds it back for a hidden one, so
    // it is sent by hand here. When Qt's own event arrives on showing, View::resizeEvent finds the
    // size already laid out and returns.
    if (!widget->isVisible() && oldSize != geometry.size()) {
        QResizeEvent event(geometry.size(), oldSize);
        QCoreApplication::sendEvent(widget, &event);
    }
}

void View::FollowResize(QWidget *widget, QSize *laidOutSize)
{
    // The change is measured from the size the children were last placed for, so repeated calls
    // for one resize move them only once. The new size is stored before any child moves, so a
    // nested call starts from it.
    const QSize oldSize = *laidOutSize;
    const QSize newSize = widget->size();
    if (oldSize == newSize)
        return;
    *laidOutSize = newSize;
    const QObjectList children = widget->children();
    for (QObject *object : children) {
        auto *child = dynamic_cast<View *>(object);
        if (child == nullptr)
            continue;
        const uint32_t mode = child->resizingMode_;
        QRect g = child->geometry();
        int x = g.x(), y = g.y(), w = g.width(), h = g.height();
        Follow(mode & 0x0F, kFollowRight, kFollowLeftRight, kFollowHCenter, oldSize.width(), newSize.width(),
               &x, &w);
        Follow(mode & 0xF0, kFollowBottom, kFollowTopBottom, kFollowVCenter, oldSize.height(),
               newSize.height(), &y, &h);
        const QRect next(x, y, w, h);
        if (next != g)
            SetGeometryNow(child, next);
    }
}

void View::resizeEvent(QResizeEvent *)
{
    // Also keeps FrameResized from running again for a size already handled. The children are
    // placed before that hook, so it sees them at their new frames.
    if (size() == laidOutSize_)
        return;
    FollowResize(this, &laidOutSize_);
    FrameResized(width() - 1, height() - 1);
}

void View::FrameResized(float, float) {}

void View::CollectChildViews(const QWidget *widget, QList<View *> *out)
{
    for (QObject *object : widget->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        // A dialog parented to this widget is a window of its own, and its views are not children
        // here.
        if (child == nullptr || child->isWindow())
            continue;
        if (auto *view = dynamic_cast<View *>(child))
            out->append(view);
        else
            CollectChildViews(child, out);
    }
}

View *View::FindViewIn(const QWidget *widget, const char *name)
{
    if (name == nullptr)
        return nullptr;
    QList<View *> children;
    CollectChildViews(widget, &children);
    for (View *child : children) {
        // The search is depth first, a child's subtree before its next sibling, so among duplicate
        // names the first in that order wins.
        if (child->HandlerName() == name)
            return child;
        if (View *found = FindViewIn(child, name))
            return found;
    }
    return nullptr;
}

void View::Adopt(QWidget *parent, View *child)
{
    if (child == nullptr || child == parent)
        return;
    if (child->parentWidget() != nullptr)
        Release(child);
    // setParent moves the widget to (0, 0) and hides it, so its geometry is put back and it is
    // shown again, unless Hide() was called on it.
    const QRect geometry = child->geometry();
    child->setParent(parent);
    child->setGeometry(geometry);
    if (!child->hidden_)
        child->show();
    if (WindowOf(parent) != nullptr)
        AttachTree(child);
}

void View::Release(View *child)
{
    // The hooks run while the child still has its parent, so they can still reach the window.
    // Plain hide() leaves hidden_ as it was, and a later Adopt therefore shows the view again.
    DetachTree(child);
    child->hide();
    child->setParent(nullptr);
}

void View::AttachTree(View *view)
{
    // Stops the hooks from running twice for one attachment. The flag is set before the hook, so
    // IsAttached() is already true inside it.
    if (view->attached_)
        return;
    view->attached_ = true;
    view->AttachedToWindow();
    // AttachedToWindow may add or remove children; those added are attached
    // by AddChild already.
    QList<View *> children;
    CollectChildViews(view, &children);
    // A hook may delete or remove a sibling still in this list: the QPointer turns null for a
    // deleted one, and a removed one has no parent widget.
    for (const QPointer<View> &child : QList<QPointer<View>>(children.begin(), children.end())) {
        if (child && child->parentWidget() != nullptr)
            AttachTree(child);
    }
    view->AllAttached();
}

void View::DetachTree(View *view)
{
    // A child that a hook removed meanwhile was already detached by Release, and this test makes
    // the second visit do nothing. IsAttached() is already false inside DetachedFromWindow.
    if (!view->attached_)
        return;
    view->attached_ = false;
    view->DetachedFromWindow();
    QList<View *> children;
    CollectChildViews(view, &children);
    for (const QPointer<View> &child : QList<QPointer<View>>(children.begin(), children.end())) {
        if (child)
            DetachTree(child);
    }
    view->AllDetached();
}

void View::AddChild(View *child) { Adopt(this, child); }

bool View::RemoveChild(View *child)
{
    if (child == nullptr || child->Parent() != this)
        return false;
    Release(child);
    return true;
}

View *View::Parent() const
{
    for (QWidget *w = parentWidget(); w != nullptr; w = w->parentWidget()) {
        // The walk ends at the top-level widget, so a view placed straight into a window has no
        // parent view.
        if (w->isWindow())
            return nullptr;
        if (auto *view = dynamic_cast<View *>(w))
            return view;
    }
    return nullptr;
}

kit::Window *View::Window() const { return WindowOf(parentWidget()); }

int32_t View::CountChildren() const
{
    QList<View *> children;
    CollectChildViews(this, &children);
    return int32_t(children.size());
}

View *View::ChildAt(int32_t index) const
{
    QList<View *> children;
    CollectChildViews(this, &children);
    return index >= 0 && index < children.size() ? children.at(index) : nullptr;
}

View *View::FindView(const char *name) const { return FindViewIn(this, name); }

void View::AttachedToWindow() {}
void View::AllAttached() {}
void View::DetachedFromWindow() {}
void View::AllDetached() {}

void View::Draw(QPainter &, Rect) {}
void View::MouseDown(Point) {}
void View::MouseUp(Point) {}
void View::MouseMoved(Point) {}

void View::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (viewColor_.alpha != 0)
        painter.fillRect(event->rect(), ToQColor(viewColor_));
    painter.setPen(ToQColor(highColor_));
    painter.setFont(font());
    Draw(painter, FromQRect(event->rect()));
}

// Every view takes the clicks inside it; they do not reach its parent.
void View::mousePressEvent(QMouseEvent *event)
{
    // The position and buttons are stored before the hook runs, so GetMouse called inside
    // MouseDown reports this very press.
    mousePosition_ = event->position();
    mouseButtons_ = MouseButtons(event->buttons());
    event->accept();
    MouseDown(ToPoint(event->position()));
}

void View::mouseReleaseEvent(QMouseEvent *event)
{
    mousePosition_ = event->position();
    mouseButtons_ = MouseButtons(event->buttons());
    event->accept();
    MouseUp(ToPoint(event->position()));
}

void View::mouseMoveEvent(QMouseEvent *event)
{
    mousePosition_ = event->position();
    mouseButtons_ = MouseButtons(event->buttons());
    event->accept();
    MouseMoved(ToPoint(event->position()));
}

void View::GetMouse(Point *where, uint32_t *buttons) const
{
    // The last mouse event is what this view knows best; the cursor is the
    // fallback before any has arrived.
    const QPointF position = mousePosition_ ? *mousePosition_ : QPointF(mapFromGlobal(QCursor::pos()));
    if (where)
        *where = ToPoint(position);
    if (buttons)
        *buttons = mouseButtons_;
}

void View::SetViewColor(RgbColor color)
{
    viewColor_ = color;
    update();
}

void View::SetFont(const QFont &font)
{
    setFont(font);
    update();
}

float View::StringWidth(const char *text) const { return kit::StringWidth(font(), text); }

float View::LineHeight() const { return kit::LineHeight(font()); }

void View::Invalidate() { update(); }

void View::Invalidate(Rect rect) { update(ToQRect(rect)); }

Point View::ConvertToScreen(Point local) const { return ToPoint(mapToGlobal(QPointF(local.x, local.y))); }

Rect View::ConvertToScreen(Rect local) const
{
    const Point topLeft = ConvertToScreen(Point{local.left, local.top});
    return local.OffsetToCopy(topLeft.x, topLeft.y);
}

Point View::ConvertFromScreen(Point screen) const
{
    return ToPoint(mapFromGlobal(QPointF(screen.x, screen.y)));
}

bool View::IsHidden() const
{
    // Looks only at Hide() calls on this view and the views above it, not at Qt's visibility, so a
    // view in a window not yet shown does not count as hidden.
    if (hidden_)
        return true;
    const View *parent = Parent();
    return parent != nullptr && parent->IsHidden();
}

void View::Show()
{
    // Recorded even when there is no parent to show it in; Adopt reads it once the view gets one.
    hidden_ = false;
    // A view without parent would become a window of its own.
    if (parentWidget() != nullptr)
        show();
}

void View::Hide()
{
    hidden_ = true;
    hide();
}

void View::MakeFocus(bool focus)
{
    if (focus)
        setFocus(Qt::OtherFocusReason);
    else if (hasFocus())
        clearFocus();
}

}  // namespace kit
