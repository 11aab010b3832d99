/*
 * Carries out the toolkit's window operations on a top-level Qt widget, converting between float
 * rectangles and pixel geometry. Views are added, removed and searched through View's static
 * helpers, and after a size change FollowResize moves them by the difference from laidOutSize_.
 * Closing goes in steps: closeEvent or RequestQuit posts kQuitRequested, MessageReceived puts the
 * question to QuitRequested, and Quit hides the window and leaves its deletion to the event loop.
 * Drops are put off in the same way, so their callbacks run outside Qt's drag handling.
 */
#include "kit/Window.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "kit/AppDefs.h"
#include "kit/Button.h"
#include "kit/Colors.h"
#include "kit/View.h"

namespace kit {

namespace {

// Each button is granted on its own: a kDocumentWindow with kNotResizable gets close and minimize
// but no maximize, and a kModalWindow gets close at most.
Qt::WindowFlags FlagsFor(WindowType type, uint32_t flags)
{
    Qt::WindowFlags result;
    switch (type) {
    case kModalWindow:
        result = Qt::Dialog;
        break;
    case kFloatingWindow:
        result = Qt::Tool;
        break;
    case kTitledWindow:
    case kDocumentWindow:
        result = Qt::Window;
        break;
    }
    // CustomizeWindowHint switches off Qt's default title bar hints, so the title, the menu and
    // every button must be asked for explicitly.
    result |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    if (!(flags & kNotClosable))
        result |= Qt::WindowCloseButtonHint;
    if (!(flags & kNotMinimizable) && type != kModalWindow)
        result |= Qt::WindowMinimizeButtonHint;
    if (!(flags & kNotZoomable) && !(flags & kNotResizable) && type != kModalWindow)
        result |= Qt::WindowMaximizeButtonHint;
    return result;
}

// A Rect length is one less than its pixel count: 639 gives 640 and -1 gives 0. Lengths below that
// also give 0, as a widget can't have a negative size.
int Pixels(float rectLength) { return std::max(0, int(std::lround(rectLength)) + 1); }

}  // namespace

Rect Window::ScreenArea()
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    return primary != nullptr ? FromQRect(primary->availableGeometry()) : Rect();
}

Rect Window::OnScreen(Rect frame)
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (primary == nullptr)
        return frame;
    const bool finite = std::isfinite(frame.left) && std::isfinite(frame.top) && std::isfinite(frame.right) &&
                        std::isfinite(frame.bottom);
    if (!finite || !frame.IsValid())
        frame = Rect(0, 0, 639, 479);
    // Far outside every screen a coordinate is no int; there the middle is
    // on no screen anyway.
    const auto coordinate = [](float value) { return int(std::clamp(value, -1e9f, 1e9f)); };
    const QScreen *screen = QGuiApplication::screenAt(
        QPoint(coordinate(frame.left + frame.Width() / 2), coordinate(frame.top + frame.Height() / 2)));
    const Rect area = FromQRect((screen != nullptr ? screen : primary)->availableGeometry());
    // The size is cut first so that area.right - width can't fall below area.left, which
    // std::clamp requires. With an area from 0 to 1919, a frame from 1800 to 2439 keeps its width
    // of 639 and moves to 1280..1919.
    const float width = std::min(frame.Width(), area.Width());
    const float height = std::min(frame.Height(), area.Height());
    const float left = std::clamp(frame.left, area.left, area.right - width);
    const float top = std::clamp(frame.top, area.top, area.bottom - height);
    return Rect(left, top, left + width, top + height);
}

Window::Window(Rect frame, const char *title, WindowType type, uint32_t flags)
    : QWidget(nullptr, FlagsFor(type, flags)),
      Handler(title),
      title_(title ? title : ""),
      type_(type),
      flags_(flags)
{
    setWindowTitle(QString::fromStdString(title_));
    if (type == kModalWindow)
        setWindowModality(Qt::ApplicationModal);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ToQColor(PanelBackgroundColor()));
    setPalette(palette);
    setAutoFillBackground(true);
    setGeometry(ToQRect(frame));
    // Pins minimum and maximum to the current size, so it has to follow setGeometry.
    if (flags & kNotResizable)
        setFixedSize(size());
    // Children added from now on are placed for this size; the first resize event then finds no
    // difference and leaves them where they are.
    laidOutSize_ = size();
}

