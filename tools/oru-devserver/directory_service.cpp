// oru-devserver's stand-in for the directory service.
#include "directory_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <cstdlib>
#include <memory>

#include "common/ansi.h"
#include "common/hashing.h"
#include "common/protected_text.h"
#include "directory/directory_signing.h"
#include "directory/mod_list_substitution.h"
#include "file_route.h"
#include "file_sender.h"
#include "idle_limit.h"
#include "share_route.h"

namespace oru::devserver {

namespace {

constexpr int kMaxHead = 16 * 1024;
constexpr int kIdleMs = 10000;

QByteArray reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 206:
            return "Partial Content";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 416:
            return "Range Not Satisfiable";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        // Fault settings can bring in a status not listed here, and the status line still needs a
        // phrase.
        default:
            return "Status";
    }
}

// The length is a parameter because a file streamed from disk has no body in memory to measure.
QByteArray answerHead(int status, const QList<QPair<QByteArray, QByteArray>>& headers, qint64 contentLength) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n";
    // An empty list stands for a JSON answer. A caller that passes headers must include its own
    // Content-Type, as the default is then left out.
    if (headers.isEmpty())
        out += "Content-Type: application/json; charset=utf-8\r\n";
    for (const auto& [name, value] : headers)
        out += name + ": " + value + "\r\n";
    out += "Content-Length: " + QByteArray::number(contentLength) + "\r\n";
    out += "Connection: close\r\n\r\n";
    return out;
}

void writeAnswer(QTcpSocket* socket,
                 int status,
                 const QByteArray& body,
                 const QList<QPair<QByteArray, QByteArray>>& headers = {}) {
    socket->write(answerHead(status, headers, body.size()) + body);
    socket->disconnectFromHost();
}

// The decoded name below /files/ a request target asks for; empty for other paths.
QString filesName(const QString& target) {
    // The query is cut off before decoding, so an encoded "?" (%3F) stays part of the name.
    const qsizetype query = target.indexOf(u'?');
    const QString path = QUrl::fromPercentEncoding((query < 0 ? target : target.left(query)).toUtf8());
    return path.startsWith(QLatin1String("/files/")) ? path.mid(7) : QString();
}

// A plain document name of the folder: no separators, no parent references.
bool plainName(const QString& name) {
    // route() passes names that are already percent-decoded, so an encoded slash shows up here as
    // a real one.
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QLatin1String(".."));
}

// The value of one header of a request head, empty when it is absent.
QByteArray headerValue(const QByteArray& head, const QByteArray& name) {
    // `name` must be given in lower case, as the header's side alone is lowered. The loop skips
    // the request line at index 0, the first match wins, and trimmed() removes the "\r" left by
    // splitting at "\n".
    const QList<QByteArray> lines = head.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0 && lines[i].left(colon).trimmed().toLower() == name)
            return lines[i].mid(colon + 1).trimmed();
    }
    return {};
}

QString jsonString(const QString& text) {
    // Qt does the escaping: the text becomes a one-element array, and cutting the two brackets
    // leaves the quoted string.
    QString s = QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
    return s.mid(1, s.size() - 2);
}

}  // namespace

QString RequestRecord::toLogLine() const {
    // The arg() overload with several strings fills all places in one pass, so a "%2" inside a
    // percent-encoded target is not taken for a placeholder.
    return QStringLiteral("request {\"endpoint\":%1,\"target\":%2,\"signature\":%3,\"status\":%4,\"fault\":%5}")
        .arg(jsonString(endpoint), jsonString(target), jsonString(signature), QString::number(status),
             jsonString(fault));
}

DirectoryService::DirectoryService(SiteFolder folder, QString apiKey, config::EnvSettings env, QObject* parent)
    : QObject(parent), m_folder(std::move(folder)), m_apiKey(std::move(apiKey)), m_env(std::move(env)) {
    connect(&m_server, &QTcpServer::newConnection, this, &DirectoryService::onNewConnection);
}

bool DirectoryService::listen(quint16 port) {
    return m_server.listen(QHostAddress::LocalHost, port);
}

QString DirectoryService::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

QString DirectoryService::gatewayUrl() const {
    return baseUrl() + QStringLiteral("/gsl/gateway");
}

QString DirectoryService::backupUrl(int which) const {
    return baseUrl() + QStringLiteral("/backup%1/modlist.json").arg(which);
}

