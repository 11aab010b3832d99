#pragma once
// The preview's subscription to the edit session: after every change of what
// the preview shows (a field of the current texture, done, undone or redone,
// or another texture made current) it asks for a new render, and for an
// empty preview when no texture is current any more. Whether the render
// happens at once is the window's choice (Render > "Live preview").

#include <functional>

#include "edit/EditObserver.h"

class EditSession;

class LivePreview : public EditObserver {
public:
    // Subscribes to `session`, which outlives this object.
    LivePreview(EditSession *session, std::function<void()> render, std::function<void()> clear);
    ~LivePreview() override;
    LivePreview(const LivePreview &) = delete;
    LivePreview &operator=(const LivePreview &) = delete;

    void SessionChanged(const EditChange &change) override;

private:
    EditSession *session_;
    std::function<void()> render_;
    std::function<void()> clear_;
};
