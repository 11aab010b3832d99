/*
 * Keeps one list of steps split at done_, and moves that split as steps are applied, undone and
 * redone. The library methods check their input, build an edit and hand it to Apply, which does
 * it, lets the newest done step absorb it or appends it, and then notifies. Apply, Undo and Redo
 * share Done, which moves the current texture first and then the current part to what the step
 * touched. Withdraw and ForgetStepsAbout take steps out of the middle of the list and recount
 * done_. The three methods for single outside changes add no step and only notify.
 */
#include "edit/EditSession.h"

#include <algorithm>

#include "edit/CompoundEdit.h"
#include "edit/GroupEdit.h"
#include "edit/LibraryEdit.h"
#include "edit/RenameEdit.h"
#include "edit/ReplaceTextureEdit.h"
#include "kit/Message.h"
#include "model/Texture.h"

EditSession::EditSession(TextureList *library) : library_(library) {}

// The steps go first: they own the textures that are out of the library.
EditSession::~EditSession() { steps_.clear(); }

void EditSession::Select(Texture *texture)
{
    if (!Contains(texture))
        texture = nullptr;
    if (texture == current_)
        return;
    // A path has a meaning only inside one texture, so it is reset together with current_, and
    // before observers are told, since they may ask for the current part.
    current_ = texture;
    path_ = PartPath();
    EditChange change;
    change.what = Edit::kCurrent;
    change.texture = texture;
    Notify(change);
}

Texture *EditSession::CurrentPart() const
{
    return current_ != nullptr ? path_.FindTexture(*current_) : nullptr;
}

bool EditSession::SelectPart(const PartPath &path)
{
    if (current_ == nullptr || !path.Find(*current_).Found())
        return false;
    // The part already current counts as success, but nobody is told.
    if (path == path_)
        return true;
    path_ = path;
    EditChange change;
    change.what = Edit::kPart;
    change.texture = current_;
    Notify(change);
    return true;
}