// Documents cannot know a port chosen at run time, so they use placeholders. The files address
// ends in a slash, so a document writes {{files}}a.zip.
QString DirectoryService::expand(const QString& text) const {
    QString out = text;
    out.replace(QLatin1String("{{files}}"), baseUrl() + QStringLiteral("/files/"));
    return out.replace(QLatin1String("{{base}}"), baseUrl());
}

// The order matters: placeholders are filled and the flag is set while the text is still readable,
// and scrambling comes last.
QByteArray DirectoryService::servedModList(const QString& name) const {
    QString text = expand(m_folder.document(name));
    // The flag tells the reader of the mod list that server lists are encoded; servedServerList()
    // does the encoding under the same option, so the two must change together.
    if (m_folder.options.encryptServerList) {
        QJsonParseError error;
        QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
        // A document that is not a JSON object is passed on without the flag rather than refused.
        if (error.error == QJsonParseError::NoError && doc.isObject()) {
            QJsonObject root = doc.object();
            // An absent customData reads as an empty object and is created by the insert; existing
            // keys are kept.
            QJsonObject custom = root.value(QStringLiteral("customData")).toObject();
            custom.insert(QStringLiteral("isEncrypt"), 1);
            root.insert(QStringLiteral("customData"), custom);
            text = QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact));
        }
    }
    if (m_folder.options.scrambleModList) {
        QByteArray body;
        // If the encoding fails, the readable text is served instead.
        if (oru::directory::ModListSubstitution::encodeScrambledBody(text, &body))
            return body;
    }
    return text.toUtf8();
}

QByteArray DirectoryService::servedServerList(const QString& name) const {
    const QString text = expand(m_folder.document(name));
    if (!m_folder.options.encryptServerList)
        return text.toUtf8();
    // Marker and key come from the settings given to the constructor, so a client needs the same
    // pair to read the list.
    return oru::common::EncodeProtectedText(text, oru::common::toAnsi(m_env.envMarker),
                                            oru::common::toAnsi(m_env.envKey))
        .toUtf8();
}

bool DirectoryService::timeAcceptable(const QString& timeText) const {
    bool ok = false;
    const qint64 t = timeText.toLongLong(&ok, 10);
    // Writing the number back refuses spellings that parse but are not plain decimal, such as "+5"
    // or "007".
    if (!ok || timeText != QString::number(t))
        return false;
    const qint64 ours = oru::directory::DirectoryTime();
    // The window is inclusive and holds in both directions: with 60, a difference of 60 passes and
    // 61 fails, whether the client's clock is behind or ahead.
    return std::llabs(ours - t) <= m_folder.options.timeWindowSeconds;
}

void DirectoryService::onNewConnection() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        LimitConnectionLifetime(socket, kIdleMs);
        auto head = std::make_shared<QByteArray>();
        auto done = std::make_shared<bool>(false);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, head, done] {
            // One connection gets one answer; later bytes are read and dropped so that the buffer
            // stops growing.
            if (*done) {
                socket->readAll();
                return;
            }
            head->append(socket->readAll());
            const qsizetype end = head->indexOf("\r\n\r\n");
            if (end < 0) {
                // This refusal does not pass through handleRequest(), so it leaves no entry in
                // m_requests and emits no signal.
                if (head->size() > kMaxHead) {
                    *done = true;
                    writeAnswer(socket, 431, "{}");
                }
                return;
            }
            *done = true;
            // Handled as soon as the head is complete, since a GET is answered without waiting for
            // a body.
            handleRequest(socket, head->left(end));
        });
    }
}

