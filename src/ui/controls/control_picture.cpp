// Decoding of skin pictures through Qt's image readers.
#include "ui/controls/control_picture.h"

#include <QBuffer>
#include <QImageReader>

namespace oru::ui {

ControlPicture ControlPicture::fromFileBytes(const QByteArray& fileBytes) {
    ControlPicture picture;
    QBuffer buffer;
    buffer.setData(fileBytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // Bounds the decoder's allocation for hostile sizes.
    QImageReader::setAllocationLimit(256);
    QImage image = reader.read();
    if (image.isNull())
        return picture;
    picture.m_bytes = fileBytes;
    picture.m_format = reader.format().toLower();
    picture.m_image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return picture;
}

ControlPicture ControlPicture::fromImage(const QImage& image) {
    ControlPicture picture;
    if (image.isNull())
        return picture;
    QBuffer buffer(&picture.m_bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    picture.m_format = "png";
    picture.m_image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return picture;
}

}  // namespace oru::ui
