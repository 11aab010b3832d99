#pragma once
// Whoever shows or keeps what an edit session holds: the text panel, the
// preview, the library tree, the open editors, the color map editor, the
// library on disk. Told after every step done, undone or redone, and after
// every change of the current texture.

#include <cstdint>

class Edit;
class Texture;

struct EditChange {
    uint32_t what = 0;            // Edit::Change bits
    Texture *texture = nullptr;   // the texture concerned; null for none
    const Edit *edit = nullptr;   // the step done, undone or redone; null otherwise
    bool undone = false;          // the step was undone
    // Another program saved it into the library folder: no step, and
    // nothing to save.
    bool outside = false;
};

class EditObserver {
public:
    virtual ~EditObserver() = default;
    // Runs on the thread that edits (the GUI thread). An observer may not
    // apply edits from here.
    virtual void SessionChanged(const EditChange &change) = 0;
};
