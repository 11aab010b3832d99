#pragma once
// A normal's slope map: a row per entry, [value <height, slope>], each
// number typed in its cell, with Add and Delete. Each change is one step
// ("Slope map") on the whole map of the normal being edited.

#include <vector>

#include "editors/SessionClient.h"
#include "kit/View.h"
#include "model/PatternParts.h"

class QPushButton;
class QTableWidget;

class SlopeMapPanel : public kit::View, public SessionClient {
public:
    SlopeMapPanel(kit::Rect frame, EditSession *session);
    ~SlopeMapPanel() override;

    void AttachedToWindow() override;
    void DetachedFromWindow() override;

    // The map a normal starts with when a slope map is chosen: up from 0,
    // level at the top at the middle, down to 0 again (a rounded bump).
    static std::vector<SlopeEntry> StartingMap();

    QTableWidget *rows = nullptr;
    QPushButton *addButton = nullptr;
    QPushButton *deleteButton = nullptr;

private:
    void ShowModel() override;
    const std::vector<SlopeEntry> *Held() const;
    void Change(std::vector<SlopeEntry> slopes, int chosen);
    void CellTyped(int row, int column);

    bool showing_ = false;
};
