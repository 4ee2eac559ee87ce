// A picture of the launcher's first frame kept from an earlier start, shown while the skin is being built so the
// window appears at once. It is only used for the exact inputs it was taken with.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

namespace oru::ui {

// What decides how the first frame looks: the skin, the player's settings file, the screen and the Qt build.
struct FirstFrameInputs {
    QByteArray skinBlock;
    QByteArray settingsFile;
    QSize screenSize;
    int screenDepth = 0;
    qreal devicePixelRatio = 1;
};

QByteArray FirstFrameKey(const FirstFrameInputs& inputs);

// The stored form: a header with the key and the size, then the premultiplied pixels. Parsing gives nothing for a
// picture of other inputs, a damaged or truncated file, or a size beyond 4096 pixels.
QByteArray SerializeFirstFrame(const QImage& frame, const QByteArray& key);
std::optional<QImage> ParseFirstFrame(const QByteArray& bytes, const QByteArray& key);

class FirstFramePicture {
public:
    // <temp>/<title>.frame beside the settings file; tempPath ends with a separator.
    static QString FileName(const QString& tempPath, const QString& title);

    FirstFramePicture(QString path, QByteArray key);

    // The picture taken with the same inputs; null when there is none.
    QImage load();
    // False when load() found the picture for these inputs, so there is nothing to keep.
    bool wanted() const { return !m_matched; }
    // Writes the frame on a worker thread, replacing the file in one step.
    void keep(const QImage& frame) const;

private:
    QString m_path;
    QByteArray m_key;
    bool m_matched = false;
};

}  // namespace oru::ui