Window::~Window()
{
    // The views die with this widget; let them see the window go first.
    QList<View *> children;
    // Only the topmost views are collected, as DetachTree covers each one's subtree. It can't wait
    // for QWidget's destructor, which deletes the children when the Window part of this object is
    // already gone.
    View::CollectChildViews(this, &children);
    for (View *child : children)
        View::DetachTree(child);
}

Rect Window::Frame() const { return FromQRect(geometry()); }

Rect Window::Bounds() const { return Rect(0, 0, width() - 1, height() - 1); }

void Window::MoveTo(float x, float y)
{
    // geometry() is the content area; move() would place the frame.
    setGeometry(QRect(QPoint(int(std::lround(x)), int(std::lround(y))), size()));
}

void Window::MoveBy(float dx, float dy)
{
    const Rect frame = Frame();
    MoveTo(frame.left + dx, frame.top + dy);
}

void Window::ResizeTo(float width, float height)
{
    const QSize size(Pixels(width), Pixels(height));
    // A fixed window has equal minimum and maximum sizes, so a plain resize() would have no
    // effect; setFixedSize moves both limits along.
    if (flags_ & kNotResizable)
        setFixedSize(size);
    else
        resize(size);
    // Qt holds back the resize event of a hidden window, so the children are placed here and their
    // frames are right as soon as this returns.
    View::FollowResize(this, &laidOutSize_);
}

void Window::ResizeBy(float dw, float dh)
{
    const Rect bounds = Bounds();
    ResizeTo(bounds.Width() + dw, bounds.Height() + dh);
}

void Window::SetSizeLimits(float minWidth, float maxWidth, float minHeight, float maxHeight)
{
    // New limits would replace the equal minimum and maximum that keep the window fixed.
    if (flags_ & kNotResizable)
        return;
    // Capping before Pixels keeps the rounding within int: a limit of 1e9, meant as none, becomes
    // 10000001 pixels.
    auto clamp = [](float length) { return std::min(Pixels(std::min(length, 1e7f)), QWIDGETSIZE_MAX); };
    setMinimumSize(clamp(minWidth), clamp(minHeight));
    setMaximumSize(clamp(maxWidth), clamp(maxHeight));
    // Qt may resize the window at once to meet the new limits, so the children have to follow.
    View::FollowResize(this, &laidOutSize_);
}

void Window::SetTitle(const char *title)
{
    title_ = title ? title : "";
    setWindowTitle(QString::fromStdString(title_));
}

void Window::AddChild(View *child) { View::Adopt(this, child); }

bool Window::RemoveChild(View *child)
{
    // Only direct children qualify. A view inside a plain Qt widget is counted by CountChildren
    // and found by ChildAt, yet is refused here.
    if (child == nullptr || child->parentWidget() != this)
        return false;
    View::Release(child);
    return true;
}

int32_t Window::CountChildren() const
{
    QList<View *> children;
    View::CollectChildViews(this, &children);
    return int32_t(children.size());
}

// The list is gathered anew on each call, so an index holds only until children are added or
// removed. One out of range gives null.
View *Window::ChildAt(int32_t index) const
{
    QList<View *> children;
    View::CollectChildViews(this, &children);
    return index >= 0 && index < children.size() ? children.at(index) : nullptr;
}

View *Window::FindView(const char *name) const { return View::FindViewIn(this, name); }

void Window::Show() { show(); }

void Window::Hide() { hide(); }

void Window::Activate(bool active)
{
    if (!active)
        return;
    raise();
    activateWindow();
}

bool Window::QuitRequested() { return true; }

void Window::Quit()
{
    hide();
    // Quit is normally reached from this window's own MessageReceived, so deleting at once would
    // destroy the object while its methods are still running.
    deleteLater();
}

status_t Window::PostMessage(const Message &message, Handler *target)
{
    return kit::PostMessage(target ? target : this, message);
}

status_t Window::PostMessage(uint32_t what, Handler *target) { return PostMessage(Message(what), target); }

