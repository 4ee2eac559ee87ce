// A control's picture: the graphic's own file bytes and the image decoded from them.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPixmap>

namespace oru::ui {

class ControlPicture {
public:
    ControlPicture() = default;
    // Decodes `fileBytes` (PNG, BMP, JPEG, GIF, ICO ... recognised by their content); an undecodable graphic gives
    // an empty picture.
    static ControlPicture fromFileBytes(const QByteArray& fileBytes);
    static ControlPicture fromImage(const QImage& image);

    bool isNull() const { return m_image.isNull(); }
    bool isGif() const { return m_format == "gif"; }
    const QImage& image() const { return m_image; }
    QPixmap pixmap() const { return QPixmap::fromImage(m_image); }
    QSize size() const { return m_image.size(); }
    const QByteArray& fileBytes() const { return m_bytes; }
    const QByteArray& format() const { return m_format; }

private:
    QByteArray m_bytes;
    QByteArray m_format;
    QImage m_image;
};

}  // namespace oru::ui
