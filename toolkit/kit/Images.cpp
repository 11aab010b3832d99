#include "kit/Images.h"

#include <QImageReader>
#include <cstring>

// The pictures are compiled into this static library (resources/kelvane.qrc)
// and nothing refers to them by symbol, so the linker would leave them out of
// the program unless they are registered from code it keeps.
static void RegisterPictures()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(kelvane);
        return true;
    }();
    (void)registered;
}

namespace kit {

QImage LoadImage(const char *path)
{
    if (path == nullptr || *path == '\0')
        return QImage();
    QImageReader reader(QString::fromUtf8(path));
    reader.setAutoTransform(true);
    return reader.read();
}

QImage ResourceImage(const char *name)
{
    if (name == nullptr || *name == '\0')
        return QImage();
    RegisterPictures();
    // A name with its own extension ("KVNTitle.jpg") is used as it is.
    QString path = QStringLiteral(":/resources/") + QString::fromUtf8(name);
    if (std::strchr(name, '.') == nullptr)
        path += QStringLiteral(".png");
    return LoadImage(path.toUtf8().constData());
}

}  // namespace kit
