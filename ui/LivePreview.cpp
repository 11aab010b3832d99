#include "ui/LivePreview.h"

#include <utility>

#include "edit/Edit.h"
#include "edit/EditSession.h"

LivePreview::LivePreview(EditSession *session, std::function<void()> render, std::function<void()> clear)
    : session_(session), render_(std::move(render)), clear_(std::move(clear))
{
    session_->AddObserver(this);
}

LivePreview::~LivePreview() { session_->RemoveObserver(this); }

void LivePreview::SessionChanged(const EditChange &change)
{
    const Texture *current = session_->Current();
    if (current == nullptr) {
        if (change.what & Edit::kCurrent)
            clear_();
        return;
    }
    // A name is not in what POV-Ray renders; another texture's fields are
    // not on show.
    if ((change.what & Edit::kCurrent) || ((change.what & Edit::kContent) && change.texture == current))
        render_();
}
