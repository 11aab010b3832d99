/*
 * Keeps the editor registered with the session while it is watching, and shows the model again
 * when a reported change concerns it.
 */
#include "editors/SessionClient.h"

SessionClient::~SessionClient() { Watch(false); }

void SessionClient::Watch(bool watching)
{
    if (session_ == nullptr || watching == watching_)
        return;
    watching_ = watching;
    if (watching)
        session_->AddObserver(this);
    else
        session_->RemoveObserver(this);
}

void SessionClient::SessionChanged(const EditChange &change)
{
    // Set while Apply runs, so the editor's own step does not refresh its controls midway.
    if (applying_)
        return;
    if ((change.what & (Edit::kCurrent | Edit::kPart)) ||
        ((change.what & Edit::kContent) && session_ != nullptr && change.texture == session_->Current()))
        ShowModel();
}

bool SessionClient::Apply(std::unique_ptr<Edit> edit)
{
    if (session_ == nullptr)
        return false;
    applying_ = true;
    const bool changed = session_->Apply(std::move(edit));
    applying_ = false;
    return changed;
}
