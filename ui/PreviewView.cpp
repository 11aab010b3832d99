/*
 * Paints one of three states, tested in this order: the band while rendering is set, the text (or
 * nothing) when no image is held, else the image in its frame. DisplayPreviewBitmap and ShowText
 * each clear what the other sets, so a new image replaces the text and a new text the image. Both
 * ask for a repaint; rendering is a plain field, and setting it repaints nothing by itself.
 */
#include "ui/PreviewView.h"

#include <QPainter>
#include <QTextOption>
#include <cmath>

#include "kit/Fonts.h"
#include "kit/Images.h"

namespace {

const kit::RgbColor kFrameGrey{176, 176, 176, 255};
const kit::RgbColor kWhite{255, 255, 255, 255};
constexpr int kFrameWidth = 6;

}  // namespace

PreviewView::PreviewView(kit::Rect frame)
    : kit::View(frame, "render view", kit::kFollowRight | kit::kFollowTop,
                kit::kWillDraw | kit::kNavigableJump | kit::kFrameEvents)
{
    SetViewColor(kit::RgbColor{216, 216, 216, 255});
}

PreviewView::~PreviewView() = default;

void PreviewView::DisplayPreviewBitmap(const char *path)
{
    if (path == nullptr)
        return;
    QImage image = kit::LoadImage(path);
    // An unreadable file leaves no image, and with the text cleared as well the view is drawn
    // empty.
    bitmap = image.isNull() ? nullptr : std::make_unique<QImage>(std::move(image));
    text_.clear();
    Invalidate();
}

void PreviewView::ShowText(const char *text)
{
    bitmap.reset();
    text_ = text != nullptr ? text : "";
    Invalidate();
}

kit::Point PreviewView::ImageOrigin() const
{
    if (!bitmap)
        return kit::Point{};
    // Bounds widths, as the frame rectangles count them: pixels - 1.
    const kit::Rect bounds = Bounds();
    // In a view 320 pixels wide Width() is 319, so an image of 200 starts at (319 - 199) / 2 = 60
    // and one of 201 at 59.5.
    return kit::Point{(bounds.Width() - float(bitmap->width() - 1)) * 0.5f,
                      (bounds.Height() - float(bitmap->height() - 1)) * 0.5f};
}

QRect PreviewView::ImageFrame() const
{
    if (!bitmap || bitmap->isNull())
        return QRect();
    const QSize room(int(Bounds().Width()) + 1 - 2 * kFrameWidth, int(Bounds().Height()) + 1 - 2 * kFrameWidth);
    if (bitmap->width() <= room.width() && bitmap->height() <= room.height()) {
        // Whole pixels keep the image sharp; half a pixel rounds down.
        const kit::Point origin = ImageOrigin();
        return QRect(QPoint(int(std::floor(origin.x)), int(std::floor(origin.y))), bitmap->size());
    }
    // The room is raised to at least 1 by 1, since a view smaller than its frame would give a zero
    // or negative size. An image of 616 x 308 in a room of 308 x 308 is shown at 308 x 154, with
    // its top at 6 + 77 = 83.
    const QSize shown = bitmap->size().scaled(room.expandedTo(QSize(1, 1)), Qt::KeepAspectRatio);
    return QRect(QPoint(kFrameWidth + (room.width() - shown.width()) / 2,
                        kFrameWidth + (room.height() - shown.height()) / 2),
                 shown);
}

kit::Rect PreviewView::BandFrame() const
{
    kit::Rect band = Bounds().InsetBy(5, 6);
    band.bottom = band.top + 25;
    return band;
}

void PreviewView::Draw(QPainter &painter, kit::Rect)
{
    // The image is kept while the band hides it, and is drawn again if the flag is cleared without
    // a new one.
    if (rendering) {
        const kit::Rect band = BandFrame();
        painter.fillRect(kit::ToQRect(band), kit::ToQColor(kFrameGrey));
        painter.setFont(kit::BoldFont(2));
        painter.setPen(kit::ToQColor(kWhite));
        painter.drawText(QPointF(10, band.top + 20), QStringLiteral("Rendering..."));
        return;
    }
    if (!bitmap) {
        if (!text_.empty()) {
            painter.setFont(kit::BoldFont(0));
            painter.setPen(kit::ToQColor(kFrameGrey).darker(160));
            // A reason names files: a path longer than the view breaks
            // where it must rather than run off both sides.
            QTextOption option(Qt::AlignCenter);
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            painter.drawText(QRectF(kit::ToQRect(Bounds().InsetBy(kFrameWidth, kFrameWidth))),
                             QString::fromStdString(text_), option);
        }
        return;
    }
    const QRect image = ImageFrame();
    // A pen of 6 centred 3 pixels outside the image: a frame 6 pixels wide
    // touching it.
    const int half = kFrameWidth / 2;
    painter.setPen(QPen(kit::ToQColor(kFrameGrey), kFrameWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(image).adjusted(-half, -half, half, half));
    // ImageFrame gives the image's own size when it fits, so only a reduced image goes through the
    // smoothing.
    if (image.size() == bitmap->size()) {
        painter.drawImage(image.topLeft(), *bitmap);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(image, *bitmap);
    }
}