// Builds the answer in layers: route() first, then a fault of the file, then a fault of the
// endpoint. The request is recorded after all three, so the record holds the resulting status.
void DirectoryService::handleRequest(QTcpSocket* socket, const QByteArray& head) {
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    RequestRecord record;
    record.fault = QStringLiteral("none");
    // A malformed line or another method returns before the fault code, so it neither meets a
    // fault nor uses one up.
    if (requestLine.size() != 3 || requestLine[0] != "GET") {
        record.endpoint = QStringLiteral("unknown");
        record.target = QString::fromLatin1(requestLine.value(1));
        record.signature = QStringLiteral("none");
        record.status = requestLine.size() == 3 ? 405 : 400;
        writeAnswer(socket, record.status, "{}");
        m_requests.append(record);
        emit requestHandled(record);
        return;
    }
    record.target = QString::fromLatin1(requestLine[1]);
    QByteArray range = headerValue(head, "range");
    FileFault fileFault;
    // Looked up by decoded file name before routing, because ignoreRange has to act on the Range
    // value that route() receives.
    const auto found = m_folder.options.fileFaults.find(filesName(record.target));
    if (found != m_folder.options.fileFaults.end() && found->active()) {
        // The copy and the log text are taken before the countdown, so both describe the fault as
        // this request met it. A `remaining` of 0 or less is left as it is.
        fileFault = *found;
        record.fault = found->toString();
        if (found->remaining > 0)
            --found->remaining;
        // An empty range equals a request without the header.
        if (fileFault.ignoreRange)
            range.clear();
    }
    // Runs even when a status is injected, because it also supplies the endpoint and signature for
    // the record. The injected answer has no filePath, so its short body is sent instead of the
    // file.
    Answer answer = route(record.target, range, &record.endpoint, &record.signature);
    if (fileFault.status != 0)
        answer = {fileFault.status, "{\"error\":\"injected\"}"};

    // operator[] creates a default entry for an endpoint that has none. An active fault here
    // replaces the file fault's text in the record.
    Fault& fault = m_folder.options.faults[record.endpoint];
    if (fault.active())
        record.fault = fault.toString();
    const FaultEffect effect =
        fault.apply(record.endpoint == QLatin1String("gateway") ? QByteArray("{\"data\":[]}") : QByteArray());
    // Applied after the file fault, so the endpoint's fault has the last word on status and body.
    if (effect.replaced)
        answer = {effect.status, effect.body};
    const bool reset = effect.reset;
    const int delayMs = effect.delayMs;
    // Status 0 marks a connection that is reset without an answer.
    record.status = reset ? 0 : answer.status;
    // Recorded before sending or waiting, so a client that has its reply can count on the request
    // being in m_requests.
    m_requests.append(record);
    emit requestHandled(record);

    if (reset) {
        ResetConnection(socket);
        return;
    }
    const qint64 rate = fileFault.rate;
    const qint64 dropAfter = fileFault.dropAfter;
    // Captures copies because a delayed send runs after this function has returned. Rate and
    // dropAfter act on files streamed from disk; an answer held in memory goes out whole.
    auto send = [answer, rate, dropAfter](QTcpSocket* to) {
        if (answer.filePath.isEmpty()) {
            writeAnswer(to, answer.status, answer.body, answer.headers);
            return;
        }
        auto* sender = new FileSender(to, answer.filePath, answer.fileOffset, answer.fileLength, rate, dropAfter);
        sender->start(answerHead(answer.status, answer.headers, answer.fileLength));
    };
    if (delayMs > 0) {
        QPointer<QTcpSocket> guarded(socket);
        // Keeps the connection's own time limit from ending a long delay: 12000 ms restarts the
        // timer with 22000.
        if (auto* idle = socket->findChild<QTimer*>())
            idle->start(delayMs + kIdleMs);
        QTimer::singleShot(delayMs, socket, [guarded, send] {
            if (guarded)
                send(guarded);
        });
        return;
    }
    send(socket);
}

