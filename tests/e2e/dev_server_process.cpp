// Starts oru-devserver, reads its announcement and event lines, and stops it.
#include "dev_server_process.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <csignal>

#include "wait_until.h"

namespace oru::e2e {

DevServerProcess::~DevServerProcess() {
    stop();
}

// Blocks until the server has printed its "ready" line. On failure it returns false and writes the
// reason through `error`, which must not be null.
bool DevServerProcess::start(const QString& siteFolder,
                             const QStringList& faults,
                             const QProcessEnvironment& environment,
                             QString* error,
                             int port) {
    QStringList arguments = {QStringLiteral("--folder"),   siteFolder,
                             QStringLiteral("--port"),     QString::number(port),
                             QStringLiteral("--lifetime"), QStringLiteral("90")};
    for (const QString& fault : faults)
        arguments << QStringLiteral("--fault") << fault;
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    // Connected before the process starts. Output is parsed only when Qt delivers this signal, so
    // a caller waiting for a new line has to keep the event loop running.
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readLines(); });
    m_process.start(QStringLiteral(ORU_BIN_DIR "/oru-devserver"), arguments);
    if (!m_process.waitForStarted(5000)) {
        *error = QStringLiteral("oru-devserver did not start: ") + m_process.errorString();
        return false;
    }
    // The wait also ends when the process exits early, so that a failed start is reported at once;
    // `m_ready` then tells the two endings apart.
    if (!WaitUntil([this] { return m_ready || m_process.state() == QProcess::NotRunning; }, 10000) || !m_ready) {
        *error = QStringLiteral("oru-devserver did not get ready: ") +
                 QString::fromUtf8(m_process.readAllStandardError()) + output();
        return false;
    }
    return true;
}

void DevServerProcess::stop() {
    // Lets the destructor follow an explicit stop(). Without a process processId() is 0, and
    // kill(0, SIGTERM) would signal the test's own process group.
    if (m_process.state() == QProcess::NotRunning)
        return;
    ::kill(static_cast<pid_t>(m_process.processId()), SIGTERM);
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    // Takes in what the server printed while it was ending, so its last lines can still be
    // queried.
    readLines();
}

void DevServerProcess::readLines() {
    m_pending += m_process.readAllStandardOutput();
    // Output arrives in arbitrary pieces: after "rea" nothing is parsed, and a following "dy\n"
    // completes the line "ready". An unfinished tail waits in `m_pending`.
    for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
        const QString line = QString::fromUtf8(m_pending.left(end));
        m_pending.remove(0, end + 1);
        m_lines << line;
        if (line == QLatin1String("ready")) {
            m_ready = true;
        } else if (line.startsWith(QLatin1String("gateway "))) {
            m_gateway = line.mid(8);
        } else if (line.startsWith(QLatin1String("backup1 "))) {
            m_backup1 = line.mid(8);
        } else if (line.startsWith(QLatin1String("account "))) {
            m_account = line.mid(8);
        } else if (line.startsWith(QLatin1String("backup2 "))) {
            m_backup2 = line.mid(8);
        } else if (line.startsWith(QLatin1String("server 127.0.0.1:"))) {
            const qsizetype space = line.indexOf(u' ', 17);
            if (space > 0)
                m_serverPorts.insert(line.mid(space + 1), line.mid(17, space - 17).toInt());
        } else if (line.startsWith(QLatin1String("request "))) {
            // Text that is not a JSON object still adds a request, with empty strings and status
            // 0.
            const QJsonObject o = QJsonDocument::fromJson(line.mid(8).toUtf8()).object();
            m_requests.append({o.value(QLatin1String("endpoint")).toString(),
                               o.value(QLatin1String("target")).toString(),
                               o.value(QLatin1String("signature")).toString(), o.value(QLatin1String("status")).toInt(),
                               o.value(QLatin1String("fault")).toString()});
        }
    }
}

QStringList DevServerProcess::gateLines() const {
    return m_lines.filter(QRegularExpression(QStringLiteral("^gate 127\\.0\\.0\\.1:\\d+ ")));
}

QStringList DevServerProcess::gateEvents(int port) const {
    // The space after the port keeps 700 from matching the lines of 7001.
    const QString prefix = QStringLiteral("gate 127.0.0.1:%1 ").arg(port);
    QStringList events;
    for (const QString& line : m_lines)
        if (line.startsWith(prefix))
            events << line.mid(prefix.size());
    return events;
}

QList<DevRequest> DevServerProcess::requestsOf(const QString& endpoint) const {
    QList<DevRequest> out;
    for (const DevRequest& r : m_requests)
        if (r.endpoint == endpoint)
            out << r;
    return out;
}

// Looks at everything since the start, so it stays true after the first handshake; to see a later
// one, compare counts from gateEvents().
bool DevServerProcess::handshakeOk(int port) const {
    for (const QString& event : gateEvents(port))
        if (event.startsWith(QLatin1String("handshake ok")))
            return true;
    return false;
}

}  // namespace oru::e2e
