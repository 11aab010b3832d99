#pragma once
// Whoever shows the current texture's color map for editing when a
// color-mapped editor asks: the color map editor, a window of its own that
// is built above the editors.

class ColorMapOpener {
public:
    virtual ~ColorMapOpener() = default;
    virtual void Open() = 0;
};