// Tries the gateway, the signed lists, shares, files and backups in that order. The endpoint name
// set on the way also selects the fault in handleRequest(), so renaming one changes which fault
// applies.
DirectoryService::Answer DirectoryService::route(const QString& target,
                                                 const QByteArray& range,
                                                 QString* endpoint,
                                                 QString* signature) const {
    const qsizetype firstQuery = target.indexOf(u'?');
    const QString path = QUrl::fromPercentEncoding((firstQuery < 0 ? target : target.left(firstQuery)).toUtf8());
    // A signed URL whose own query was kept carries the signature after the last "?".
    const qsizetype lastQuery = target.lastIndexOf(u'?');
    // For "/x?a=1?time=5&sign=6" the path is "/x" and the query is "time=5&sign=6"; with a single
    // "?" both cuts fall at the same place.
    const QUrlQuery query(lastQuery < 0 ? QString() : target.mid(lastQuery + 1));
    const QString time = query.queryItemValue(QStringLiteral("time"));
    const QString sign = query.queryItemValue(QStringLiteral("sign"));

    // The added slash keeps a path that merely begins with the same letters from matching.
    static const QString kModPrefix = QString::fromLatin1(oru::directory::kModListPrefix) + u'/';
    static const QString kSrvPrefix = QString::fromLatin1(oru::directory::kServerListPrefix) + u'/';
    *signature = QStringLiteral("none");

    if (path == QLatin1String("/gsl/gateway")) {
        *endpoint = QStringLiteral("gateway");
        // The signed text is key=KEY&time=TIME, with the time exactly as received. The comparison
        // is case-sensitive, and a time outside the window fails even with a matching sign.
        const bool ok =
            query.queryItemValue(QStringLiteral("type")) == QLatin1String("getaway") && timeAcceptable(time) &&
            sign == oru::common::MD5Hex(QStringLiteral("key=") + m_apiKey + QStringLiteral("&time=") + time);
        *signature = ok ? QStringLiteral("ok") : QStringLiteral("bad");
        if (!ok)
            return {403, "{\"error\":\"signature\"}"};
        // Lists addresses on this same server, which come back to the signed branch below. Names
        // are not looked up here, so one without a document is listed and gives 404 when fetched.
        QJsonArray data;
        for (const QString& name : m_folder.options.gatewayModLists)
            data.append(baseUrl() + kModPrefix + name);
        return {200, QJsonDocument(QJsonObject{{QStringLiteral("data"), data}}).toJson(QJsonDocument::Compact)};
    }

    const bool isMod = path.startsWith(kModPrefix);
    const bool isSrv = path.startsWith(kSrvPrefix);
    if (isMod || isSrv) {
        *endpoint = isMod ? QStringLiteral("modlist") : QStringLiteral("serverlist");
        const QString prefix =
            QString::fromLatin1(isMod ? oru::directory::kModListPrefix : oru::directory::kServerListPrefix);
        // DirectoryDataValue() is given a URL while only the path is at hand, so a host is put in
        // front. The signed text is data=DATA&key=KEY&time=TIME, unlike the gateway's.
        const QString data = oru::directory::DirectoryDataValue(QStringLiteral("http://127.0.0.1") + path, prefix);
        const bool ok = timeAcceptable(time) &&
                        sign == oru::common::MD5Hex(QStringLiteral("data=") + data + QStringLiteral("&key=") +
                                                    m_apiKey + QStringLiteral("&time=") + time);
        *signature = ok ? QStringLiteral("ok") : QStringLiteral("bad");
        if (!ok)
            return {403, "{\"error\":\"signature\"}"};
        const QString name = path.mid((isMod ? kModPrefix : kSrvPrefix).size());
        // Reached after the signature check, so a badly signed request gets 403 whether or not the
        // document exists.
        if (!plainName(name) || !m_folder.documents.contains(name))
            return {404, "{\"error\":\"no such document\"}"};
        return {200, isMod ? servedModList(name) : servedServerList(name)};
    }

    FileAnswer share;
    // Comes before the plain file route. ServeShare() sets the endpoint itself, and false passes
    // the request on.
    if (ServeShare(m_folder.dir + QStringLiteral("/files"), baseUrl(), path, query, &share, endpoint))
        return {share.status, std::move(share.body), std::move(share.headers)};

    if (path.startsWith(QLatin1String("/files/"))) {
        *endpoint = QStringLiteral("files");
        FileAnswer file = ServeFile(m_folder.dir + QStringLiteral("/files"), path.mid(7), range);
        Answer answer{file.status, std::move(file.body), std::move(file.headers)};
        // A non-empty filePath makes handleRequest() stream this part with FileSender; with an
        // empty one the body is sent.
        answer.filePath = file.path;
        answer.fileOffset = file.offset;
        answer.fileLength = file.length;
        return answer;
    }

    // Backups need no signature, so it stays "none". Both serve the same documents, encoded like
    // the signed mod lists, but under separate endpoint names, so a fault can hit one and spare
    // the other.
    for (int which : {1, 2}) {
        const QString prefix = QStringLiteral("/backup%1/").arg(which);
        if (path.startsWith(prefix)) {
            *endpoint = QStringLiteral("backup%1").arg(which);
            const QString name = path.mid(prefix.size());
            if (!plainName(name) || !m_folder.documents.contains(name))
                return {404, "{\"error\":\"no such document\"}"};
            return {200, servedModList(name)};
        }
    }
    *endpoint = QStringLiteral("unknown");
    return {404, "{\"error\":\"unknown path\"}"};
}

}  // namespace oru::devserver
