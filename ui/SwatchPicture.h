#pragma once
// How a swatch is drawn wherever one is shown (a tree row, a grid cell): the
// picture, or for a texture POV-Ray refused a red mark, or nothing while it
// is being rendered.

#include "ui/TextureSwatches.h"

class QPainter;
class QRect;

// False when there was nothing to draw (the caller shows a placeholder).
bool DrawSwatchPicture(QPainter &painter, const QRect &square, const TextureSwatches::Shown &shown);
