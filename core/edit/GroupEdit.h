#pragma once
// A change of the library's groups: textures moved into another group,
// groups made or taken away. A group's new name is all of these at once:
// its textures move into the new group, which comes in as the old one goes.
// Names are checked by the caller; this step only records and puts back.

#include <string>
#include <vector>

#include "edit/Edit.h"

class GroupEdit : public Edit {
public:
    // `moved` go into group `to` ("" is the top level); `added` come into
    // the library's groups and `removed` leave them.
    GroupEdit(const char *name, std::vector<Texture *> moved, std::string to, std::vector<std::string> added,
              std::vector<std::string> removed);

    // The first texture moved; null when none is.
    Texture *Target() const override { return moved_.empty() ? nullptr : moved_.front(); }
    uint32_t Changes() const override { return kGroups; }
    void Textures(std::vector<Texture *> *textures) const override;
    void Redo(EditSession &session) override;
    void Undo(EditSession &session) override;
    bool IsEmpty() const override;

private:
    std::vector<Texture *> moved_;
    std::vector<std::string> before_;  // of moved_[i]
    std::string to_;
    std::vector<std::string> added_;
    std::vector<std::string> removed_;
};