void Window::SetDefaultButton(Button *button)
{
    // The QPointer reads as null once the former button has been deleted, so only a living one is
    // told to drop its default look.
    Button *old = defaultButton_;
    if (old == button)
        return;
    defaultButton_ = button;
    if (old) {
        old->wantsDefault_ = false;
        old->ShowAsDefault(false);
    }
    if (button) {
        button->wantsDefault_ = true;
        button->ShowAsDefault(true);
    }
}

Button *Window::DefaultButton() const { return defaultButton_; }

void Window::SetCancelButton(Button *button) { cancelButton_ = button; }

Button *Window::CancelButton() const { return cancelButton_; }

void Window::AcceptFileDrops(std::function<void(const std::vector<FileRef> &files)> dropped)
{
    filesDropped_ = std::move(dropped);
    // One Qt switch serves both kinds of drop: clearing one callback must leave drops on while the
    // other is set.
    setAcceptDrops(filesDropped_ || textDropped_);
}

void Window::AcceptTextDrops(std::function<void(const std::string &text)> dropped)
{
    textDropped_ = std::move(dropped);
    setAcceptDrops(filesDropped_ || textDropped_);
}

namespace {

// The regular files among the dropped URLs.
std::vector<FileRef> DroppedFiles(const QMimeData *data)
{
    std::vector<FileRef> files;
    if (data == nullptr || !data->hasUrls())
        return files;
    for (const QUrl &url : data->urls()) {
        const QFileInfo entry(url.toLocalFile());
        if (url.isLocalFile() && entry.isFile())
            files.push_back(FileRef{entry.absolutePath().toStdString(), entry.fileName().toStdString()});
    }
    return files;
}

// Dropped text; links to files are no text here.
bool HasText(const QMimeData *data) { return data != nullptr && data->hasText() && !data->hasUrls(); }

}  // namespace

void Window::dragEnterEvent(QDragEnterEvent *event)
{
    // These are the same tests as in dropEvent, so a drag is accepted here only if the drop would
    // have something to deliver.
    if ((filesDropped_ && !DroppedFiles(event->mimeData()).empty()) ||
        (textDropped_ && HasText(event->mimeData())))
        event->acceptProposedAction();
}

void Window::dropEvent(QDropEvent *event)
{
    // Handled once the drag is over: what they do may open a window.
    if (textDropped_ && HasText(event->mimeData())) {
        event->acceptProposedAction();
        // The text is copied into the call because the event and its data are gone by the time it
        // runs.
        PostCall(this, [this, text = event->mimeData()->text().toStdString()] { textDropped_(text); });
        return;
    }
    const std::vector<FileRef> files = DroppedFiles(event->mimeData());
    if (!filesDropped_ || files.empty())
        return;
    event->acceptProposedAction();
    PostCall(this, [this, files] { filesDropped_(files); });
}

void Window::MessageReceived(Message *message)
{
    if (message->what == kQuitRequested) {
        if (QuitRequested())
            Quit();
        return;
    }
    Handler::MessageReceived(message);
}

void Window::closeEvent(QCloseEvent *event)
{
    // The window decides in QuitRequested, later, whether it really goes.
    event->ignore();
    // RequestQuit itself doesn't look at this flag, so code can still ask a window without a close
    // box to quit.
    if (!(flags_ & kNotClosable))
        RequestQuit();
}

void Window::RequestQuit() { PostMessage(kQuitRequested); }

void Window::keyPressEvent(QKeyEvent *event)
{
    // Enter and Escape reach the window when no control took them: they
    // press the default and the cancel button, as in a dialog.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter arrives with KeypadModifier set; removing it makes that key count as
    // plain Enter, while Shift+Enter still presses nothing.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    Button *cancel = cancelButton_;
    // A disabled or invisible button doesn't swallow the key, which then goes on to QWidget.
    if (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier && cancel && cancel->IsEnabled() &&
        cancel->isVisible()) {
        event->accept();
        cancel->PushButton()->click();
        return;
    }
    Button *button = defaultButton_;
    if (enter && modifiers == Qt::NoModifier && button && button->IsEnabled() && button->isVisible()) {
        event->accept();
        button->PushButton()->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Window::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Catches sizes set by the user or the window system. After ResizeTo, laidOutSize_ already
    // matches and nothing moves twice.
    View::FollowResize(this, &laidOutSize_);
}

}  // namespace kit
