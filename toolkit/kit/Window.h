#pragma once
// A top-level window holding views. Its frame is the content area in screen
// coordinates. Closing it by its close box asks it to quit (QuitRequested).

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kit/Handler.h"
#include "kit/Message.h"
#include "kit/Rect.h"

namespace kit {

class Button;
class View;

enum WindowType { kTitledWindow, kDocumentWindow, kModalWindow, kFloatingWindow };

enum : uint32_t {
    kNotResizable = 1u << 0,
    kNotClosable = 1u << 1,
    kNotZoomable = 1u << 2,
    kNotMinimizable = 1u << 3,
};

class Window : public QWidget, public Handler {
public:
    Window(Rect frame, const char *title, WindowType type, uint32_t flags = 0);
    // Detaches every view still in the window before they are deleted with it.
    ~Window() override;

    // `frame` moved, and made smaller where it must, to lie within the
    // available area of the screen that holds its middle (else the primary
    // screen): a frame saved under another screen layout, or damaged, opens
    // where it can be seen.
    static Rect OnScreen(Rect frame);
    // The available area of the primary screen (where a first window
    // opens); an invalid rectangle without a screen.
    static Rect ScreenArea();

    Rect Frame() const;   // content area, screen coordinates
    Rect Bounds() const;  // (0, 0, width, height)
    void MoveTo(float x, float y);
    void MoveBy(float dx, float dy);
    void ResizeTo(float width, float height);  // Rect widths: pixels - 1
    void ResizeBy(float dw, float dh);
    void SetSizeLimits(float minWidth, float maxWidth, float minHeight, float maxHeight);

    void SetTitle(const char *title);
    const char *Title() const { return title_.c_str(); }
    WindowType Type() const { return type_; }
    uint32_t Flags() const { return flags_; }

    void AddChild(View *child);
    bool RemoveChild(View *child);
    int32_t CountChildren() const;
    View *ChildAt(int32_t index) const;
    View *FindView(const char *name) const;

    void Show();
    void Hide();
    bool IsHidden() const { return isHidden(); }
    void Activate(bool active = true);
    bool IsActive() const { return isActiveWindow(); }

    // One thread runs every window: locking always succeeds.
    bool Lock() { return true; }
    void Unlock() {}

    virtual bool QuitRequested();  // true
    // Hides the window and deletes it once control is back in the event loop.
    virtual void Quit();
    // As the close box does: on the next turn of the event loop the window
    // is asked (QuitRequested) and quits if it agrees.
    void RequestQuit();

    status_t PostMessage(const Message &message, Handler *target = nullptr);  // null: this window
    status_t PostMessage(uint32_t what, Handler *target = nullptr);

    // The button that Enter presses anywhere in the window (null: none).
    void SetDefaultButton(Button *button);
    Button *DefaultButton() const;
    // The button that Escape presses anywhere in the window (null: none).
    void SetCancelButton(Button *button);
    Button *CancelButton() const;

    void MessageReceived(Message *message) override;  // kQuitRequested

    // Files dropped on the window are handed to `dropped` once the drop is
    // over, on the next turn of the event loop (folders are not taken).
    // Null refuses drops of files.
    void AcceptFileDrops(std::function<void(const std::vector<FileRef> &files)> dropped);
    // Text dropped on the window (what holds no file) likewise.
    void AcceptTextDrops(std::function<void(const std::string &text)> dropped);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::string title_;
    WindowType type_;
    uint32_t flags_;
    QPointer<Button> defaultButton_;  // cleared when the button dies
    QPointer<Button> cancelButton_;
    QSize laidOutSize_;
    std::function<void(const std::vector<FileRef> &)> filesDropped_;  // null: drops of files are refused
    std::function<void(const std::string &)> textDropped_;            // null: drops of text are refused
};

}  // namespace kit
