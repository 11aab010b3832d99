#pragma once
// How the document's textures change: the current texture, the observers
// and the undo stack over the library in memory (the document's TextureList).
// Every change of a texture or of the library is an Edit applied here, so
// every change can be undone, and whoever shows or saves textures is told of
// it. Plain C++; the editors get the session handed to them.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "edit/Edit.h"
#include "edit/EditObserver.h"
#include "edit/SetFieldEdit.h"
#include "edit/TextureList.h"

class Texture;

class EditSession {
public:
    // `library` is the library in memory; its owner (the document) keeps it.
    // Textures a step took out of it belong to that step.
    explicit EditSession(TextureList *library);
    ~EditSession();
    EditSession(const EditSession &) = delete;
    EditSession &operator=(const EditSession &) = delete;

    const std::vector<Texture *> &Library() const { return library_->Textures(); }
    bool Contains(const Texture *texture) const { return library_->Contains(texture); }

    // Null when there is none. Selecting is no step; a texture that is not
    // in the library selects none.
    Texture *Current() const { return current_; }
    void Select(Texture *texture);
    // The part of the current texture being edited: the path to it (empty:
    // the texture itself), and what it finds (null without a current
    // texture). Selecting a part is no step either; a texture selected
    // starts at itself. After a step the part it changed becomes current
    // (Edit::Where); a part a step took away leaves the texture itself.
    const PartPath &CurrentPath() const { return path_; }
    Texture *CurrentPart() const;
    // The current texture and the path, as edits name a part.
    PartRef CurrentRef() const { return PartRef(current_, path_); }
    // False (nothing changed) without a current texture or when the path
    // finds no texture in it.
    bool SelectPart(const PartPath &path);

    // Observers are not owned; they remove themselves before they go.
    void AddObserver(EditObserver *observer);
    void RemoveObserver(EditObserver *observer);

    // Does `edit` and keeps it as the newest step, merged into the newest one
    // when that absorbs it; steps that could be redone are dropped. An edit
    // that changes nothing is dropped. False when nothing changed.
    bool Apply(std::unique_ptr<Edit> edit);
    // The usual step: one field of the current part. False without a
    // current texture or when the value is the one held.
    template <class T>
    bool Set(const char *name, typename FieldOf<Field<T>>::Type field, T value, uint32_t stroke = 0)
    {
        if (current_ == nullptr)
            return false;
        return Apply(std::make_unique<SetFieldEdit<T>>(name, CurrentRef(), field, std::move(value), stroke));
    }

    // Library steps. AddNewTexture makes the new texture current; callers
    // check the name first. False (or null) when nothing was done.
    // The new texture goes into `group` (made too when it is not there).
    Texture *AddNewTexture(const char *name, const std::string &group = std::string());
    bool DeleteTexture(Texture *texture);
    // Adds them all as one step (`step`: "Import", "Paste"), the first made
    // current, each in the group it names; groups not there yet are made in
    // the same step. `step` must outlive the session (a string literal).
    bool ImportTextures(std::vector<std::unique_ptr<Texture>> textures, const char *step = "Import");
    // `texture` takes every part and the name of `replacement` ("Texture
    // text"); replacements of the same non-zero stroke are one step. False
    // when that changes nothing.
    bool ReplaceTexture(Texture *texture, std::unique_ptr<Texture> replacement, uint32_t stroke = 0);
    bool RenameTexture(Texture *texture, const char *name);
    // A copy of `texture` named `name`, added and made current ("Duplicate
    // texture"); callers check the name first. Null when nothing was done.
    Texture *DuplicateTexture(const Texture *texture, const char *name);

    // The library's groups (TextureList), each change one step. Names are
    // checked by the caller (the document). False when nothing was done.
    const std::set<std::string> &Groups() const { return library_->Groups(); }
    bool MakeGroup(const std::string &group);
    // Moves them into `group` ("" the top level), which is made when it is
    // not there.
    bool MoveToGroup(const std::vector<Texture *> &textures, const std::string &group);
    // False when `from` is no group or `to` is one already.
    bool RenameGroup(const std::string &from, const std::string &to);
    // The group and every texture in it.
    bool DeleteGroup(const std::string &group);

    bool CanUndo() const { return done_ > 0; }
    bool CanRedo() const { return done_ < steps_.size(); }
    // The name of the step Undo or Redo would take; null when there is none.
    const char *UndoName() const;
    const char *RedoName() const;
    // The newest step done, undone or redone is then the target's: it
    // becomes current when it is in the library.
    bool Undo();
    bool Redo();
    size_t UndoCount() const { return done_; }

    // Takes back the steps `picked` chooses, done or undone, as though they
    // had never been made: the done ones are undone, newest first, and all
    // leave the history; the current texture stays. Only for steps no other
    // step builds on (a dialog's own steps on a field nothing else edits
    // while it is open). False when none was picked, and, changing nothing,
    // when a step done after the first picked one moves parts (MovesParts): the
    // picked steps' paths may name other parts by then.
    bool Withdraw(const std::function<bool(const Edit &)> &picked);
    size_t RedoCount() const { return steps_.size() - done_; }


    // Changes another program saved into the library folder, taken in by
    // the document: no steps. Observers are told with `outside` set.
    // A texture read from the folder comes in after every other.
    void AddFromOutside(Texture *texture);
    // Takes it out of the library; the caller owns it. None is current
    // then, if it was.
    void TakeFromOutside(Texture *texture);
    // `what` (Edit::Change bits) of `texture` changed; null with kGroups
    // for the library's groups.
    void ChangedFromOutside(Texture *texture, uint32_t what);
    // The steps about these textures leave the history, done or undone:
    // another program changed or removed them, so undoing or redoing such
    // a step would no longer do what it says. False when none did.
    bool ForgetStepsAbout(const std::unordered_set<const Texture *> &textures);

    // For LibraryEdit: a place after every other, puts a texture into the
    // library at its place, and takes one out, returning its place.
    TextureList::Place NewPlace() { return library_->NewPlace(); }
    void InsertTexture(Texture *texture, TextureList::Place place) { library_->Insert(texture, place); }
    TextureList::Place TakeTexture(Texture *texture);
    // For GroupEdit.
    void PutGroup(const std::string &group) { library_->AddGroup(group); }
    void DropGroup(const std::string &group) { library_->RemoveGroup(group); }

private:
    void Notify(const EditChange &change);
    // Tells of a step: of its target with `change`, then of every other
    // texture it changed.
    void NotifyStep(const EditChange &change);
    // After a step was done or undone: what observers are told, the current
    // texture following the step's target.
    EditChange Done(Edit *edit, bool undone);
    uint32_t FollowTarget(Edit *edit);
    // The current part follows the step's part; kPart when it changed.
    uint32_t FollowPart(Edit *edit, bool undone);

    TextureList *library_;
    Texture *current_ = nullptr;
    PartPath path_;
    std::vector<EditObserver *> observers_;
    // Steps [0, done_) are done, the others undone and ready to redo.
    std::vector<std::unique_ptr<Edit>> steps_;
    size_t done_ = 0;
};
