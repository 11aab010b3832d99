#pragma once
// The preview in the main window's top-right corner: the last rendered image,
// centred in a grey frame, or a "Rendering..." band while a render asked for
// runs, or what went wrong when the last render failed. An image larger than
// the view is shown whole, scaled down to fit.

#include <QImage>
#include <memory>
#include <string>

#include "kit/View.h"

class PreviewView : public kit::View {
public:
    explicit PreviewView(kit::Rect frame);
    ~PreviewView() override;

    // Replaces the image with the one read from `path` (none when it cannot
    // be read). Null changes nothing.
    void DisplayPreviewBitmap(const char *path);
    // Drops the image, which belongs to another texture or another state of
    // it, and shows `text` in its place ("" for none).
    void ShowText(const char *text);
    const std::string &Text() const { return text_; }

    void Draw(QPainter &painter, kit::Rect updateRect) override;

    // Where the image's top-left corner goes at its own size: centred in the
    // view.
    kit::Point ImageOrigin() const;
    // The pixels the image is drawn on: at its own size when it fits inside
    // its frame, else scaled down, keeping its shape, to the largest that
    // fits, centred. Empty without an image.
    QRect ImageFrame() const;
    // The "Rendering..." band.
    kit::Rect BandFrame() const;

    // The image shown; null when there is none.
    std::unique_ptr<QImage> bitmap;
    // True while a render runs; set by the main window.
    bool rendering = false;

private:
    std::string text_;
};
