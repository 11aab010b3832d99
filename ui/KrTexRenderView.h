#pragma once
// The preview in the main window's top-right corner: the last rendered image,
// centred in a grey frame, or a "Rendering..." band while a render runs.

#include <QImage>
#include <memory>

#include "kit/View.h"

class KrTexRenderView : public kit::View {
public:
    explicit KrTexRenderView(kit::Rect frame);
    ~KrTexRenderView() override;

    // Replaces the image with the one read from `path` (none when it cannot
    // be read). Null changes nothing.
    void DisplayPreviewBitmap(const char *path);

    void Draw(QPainter &painter, kit::Rect updateRect) override;

    // Where the image's top-left corner goes: centred in the view.
    kit::Point ImageOrigin() const;
    // The "Rendering..." band.
    kit::Rect BandFrame() const;

    // The image shown; null when there is none.
    std::unique_ptr<QImage> bitmap;
    // True while a render runs; set by the main window.
    bool rendering = false;
};
