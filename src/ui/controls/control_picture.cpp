// Decoding of skin pictures through Qt's image readers.
#include "ui/controls/control_picture.h"

#include <QBuffer>
#include <QImageReader>
#include <QThreadPool>

#include "ui/skin/skin_picture.h"

namespace oru::ui {

namespace {

const QByteArray& emptyBytes() {
    static const QByteArray empty;
    return empty;
}

// A reader for the graphic. Naming the format we recognise, with detection off, spares Qt from asking every
// installed image plugin (and loading its library) whether it claims that format; other formats are still found by
// content.
void prepareReader(QImageReader& reader, const QByteArray& fileBytes) {
    const QByteArray known = skinGraphicFormat(fileBytes);
    if (known.isEmpty()) {
        reader.setDecideFormatFromContent(true);
    } else {
        reader.setFormat(known);
        reader.setAutoDetectImageFormat(false);
    }
    // Bounds the decoder's allocation for hostile sizes; set once, as decodes also run on worker threads.
    static const bool limited = [] {
        QImageReader::setAllocationLimit(256);
        return true;
    }();
    Q_UNUSED(limited);
}

QImage decode(const QByteArray& fileBytes) {
    QBuffer buffer;
    buffer.setData(fileBytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    prepareReader(reader, fileBytes);
    QImage image = reader.read();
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
        prepareReader(reader, fileBytes);
        if (!reader.canRead())
            return picture;
        data->format = reader.format().toLower();
        data->size = reader.size();
    }
    // A size the header gives within the allocation bound lets the pixels wait; otherwise decode now.
    const QSize& size = data->size;
    const bool headerSize = size.isValid() && !size.isEmpty() && qint64(size.width()) * size.height() * 4 <= 256LL << 20;
    if (!headerSize) {
        data->image = decode(fileBytes);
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
    // The PNG bytes are made when first asked for: writing asks every image plugin, loading each library.
    data->encodePending = true;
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
        m_data->image = m_data->pending.valid() ? m_data->pending.get() : decode(m_data->bytes);
        m_data->pending = {};
        m_data->decoded = true;
    }
    return m_data->image;
}

void ControlPicture::decodeAhead() const {
    if (!m_data || m_data->decoded || m_data->pending.valid())
        return;
    // The worker only sees its own (shared, read-only) copy of the bytes; the result comes back through the future.
    auto task = std::make_shared<std::packaged_task<QImage()>>([bytes = m_data->bytes] { return decode(bytes); });
    m_data->pending = task->get_future().share();
    QThreadPool::globalInstance()->start([task] { (*task)(); });
}

void ControlPicture::releaseImage() const {
    if (!m_data || !m_data->decoded || m_data->encodePending || m_data->bytes.isEmpty())
        return;
    m_data->image = QImage();
    m_data->decoded = false;
}

const QByteArray& ControlPicture::fileBytes() const {
    if (!m_data)
        return emptyBytes();
    if (m_data->encodePending) {
        QBuffer buffer(&m_data->bytes);
        buffer.open(QIODevice::WriteOnly);
        m_data->image.save(&buffer, "PNG");
        m_data->encodePending = false;
    }
    return m_data->bytes;
}

const QByteArray& ControlPicture::format() const {
    return m_data ? m_data->format : emptyBytes();
}

}  // namespace oru::ui
