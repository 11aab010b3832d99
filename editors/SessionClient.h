#pragma once
// What every editor is: a client of the edit session it was handed. It reads
// the current texture from the session, changes it only by applying steps,
// and while it is shown it is told of the session's changes and shows the
// model again after every one it did not make itself (an undo, a redo,
// another texture selected).

#include <cstdint>
#include <memory>
#include <utility>

#include "edit/EditObserver.h"
#include "edit/EditSession.h"

class SessionClient : public EditObserver {
public:
    explicit SessionClient(EditSession *session) : session_(session) {}
    ~SessionClient() override;
    SessionClient(const SessionClient &) = delete;
    SessionClient &operator=(const SessionClient &) = delete;

    EditSession *Session() const { return session_; }
    // The part of the current texture being edited (the texture itself, or
    // one of its layers), which the editor shows; null without a session or
    // a current texture.
    // Null too while the part is a pigment or a normal alone (an entry of a
    // pigment or normal map).
    Texture *Current() const { return session_ != nullptr ? session_->CurrentPart() : nullptr; }
    // The part as the path finds it: a texture with its pigment and normal,
    // or a pigment or a normal alone. The pigment and normal editors edit
    // the pigment and normal it has.
    PartAt CurrentAt() const { return Target().Find(); }
    Pigment *CurrentPigment() const { return CurrentAt().pigment; }
    Normal *CurrentNormal() const { return CurrentAt().normal; }
    // That part as steps name it: the library texture and the path to it.
    // Every step is made on this, never on Current(), so that the document
    // and the observers are told of the library texture.
    PartRef Target() const { return session_ != nullptr ? session_->CurrentRef() : PartRef(); }

    void SessionChanged(const EditChange &change) override;

protected:
    // The views call it as they are attached and detached.
    void Watch(bool watching);
    // Shows the current texture; display only, never an edit.
    virtual void ShowModel() = 0;

    // Steps of this editor, on the current texture; false when nothing
    // changed (or there is no current texture).
    bool Apply(std::unique_ptr<Edit> edit);
    template <class T>
    bool Set(const char *name, typename FieldOf<Field<T>>::Type field, T value, uint32_t stroke = 0)
    {
        if (field.In(CurrentAt()) == nullptr)
            return false;
        return Apply(std::make_unique<SetFieldEdit<T>>(name, Target(), field, std::move(value), stroke));
    }

private:
    EditSession *session_;
    bool watching_ = false;
    bool applying_ = false;
};
