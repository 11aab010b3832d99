#pragma once
// One undoable step of an edit session: a change to a texture or to the
// library, named as the Edit menu shows it ("Undo Turbulence"). An edit is
// made describing the change and done by the session (Redo); Undo puts back
// exactly what was there before.

#include <cstdint>
#include <vector>

#include "edit/PartPath.h"

class EditSession;
class Texture;

class Edit {
public:
    // What a step changes, as observers are told (EditObserver).
    enum Change : uint32_t {
        kContent = 1u << 0,   // fields of a texture
        kName = 1u << 1,      // a texture's name
        kAdded = 1u << 2,     // a texture came into the library
        kRemoved = 1u << 3,   // a texture left the library
        kCurrent = 1u << 4,   // another texture (or none) is current
        kHistory = 1u << 5,   // what Undo and Redo would do
        kGroups = 1u << 6,    // the library's groups, or a texture's group
        kPart = 1u << 7,      // another part of the current texture is edited (EditSession::CurrentPath)
    };

    // `name` must outlive the edit: the labels of the editors' tables and
    // string literals do.
    explicit Edit(const char *name) : name_(name) {}
    virtual ~Edit() = default;
    Edit(const Edit &) = delete;
    Edit &operator=(const Edit &) = delete;

    const char *Name() const { return name_; }
    // The texture the step changes; after Undo or Redo the session makes it
    // current when it is in the library.
    virtual Texture *Target() const = 0;
    // The Change bits of the step, done or undone.
    virtual uint32_t Changes() const { return kContent; }
    // Every texture the step changes, the target first: observers are told
    // of each.
    virtual void Textures(std::vector<Texture *> *textures) const { textures->push_back(Target()); }
    // The part of the target the step changed, as it is once the step is
    // done (or undone, `undone`): the session makes it the current part.
    // False for a step that names no part.
    virtual bool Where(bool undone, PartPath *path) const
    {
        (void)undone;
        (void)path;
        return false;
    }

    virtual void Redo(EditSession &session) = 0;
    virtual void Undo(EditSession &session) = 0;

    // Does the step move parts of its texture, so that a path names another
    // part after it (a layer added, deleted or moved)?
    virtual bool MovesParts() const { return false; }

    // Takes `later`, which has just been done after this one, into this step,
    // so that both are undone together; false when they stay two steps.
    virtual bool Absorb(const Edit &later)
    {
        (void)later;
        return false;
    }

    // Does the step change nothing (a merged drag that came back to where it
    // began)? The session then drops it.
    virtual bool IsEmpty() const { return false; }

private:
    const char *name_;
};
