// A control's picture: the graphic's own file bytes and the image decoded from them.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QMetaType>
#include <QPixmap>
#include <QSize>
#include <future>
#include <memory>

namespace oru::ui {

class ControlPicture {
public:
    ControlPicture() = default;
    // Recognises `fileBytes` (PNG, BMP, JPEG, GIF, ICO ... by their content); an unrecognised graphic gives an empty
    // picture. Where the format's header gives the size, the pixels are decoded on the first image() call, so a
    // skin's pictures for hidden or never-pressed states cost nothing at load; copies share that one decode.
    static ControlPicture fromFileBytes(const QByteArray& fileBytes);
    static ControlPicture fromImage(const QImage& image);

    bool isNull() const { return !m_data; }
    bool isGif() const { return m_data && m_data->format == "gif"; }
    // The decoded image (premultiplied ARGB32); null when the graphic's data turn out undecodable.
    const QImage& image() const;
    // Starts decoding on a worker thread, so the picture of a control about to be shown is ready by its first
    // paint; image() then takes the result (waiting for it if need be). Copies share the one decode.
    void decodeAhead() const;
    // Forgets the decoded pixels of a picture that has its file bytes (every copy shares them); the next image() call
    // decodes them again. For pictures that were drawn once and are not shown.
    void releaseImage() const;
    QPixmap pixmap() const { return QPixmap::fromImage(image()); }
    QSize size() const { return m_data ? m_data->size : QSize(); }
    const QByteArray& fileBytes() const;
    const QByteArray& format() const;

private:
    struct Data {
        QByteArray bytes;
        QByteArray format;
        QSize size;
        bool decoded = false;
        bool encodePending = false;  // made from an image: bytes are written on first use
        QImage image;
        std::shared_future<QImage> pending;
    };
    std::shared_ptr<Data> m_data;
};

}  // namespace oru::ui

Q_DECLARE_METATYPE(oru::ui::ControlPicture)
