// A sink that downloads into <target>.part, resumes a partial .part with a Range request, and renames it onto the
// target only after every validator accepted the whole file.
#pragma once

#include <QFile>
#include <QString>
#include <memory>
#include <vector>

#include "net/sink.h"
#include "net/validator.h"

namespace oru::net {

class FileSink : public Sink {
public:
    // `maxBytes`: the bound of one answer's body (-1 for none).
    explicit FileSink(QString targetPath,
                      std::vector<std::unique_ptr<Validator>> validators = {},
                      qint64 maxBytes = -1);

    QString partPath() const { return m_partPath; }

    void prepare(QNetworkRequest& request) override;
    qint64 maxBytes() const override { return m_maxBytes; }
    bool begin(const ResponseHead& head, QString* error) override;
    bool write(QByteArrayView data, QString* error) override;
    bool finish(const ResponseHead& head, Result& result) override;
    // Keeps the .part for the next resume.
    void abandon() override { m_part.close(); }

private:
    enum class Mode { Writing, AlreadyComplete };

    bool openPart(QIODevice::OpenMode mode, QString* error);
    // Feeds the bytes already in the .part to the validators (a resume continues their hashes).
    bool validateExisting(QString* error);
    bool commit(QString* error);
    // The .part is wrong (refused, or at odds with the server): drop it so the next try starts over.
    void discardPart();

    QString m_target;
    QString m_partPath;
    std::vector<std::unique_ptr<Validator>> m_validators;
    qint64 m_maxBytes;
    qint64 m_resumeFrom = 0;  // the .part size a Range request asked to continue from; 0 without one
    Mode m_mode = Mode::Writing;
    QFile m_part;
};

}  // namespace oru::net