void EditSession::AddObserver(EditObserver *observer)
{
    if (observer != nullptr && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void EditSession::RemoveObserver(EditObserver *observer)
{
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void EditSession::Notify(const EditChange &change)
{
    // An observer may remove itself or another one while being told.
    const std::vector<EditObserver *> observers = observers_;
    // The second look in observers_ skips one that was removed during this round. One added during
    // the round is not in the copy and hears only of the next change.
    for (EditObserver *observer : observers)
        if (std::find(observers_.begin(), observers_.end(), observer) != observers_.end())
            observer->SessionChanged(change);
}

// The target is told first with all the bits. If a step moves A, B and C and A is the target, A is
// skipped in the loop and B and C follow, each told once even if the edit lists them twice.
void EditSession::NotifyStep(const EditChange &change)
{
    Notify(change);
    if (change.edit == nullptr)
        return;
    std::vector<Texture *> textures;
    change.edit->Textures(&textures);
    std::vector<Texture *> told{change.texture};
    for (Texture *texture : textures) {
        if (std::find(told.begin(), told.end(), texture) != told.end())
            continue;
        told.push_back(texture);
        EditChange other = change;
        // A change of the current texture has already been told with the target; repeating the bit
        // here would announce it for textures it does not concern.
        other.what &= ~uint32_t(Edit::kCurrent);
        other.texture = texture;
        Notify(other);
    }
}

EditChange EditSession::Done(Edit *edit, bool undone)
{
    EditChange change;
    // FollowTarget has to run before FollowPart: it may switch current_ and empty path_, and
    // FollowPart works on both.
    change.what = edit->Changes() | Edit::kHistory | FollowTarget(edit);
    change.what |= FollowPart(edit, undone);
    change.texture = edit->Target();
    change.edit = edit;
    change.undone = undone;
    return change;
}

uint32_t EditSession::FollowTarget(Edit *edit)
{
    // Deleting the current texture leaves both the target and current_ outside the library, so
    // none is current; deleting another one leaves the selection alone. Undoing either puts the
    // target back and makes it current.
    Texture *target = edit->Target();
    Texture *next = current_;
    if (Contains(target))
        next = target;
    else if (!Contains(current_))
        next = nullptr;
    if (next == current_)
        return 0;
    current_ = next;
    path_ = PartPath();
    return Edit::kCurrent;
}

uint32_t EditSession::FollowPart(Edit *edit, bool undone)
{
    // Taken after FollowTarget, so a path emptied by a switch of texture is not reported as kPart;
    // kCurrent covers that.
    const PartPath before = path_;
    PartPath path;
    if (current_ != nullptr && edit->Target() == current_ && edit->Where(undone, &path) &&
        path.Find(*current_).Found())
        path_ = path;
    // A step may take the part away (a layer deleted, text typed with fewer).
    if (current_ == nullptr || !path_.Find(*current_).Found())
        path_ = PartPath();
    return path_ != before ? uint32_t(Edit::kPart) : 0u;
}

bool EditSession::Apply(std::unique_ptr<Edit> edit)
{
    // Asked before the redoable steps are dropped, so an edit that changes nothing leaves them in
    // place.
    if (edit == nullptr || edit->IsEmpty())
        return false;
    // From here done_ equals steps_.size(), which is why the newest done step is also the last one
    // and pop_back below removes the right step.
    steps_.erase(steps_.begin() + std::ptrdiff_t(done_), steps_.end());

    edit->Redo(*this);
    EditChange change = Done(edit.get(), false);
    Edit *newest = done_ > 0 ? steps_[done_ - 1].get() : nullptr;
    if (newest != nullptr && newest->Absorb(*edit)) {
        // A drag that came back to where it began is no step at all.
        change.edit = newest;
        if (newest->IsEmpty()) {
            change.edit = edit.get();  // still alive while observers are told
            steps_.pop_back();
            --done_;
        }
        NotifyStep(change);
        return true;
    }
    // Only the pointer moves into the list, not the edit itself, so change.edit stays valid.
    steps_.push_back(std::move(edit));
    ++done_;
    NotifyStep(change);
    return true;
}

Texture *EditSession::AddNewTexture(const char *name, const std::string &group)
{
    auto *texture = new Texture(name);
    // Set before the step is done, so that observers told of the new texture already find it in
    // its group.
    texture->group = group;
    if (group.empty() || library_->HasGroup(group)) {
        Apply(std::make_unique<LibraryEdit>("New texture", LibraryEdit::kAdd, texture));
        return texture;
    }
    // The texture first: it is the step's target.
    auto step = std::make_unique<CompoundEdit>("New texture");
    // Undo runs the parts backwards: the group leaves first, then the texture.
    step->Add(std::make_unique<LibraryEdit>("New texture", LibraryEdit::kAdd, texture));
    step->Add(std::make_unique<GroupEdit>("New texture", std::vector<Texture *>(), std::string(),
                                          std::vector<std::string>{group}, std::vector<std::string>()));
    Apply(std::move(step));
    return texture;
}

bool EditSession::MakeGroup(const std::string &group)
{
    if (group.empty() || library_->HasGroup(group))
        return false;
    return Apply(std::make_unique<GroupEdit>("New group", std::vector<Texture *>(), std::string(),
                                             std::vector<std::string>{group}, std::vector<std::string>()));
}

bool EditSession::MoveToGroup(const std::vector<Texture *> &textures, const std::string &group)
{
    std::vector<Texture *> moved;
    // Textures already in the group are left out. With A in "Wood" and B in "Stone", a move to
    // "Wood" records only B; if none is left, there is no step.
    for (Texture *texture : textures)
        if (Contains(texture) && texture->group != group)
            moved.push_back(texture);
    if (moved.empty())
        return false;
    std::vector<std::string> added;
    // Only a group that is really missing may be listed as added, because undoing the step drops
    // each group on that list.
    if (!group.empty() && !library_->HasGroup(group))
        added.push_back(group);
    return Apply(std::make_unique<GroupEdit>("Move to group", std::move(moved), group, std::move(added),
                                             std::vector<std::string>()));
}

bool EditSession::RenameGroup(const std::string &from, const std::string &to)
{
    // An existing `to` is refused because Undo drops `to` and would take away a group that was
    // there before. An empty group can be renamed: the step then moves no texture but still
    // changes the groups.
    if (from.empty() || to.empty() || !library_->HasGroup(from) || library_->HasGroup(to))
        return false;
    return Apply(std::make_unique<GroupEdit>("Rename group", library_->TexturesIn(from), to,
                                             std::vector<std::string>{to}, std::vector<std::string>{from}));
}

bool EditSession::DeleteGroup(const std::string &group)
{
    if (group.empty() || !library_->HasGroup(group))
        return false;
    auto step = std::make_unique<CompoundEdit>("Delete group");
    for (Texture *texture : library_->TexturesIn(group))
        step->Add(std::make_unique<LibraryEdit>("Delete group", LibraryEdit::kRemove, texture));
    // Comes last so that Undo, running backwards, restores the group before the textures that name
    // it.
    step->Add(std::make_unique<GroupEdit>("Delete group", std::vector<Texture *>(), std::string(),
                                          std::vector<std::string>(), std::vector<std::string>{group}));
    return Apply(std::move(step));
}

bool EditSession::ImportTextures(std::vector<std::unique_ptr<Texture>> textures, const char *step)
{
    auto import = std::make_unique<CompoundEdit>(step);
    std::vector<std::string> groups;
    // Each missing group is collected once, however many textures name it. This must be finished
    // before the next loop, where release() leaves the pointers null. None of the textures passed
    // in may be null.
    for (const auto &texture : textures)
        if (!texture->group.empty() && !library_->HasGroup(texture->group) &&
            std::find(groups.begin(), groups.end(), texture->group) == groups.end())
            groups.push_back(texture->group);
    for (auto &texture : textures)
        import->Add(std::make_unique<LibraryEdit>(step, LibraryEdit::kAdd, texture.release()));
    if (!groups.empty())
        import->Add(std::make_unique<GroupEdit>(step, std::vector<Texture *>(), std::string(), std::move(groups),
                                                std::vector<std::string>()));
    return import->HasParts() && Apply(std::move(import));
}

bool EditSession::ReplaceTexture(Texture *texture, std::unique_ptr<Texture> replacement, uint32_t stroke)
{
    if (!Contains(texture) || replacement == nullptr)
        return false;
    // The two are swapped whole: the texture stays in its group.
    replacement->group = texture->group;
    return Apply(std::make_unique<ReplaceTextureEdit>(texture, std::move(replacement), stroke));
}

bool EditSession::DeleteTexture(Texture *texture)
{
    if (!Contains(texture))
        return false;
    return Apply(std::make_unique<LibraryEdit>("Delete texture", LibraryEdit::kRemove, texture));
}

Texture *EditSession::DuplicateTexture(const Texture *texture, const char *name)
{
    if (!Contains(texture) || name == nullptr)
        return nullptr;
    // The archive is the whole texture, as the library file holds it.
    const kit::Message archive = texture->Flatten();
    auto copy = std::make_unique<Texture>(name);
    // On failure the copy is freed here and the library has not been touched.
    if (copy->Unflatten(&archive) != 0)
        return nullptr;
    // Set again because unpacking the archive can bring in the original's name.
    copy->SetName(name);
    copy->group = texture->group;
    Texture *made = copy.get();
    Apply(std::make_unique<LibraryEdit>("Duplicate texture", LibraryEdit::kAdd, copy.release()));
    return made;
}

bool EditSession::RenameTexture(Texture *texture, const char *name)
{
    if (!Contains(texture) || name == nullptr)
        return false;
    return Apply(std::make_unique<RenameEdit>(texture, name));
}

// With three steps and done_ at 2, Undo would take steps_[1] and Redo steps_[2].
const char *EditSession::UndoName() const { return CanUndo() ? steps_[done_ - 1]->Name() : nullptr; }

const char *EditSession::RedoName() const { return CanRedo() ? steps_[done_]->Name() : nullptr; }

bool EditSession::Undo()
{
    if (!CanUndo())
        return false;
    // done_ moves before observers are told, so they see the right answers from CanUndo and
    // CanRedo.
    Edit *edit = steps_[--done_].get();
    edit->Undo(*this);
    NotifyStep(Done(edit, true));
    return true;
}

bool EditSession::Redo()
{
    if (!CanRedo())
        return false;
    Edit *edit = steps_[done_++].get();
    edit->Redo(*this);
    NotifyStep(Done(edit, false));
    return true;
}

bool EditSession::Withdraw(const std::function<bool(const Edit &)> &picked)
{
    // Indices into steps_ in rising order; the loops below rely on that.
    std::vector<size_t> taken;
    for (size_t i = 0; i < steps_.size(); ++i)
        if (picked(*steps_[i]))
            taken.push_back(i);
    if (taken.empty())
        return false;
    // Only a done one: an undone step has put the parts back.
    for (size_t i = taken.front() + 1; i < done_; ++i)
        if (steps_[i]->MovesParts() && std::find(taken.begin(), taken.end(), i) == taken.end())
            return false;
    // Done is not used here, because it would make each step's target current, and the selection
    // is to stay. Steps at or past done_ are already undone and are only erased later.
    for (auto at = taken.rbegin(); at != taken.rend(); ++at) {
        if (*at >= done_)
            continue;
        Edit *edit = steps_[*at].get();
        edit->Undo(*this);
        EditChange change;
        change.what = edit->Changes() | Edit::kHistory;
        change.texture = edit->Target();
        change.edit = edit;
        change.undone = true;
        NotifyStep(change);
    }
    // Dropped only now: observers were told while each step was alive.
    size_t before = 0;
    // Counted against the old done_. With five steps, done_ at 4 and steps 1, 3 and 4 picked, two
    // of them were done, so done_ becomes 2 and the old steps 0 and 2 remain.
    for (size_t index : taken)
        before += index < done_ ? 1 : 0;
    // Erasing from the back keeps the smaller indices valid.
    for (auto at = taken.rbegin(); at != taken.rend(); ++at)
        steps_.erase(steps_.begin() + std::ptrdiff_t(*at));
    done_ -= before;
    EditChange change;
    change.what = Edit::kHistory;
    // Undoing a picked step may have taken away the part that was current.
    if (current_ != nullptr && !path_.Find(*current_).Found()) {
        path_ = PartPath();
        change.what |= Edit::kPart;
    }
    change.texture = current_;
    Notify(change);
    return true;
}

void EditSession::AddFromOutside(Texture *texture)
{
    library_->Insert(texture, library_->NewPlace());
    EditChange change;
    change.what = Edit::kAdded;
    change.texture = texture;
    change.outside = true;
    Notify(change);
}

void EditSession::TakeFromOutside(Texture *texture)
{
    EditChange change;
    change.what = Edit::kRemoved;
    change.texture = texture;
    change.outside = true;
    // Taken out before Notify, so observers no longer find it in the library.
    TakeTexture(texture);
    if (current_ == texture) {
        current_ = nullptr;
        change.what |= Edit::kCurrent;
    }
    Notify(change);
}

void EditSession::ChangedFromOutside(Texture *texture, uint32_t what)
{
    EditChange change;
    change.what = what;
    change.texture = texture;
    change.outside = true;
    Notify(change);
}

bool EditSession::ForgetStepsAbout(const std::unordered_set<const Texture *> &textures)
{
    std::vector<char> forgotten(steps_.size(), 0);
    bool any = false;
    std::vector<Texture *> about;
    for (size_t i = 0; i < steps_.size(); ++i) {
        about.clear();
        // Asks for all the textures of a step, not just its target: a group move or an import goes
        // as a whole when one of its textures is in the set.
        steps_[i]->Textures(&about);
        forgotten[i] = std::any_of(about.begin(), about.end(), [&](const Texture *t) { return textures.count(t); });
        any = any || forgotten[i];
    }
    if (!any)
        return false;
    // Dropped once observers are told: they may still look at the steps.
    std::vector<std::unique_ptr<Edit>> kept, dropped;
    // Counts the kept steps that were done. With five steps, done_ at 3 and steps 1 and 4
    // forgotten, steps 0, 2 and 3 stay and done_ becomes 2. Nothing is undone on the way, so the
    // textures keep their present state.
    size_t done = 0;
    for (size_t i = 0; i < steps_.size(); ++i) {
        if (forgotten[i]) {
            dropped.push_back(std::move(steps_[i]));
            continue;
        }
        done += i < done_ ? 1 : 0;
        kept.push_back(std::move(steps_[i]));
    }
    steps_.swap(kept);
    done_ = done;
    EditChange change;
    change.what = Edit::kHistory;
    change.texture = current_;
    change.outside = true;
    Notify(change);
    return true;
}

TextureList::Place EditSession::TakeTexture(Texture *texture)
{
    TextureList::Place place = 0;
    library_->Take(texture, &place);
    return place;
}
