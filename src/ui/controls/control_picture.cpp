// Decoding of skin pictures through Qt's image readers.
#include "ui/controls/control_picture.h"

#include <QBuffer>
#include <QImageReader>

namespace oru::ui {

namespace {

const QByteArray& emptyBytes() {
    static const QByteArray empty;
    return empty;
}

QImage decode(const QByteArray& fileBytes, QByteArray* format) {
    QBuffer buffer;
    buffer.setData(fileBytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // Bounds the decoder's allocation for hostile sizes.
    QImageReader::setAllocationLimit(256);
    QImage image = reader.read();
    if (format)
        *format = reader.format().toLower();
    if (image.isNull())
        return image;
    return std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

ControlPicture ControlPicture::fromFileBytes(const QByteArray& fileBytes) {
    ControlPicture picture;
    auto data = std::make_shared<Data>();
    {
        QBuffer buffer;
        buffer.setData(fileBytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setDecideFormatFromContent(true);
        QImageReader::setAllocationLimit(256);
        if (!reader.canRead())
            return picture;
        data->format = reader.format().toLower();
        data->size = reader.size();
    }
    // A size the header gives within the allocation bound lets the pixels wait; otherwise decode now.
    const QSize& size = data->size;
    const bool headerSize = size.isValid() && !size.isEmpty() && qint64(size.width()) * size.height() * 4 <= 256LL << 20;
    if (!headerSize) {
        data->image = decode(fileBytes, nullptr);
        if (data->image.isNull())
            return picture;
        data->size = data->image.size();
        data->decoded = true;
    }
    data->bytes = fileBytes;
    picture.m_data = std::move(data);
    return picture;
}

ControlPicture ControlPicture::fromImage(const QImage& image) {
    ControlPicture picture;
    if (image.isNull())
        return picture;
    auto data = std::make_shared<Data>();
    QBuffer buffer(&data->bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    data->format = "png";
    data->image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    data->size = data->image.size();
    data->decoded = true;
    picture.m_data = std::move(data);
    return picture;
}

const QImage& ControlPicture::image() const {
    static const QImage none;
    if (!m_data)
        return none;
    if (!m_data->decoded) {
        m_data->image = decode(m_data->bytes, nullptr);
        m_data->decoded = true;
    }
    return m_data->image;
}

const QByteArray& ControlPicture::fileBytes() const {
    return m_data ? m_data->bytes : emptyBytes();
}

const QByteArray& ControlPicture::format() const {
    return m_data ? m_data->format : emptyBytes();
}

}  // namespace oru::ui
