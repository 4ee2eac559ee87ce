// One package: download with resume, then unpack, with the attempt rule of the installer.
#include "update/t_down_load_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "net/file_sink.h"
#include "net/network.h"
#include "net/request.h"
#include "update/stoppable_wait.h"

namespace oru::update {

namespace {

constexpr int kMaxAttempts = 2;  // downloads and unpacks together
constexpr int kMaxRedirects = 5;

// The package file sink, counting progress over the whole file: a resumed answer starts from the bytes already
// there, a whole answer from 0, and an answer that finds the file already complete at its end.
class CountingFileSink : public net::Sink {
public:
    CountingFileSink(const QString& target, std::atomic<qint64>& maximum, std::atomic<qint64>& current)
        : m_file(target), m_maximum(maximum), m_current(current) {}

    void prepare(QNetworkRequest& request) override {
        const QFileInfo part(m_file.partPath());
        m_already = part.isFile() ? part.size() : 0;
        m_file.prepare(request);
    }
    qint64 maxBytes() const override { return m_file.maxBytes(); }
    bool begin(const net::ResponseHead& head, QString* error) override {
        if (!m_file.begin(head, error))
            return false;
        m_counting = head.status != 416;
        const qint64 base = head.status == 206 || head.status == 416 ? m_already : 0;
        const qint64 rest = m_counting && head.contentLength > 0 ? head.contentLength : 0;
        m_maximum = base + rest;
        m_current = base;
        return true;
    }
    bool write(QByteArrayView data, QString* error) override {
        if (!m_file.write(data, error))
            return false;
        if (m_counting)
            m_current += data.size();
        return true;
    }
    bool finish(const net::ResponseHead& head, net::Result& result) override {
        if (!m_file.finish(head, result))
            return false;
        // An answer without a length only learns its size at the end.
        m_maximum = std::max<qint64>(m_maximum, m_current);
        m_current = m_maximum.load();
        return true;
    }
    void abandon() override { m_file.abandon(); }

private:
    net::FileSink m_file;
    std::atomic<qint64>& m_maximum;
    std::atomic<qint64>& m_current;
    qint64 m_already = 0;
    bool m_counting = true;
};

}  // namespace

QString UnpackMarkerOf(const QString& package) {
    return package + QStringLiteral(".unpacking");
}

bool IsResourceAddress(const QString& url) {
    const QUrl address(url);
    const QString scheme = address.scheme().toLower();
    return address.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !address.host().isEmpty();
}

void TDownLoadFile::DownLoad(const Tools& tools) {
    for (;;) {
        if (m_stop)
            return;
        if (!m_downFinish) {
            if (m_downLoadCount >= kMaxAttempts || m_stop)
                return;
            m_step = TDownLoadStep::dDownLoad;
            if (!download())
                return;  // a failed download ends this item's turn at once
            ++m_downLoadCount;
            continue;
        }
        if (FileType != TFileType::ftZip)
            return;
        m_step = TDownLoadStep::dUnZipFile;
        // The marker outlives a killed launcher, so the next start knows this package is not fully in place.
        const QString marker = UnpackMarkerOf(FullName);
        const bool interrupted = QFile::exists(marker);
        QFile(marker).open(QIODevice::WriteOnly);
        if (unzip(tools)) {
            if (tools.modifyExeFileName)
                tools.modifyExeFileName(FilePath);
            if (interrupted)
                removeStaleEntryFiles();
            QFile::remove(marker);
            m_finish = true;
            return;
        }
        if (m_downLoadCount >= kMaxAttempts || m_stop)
            return;
        ++m_downLoadCount;
    }
}

bool TDownLoadFile::download() {
    // Fails as the request would, without one.
    if (!IsResourceAddress(Url))
        return false;
    QDir().mkpath(QFileInfo(FullName).absolutePath());
    net::RequestOptions options;
    options.url = QUrl(Url);
    options.maxRedirects = kMaxRedirects;
    net::Request request(options, std::make_unique<CountingFileSink>(FullName, m_workCountMax, m_workCountCur),
                         &net::Network::forThisThread());
    const net::Result result = WaitUnlessStopped(request, m_stop);
    if (!result.ok)
        return false;
    m_downFinish = true;
    return true;
}

void TDownLoadFile::removeStaleEntryFiles() const {
    // The extractor's temporary names are ".oru-unrar-PID-N-R.tmp"; this process's own may still be in use.
    const QString ours = QStringLiteral(".oru-unrar-%1-").arg(QCoreApplication::applicationPid());
    QDirIterator it(FilePath, {QStringLiteral(".oru-unrar-*.tmp")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!it.fileName().startsWith(ours))
            QFile::remove(path);
    }
}

bool TDownLoadFile::unzip(const Tools& tools) {
    m_workCountMax = 100;
    m_workCountCur = 0;
    if (!tools.unzip)
        return false;
    UnzipJob job;
    job.archive = FullName;
    job.folder = FilePath;
    job.fileProgress = [this](int percent) { m_workCountCur = percent; };
    job.stop = &m_stop;
    return tools.unzip(job);
}

}  // namespace oru::update
