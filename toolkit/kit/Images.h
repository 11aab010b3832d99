#pragma once
// Reading images: files (any format Qt reads) and the program's compiled-in
// pictures. Both give a null image on failure.

#include <QImage>

namespace kit {

QImage LoadImage(const char *path);
QImage ResourceImage(const char *name);  // ":/resources/<name>.png"

}  // namespace kit
