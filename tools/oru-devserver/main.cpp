// oru-devserver: local stand-ins for the operator's services, driven by a site folder, on 127.0.0.1 only.
#include <sys/socket.h>
#include <unistd.h>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>
#include <csignal>
#include <cstdio>

#include "account_service.h"
#include "config/site_settings.h"
#include "devgate/dev_gate.h"
#include "devgate/gate_script.h"
#include "directory/srvlist.h"
#include "directory_service.h"
#include "site_folder.h"

namespace {

// Runs the local services in one process and one event loop. main reads the command line, loads
// the site settings and folder, then opens the directory service, the account service and a login
// gate for each distinct local port in the server list, in that order, because later steps need
// the directory's address. The services report through printLine, which feeds stdout and the
// optional log. Usage errors exit with 2 and startup failures with 1. After "ready" the loop runs
// until a signal or the lifetime timer ends it.
constexpr char kDescription[] = R"(Local stand-ins for the operator's directory service and its servers' login gates.
Listens on 127.0.0.1 only.

Site folder (--folder DIR):
  modlist.json     the mod list document. "{{base}}" anywhere in it becomes http://127.0.0.1:PORT, so its
                   modData[0].srvlist can read "{{base}}/gsl/auth/server_list_auth/serverlist.json".
  serverlist.json  the server list document ("{{base}}" is filled in the same way).
  *.json           further documents, served by name under the paths below. A document may have 64 MiB; a
                   larger one stops the start with an error naming it.
  options.ini      optional:
                     [directory]
                     encrypt_server_list=false  serve server lists protected (marker + XXTEA, Base64) and set
                                                customData.isEncrypt=1 in every served mod list
                     scramble_mod_list=false    serve mod lists through the substitution table
                     time_window=600            seconds a request's time may differ from ours
                     gateway_mod_lists=modlist.json   the documents the gateway's "data" names (comma list)
                     [faults]
                     gateway=none   modlist=none   serverlist=none   backup1=none   backup2=none
                     account=none   (every request of the account service)
                     [files]
                     NAME=FAULT     per file below files/: ignore-range | drop-after:BYTES |
                                    rate:BYTES_PER_S | 500 | 404, joined by "+", optionally *COUNT,
                                    e.g. client.zip=rate:1048576+drop-after:65536*1
  oru-launcher.conf optional site settings (the directory api_key, the [env] marker and key, and the [gate]
                   alphabet and passwords are used);
                   $ORU_LAUNCHER_CONF overrides it as in the launcher.

Faults: none | 500 | delay:MS | garbage | empty | reset, optionally followed by *COUNT (only the next COUNT
requests), e.g. gateway=500*2. "empty" answers the gateway with {"data":[]} and other endpoints with an empty body;
"reset" closes the connection with a TCP reset.

Paths:
  /gsl/gateway?time=T&sign=S&type=getaway          checks time, sign and type; answers {"data":[mod list URLs]}
  /gsl/auth/mod_list_auth/NAME?time=T&sign=S       signed mod list
  /gsl/auth/server_list_auth/NAME?time=T&sign=S    signed server list
  /backup1/NAME, /backup2/NAME                     unsigned mod list (the record's backup URLs)
  /files/NAME                                      DIR/files/NAME as is; one byte range per request (206, or
                                                   416 when it starts at or after the end); "{{files}}" in a
                                                   document becomes http://127.0.0.1:PORT/files/
  /s/baidu/NAME                                    a Baidu share page whose "dlink" names /files/NAME
  /s/360/NAME                                      a 360 share page (short address and file id of NAME)
  /share/downloadfile?nid=N&shorturl=S             the 360 download service: the /files/ address of the file
  /s/album/NAME                                    an album page with the picture sign of NAME
  /picture/detail/SIGN                             the album's pictures (names sort into file order)
  /album/pic/SIGN/K                                picture K: a 24-bit BMP carrying 48 KiB piece K of the file
  (the launcher's [update] album_origin and netdisk360_origin point at http://127.0.0.1:PORT for these)
A request whose signature fails is answered 403.

Account service (its own port, printed as "account URL"): POST /v1/login, /v1/sec_login, /v1/add_small,
/v1/get_third_login_url, /v1/get_third_login_result, /v1/phone_code, /v1/reg, /v1/edit_user, /v1/bind_name.
Each request is checked against the launcher's request catalogue and the [account] sign_key: a wrong sign, a
missing, extra or unsorted entry is refused with a msg naming it. Replies come from DIR/account/NAME.json (NAME:
the path's last segment; the file's bytes are the reply body) or are built in: an account whose password is its
own name signs in, verified, with two sub-accounts; in phone mode the code 123456 signs in. /v1/reg registers a
name not yet registered in this run (type 1; a taken one answers "账号已存在") or an 11-digit phone with the code
123456 (type 2); a registered account signs in with its registered password. /v1/edit_user changes a password
when the old one is right; /v1/bind_name accepts a name and an 18-character id card number. A script may write
{{base}} for the account URL. Scan login: get_third_login_url answers a query_key and a third_login_url of the
form http://127.0.0.1:PORT/scan/KEY; opening that page (GET, a tiny HTML page) marks KEY as scanned, and from
then on get_third_login_result answers success (is_real 1, user_id, token and an ext with uid, username,
small_id); until then it answers msg "等待扫码" without data. DIR/account/get_third_login_result.json replaces
that answer (e.g. is_real 0, or a refusal).

Output (stdout, one line each, flushed):
  directory http://127.0.0.1:PORT
  gateway http://127.0.0.1:PORT/gsl/gateway
  backup1 http://127.0.0.1:PORT/backup1/modlist.json
  backup2 http://127.0.0.1:PORT/backup2/modlist.json
  account http://127.0.0.1:PORT
  ready
  request {"endpoint":"gateway","target":"/gsl/gateway?...","signature":"ok","status":200,"fault":"none"}
  request {"endpoint":"login","service":"account","signature":"ok|bad","problem":"",...}
  gate 127.0.0.1:PORT listening          the login gate of servers on that port (one per port)
  server 127.0.0.1:PORT NAME             a server of serverlist.json whose host is 127.0.0.1, once its gate listens
                                         (a gate port that is taken stops the start with an error naming it)
  gate 127.0.0.1:PORT handshake ok (packet N)      the launcher answered the token correctly
  gate 127.0.0.1:PORT handshake failed: WHY
Stops on SIGTERM or SIGINT, or after --lifetime seconds.)";

// The signal handler writes to end 1 and the event loop watches end 0. It is global because a
// signal handler receives no context of its own.
int g_signalPipe[2] = {-1, -1};

// Runs in signal context, where very little may be called. write() is allowed there and
// QCoreApplication::quit() is not, so the handler only leaves a byte for the event loop to notice.
void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

// Writes one line to stdout and, when a log is open, to the log. Each line is flushed at once,
// because stdout into a pipe is otherwise buffered in blocks and a script waiting for "ready"
// would not see it in time.
void printLine(const QString& line, QFile* log) {
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
    // Without --log the QFile is passed all the same but was never opened, so the open check
    // decides.
    if (log && log->isOpen()) {
        log->write(bytes);
        log->flush();
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("oru-devserver"));

    QCommandLineParser parser;
    // The gate script help is appended at run time, so --help shows both texts together.
    parser.setApplicationDescription(QString::fromUtf8(kDescription) + QStringLiteral("\n\nLogin gates:\n") +
                                     oru::devgate::GateScriptHelp());
    parser.addHelpOption();
    const QCommandLineOption folderOption(QStringLiteral("folder"), QStringLiteral("The site folder."),
                                          QStringLiteral("DIR"));
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Directory port on 127.0.0.1 (0 or absent: a free one)."),
                                        QStringLiteral("PORT"), QStringLiteral("0"));
    const QCommandLineOption faultOption(QStringLiteral("fault"),
                                         QStringLiteral("ENDPOINT=FAULT, overrides options.ini; repeatable."),
                                         QStringLiteral("ENDPOINT=FAULT"));
    const QCommandLineOption logOption(QStringLiteral("log"), QStringLiteral("Also append the output lines to FILE."),
                                       QStringLiteral("FILE"));
    const QCommandLineOption lifetimeOption(QStringLiteral("lifetime"),
                                            QStringLiteral("Stop after SECONDS (default: run until signalled)."),
                                            QStringLiteral("SECONDS"));
    parser.addOptions({folderOption, portOption, faultOption, logOption, lifetimeOption});
    // process() ends the program itself for --help and for unknown options, so the code below sees
    // only a command line that parsed.
    parser.process(app);

    if (!parser.isSet(folderOption)) {
        std::fprintf(stderr, "oru-devserver: --folder DIR is required (see --help)\n");
        return 2;
    }
    const QString folderPath = parser.value(folderOption);
    const oru::config::SiteSettings site = oru::config::SiteSettings::load(folderPath);
    oru::config::UseAnsiCodePage(site.platform());

    oru::devserver::SiteFolder folder;
    QString error;
    if (!oru::devserver::SiteFolder::load(folderPath, &folder, &error)) {
        std::fprintf(stderr, "oru-devserver: %s\n", qPrintable(error));
        return 1;
    }
    // These entries go into the same table the folder's options filled, so they replace a fault
    // from options.ini, and the last of several for one endpoint wins.
    for (const QString& option : parser.values(faultOption)) {
        const qsizetype eq = option.indexOf(u'=');
        oru::devserver::Fault fault;
        // The first '=' splits the option: "gateway=500*2" gives "gateway" and "500*2". A position
        // of -1 means there is no '=', and 0 means the endpoint is empty. "gateway=" is accepted
        // as "none" and so switches off a fault set in options.ini.
        if (eq <= 0 || !oru::devserver::kEndpoints.contains(option.left(eq)) ||
            !oru::devserver::Fault::parse(option.mid(eq + 1), &fault)) {
            std::fprintf(stderr, "oru-devserver: --fault %s is not understood (see --help)\n", qPrintable(option));
            return 2;
        }
        folder.options.faults.insert(option.left(eq), fault);
    }
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    // The range is checked before the cast to quint16 below; 65536 would otherwise wrap to 0 and
    // quietly pick a free port.
    if (!portOk || port > 65535) {
        std::fprintf(stderr, "oru-devserver: --port must be 0..65535\n");
        return 2;
    }

    // Declared before the services because their callbacks hold a reference to it. Locals are
    // destroyed in reverse order, so the log outlives them.
    QFile log;
    if (parser.isSet(logOption)) {
        log.setFileName(parser.value(logOption));
        // Append mode keeps the lines of earlier runs.
        if (!log.open(QIODevice::Append | QIODevice::Text)) {
            std::fprintf(stderr, "oru-devserver: cannot open log %s\n", qPrintable(log.fileName()));
            return 1;
        }
    }

    // Stop cleanly on SIGTERM and SIGINT through a self-pipe.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return 1;
    // Needs the socket pair to exist already, since it takes the descriptor when it is built.
    QSocketNotifier signalNotifier(g_signalPipe[0], QSocketNotifier::Read);
    // The byte is never read back, which does no harm because the first activation already ends
    // the loop. A signal that arrives during startup leaves its byte waiting, and the program
    // stops once the loop begins.
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
    // The handlers are installed only after the pair exists, since before that they would write to
    // descriptor -1.
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);

    if (parser.isSet(lifetimeOption)) {
        bool ok = false;
        const double seconds = parser.value(lifetimeOption).toDouble(&ok);
        // The upper bound is seven days, 604800 seconds. In milliseconds that is 604800000, which
        // still fits the int used for the timer.
        if (!ok || seconds <= 0 || seconds > 7 * 24 * 3600) {
            std::fprintf(stderr, "oru-devserver: --lifetime must be a positive number of seconds\n");
            return 2;
        }
        // Fractions count, so 0.5 becomes 500 ms. The time runs from here and not from "ready", so
        // the startup below is part of it.
        QTimer::singleShot(static_cast<int>(seconds * 1000), &app, [] { QCoreApplication::quit(); });
    }

    // The service takes the folder by value. Faults from the command line therefore have to be in
    // it by now, and later changes to the local folder would not reach the service.
    oru::devserver::DirectoryService directory(folder, site.directoryApiKey, site.env());
    if (!directory.listen(static_cast<quint16>(port))) {
        std::fprintf(stderr, "oru-devserver: cannot listen on 127.0.0.1:%u: %s\n", port,
                     qPrintable(directory.lastError()));
        return 1;
    }
    QObject::connect(&directory, &oru::devserver::DirectoryService::requestHandled, &app,
                     [&log](const oru::devserver::RequestRecord& record) { printLine(record.toLogLine(), &log); });
    // The addresses are printed only after listen() has succeeded, because with port 0 the real
    // port is not known earlier.
    printLine(QStringLiteral("directory ") + directory.baseUrl(), &log);
    printLine(QStringLiteral("gateway ") + directory.gatewayUrl(), &log);
    printLine(QStringLiteral("backup1 ") + directory.backupUrl(1), &log);
    printLine(QStringLiteral("backup2 ") + directory.backupUrl(2), &log);

    oru::devserver::AccountService accounts(folderPath, site.accountSignKey);
    // value() returns a default Fault, which is inactive, when the table has no entry for the
    // account service. An account fault given with --fault arrives here too, as it went into the
    // same table.
    accounts.setFault(folder.options.faults.value(QStringLiteral("account")));
    // --port applies to the directory alone; the account service is given no port here, and its
    // address is printed below.
    if (!accounts.listen()) {
        std::fprintf(stderr, "oru-devserver: cannot listen for the account service: %s\n",
                     qPrintable(accounts.lastError()));
        return 1;
    }
    QObject::connect(&accounts, &oru::devserver::AccountService::requestHandled, &app,
                     [&log](const QString& line) { printLine(line, &log); });
    printLine(QStringLiteral("account ") + accounts.baseUrl(), &log);

    // The server list as the launcher will read it; the login gates serve its servers on 127.0.0.1.
    oru::devgate::DevGateOptions gateOptions;
    gateOptions.folder = folderPath;
    gateOptions.gate = site.gate();
    gateOptions.codec = site.codec();
    // Gate messages take the same way out as request lines, so stdout and the log show them in one
    // common order.
    gateOptions.log = [&log](const QString& line) { printLine(line, &log); };
    oru::devgate::DevGate gates(gateOptions);
    // Ports that already have a gate, so that servers sharing a port do not try to open it twice.
    QList<quint16> gatePorts;

    oru::directory::TSrvlist servers;
    // Parses the folder's own document with the base address filled in, not the served text, which
    // may be protected. This has to follow the directory's listen(), because the base address
    // contains its port.
    servers.InitServerLst(
        folder.document(QStringLiteral("serverlist.json")).replace(QLatin1String("{{base}}"), directory.baseUrl()));
    for (int g = 0; g < servers.Count(); ++g) {
        const oru::directory::TServerGroupItem* group = servers.Items(g);
        for (int i = 0; i < group->Count(); ++i) {
            const oru::directory::TServerItem_JSON* server = group->Items(i);
            // The host is compared as text, so "localhost" or another address gets neither a gate
            // nor a server line.
            if (server->Host() != QLatin1String("127.0.0.1"))
                continue;
            // portxy takes precedence when it is set: with portxy "7100" and Port "7000" the gate
            // opens on 7100.
            const QString gatePort = server->portxy().isEmpty() ? server->Port() : server->portxy();
            bool gatePortOk = false;
            const uint gatePortNumber = gatePort.toUInt(&gatePortOk);
            // Text that is not a number, 0 and values above 65535 are reported, and only that
            // server is left out; startup goes on, unlike for a port that cannot be opened.
            if (!gatePortOk || gatePortNumber == 0 || gatePortNumber > 65535) {
                std::fprintf(stderr, "oru-devserver: server %s has no usable gate port\n",
                             qPrintable(server->Srvname()));
                continue;
            }
            // A taken port would send the launcher's handshake to whoever owns it: refuse to start instead.
            if (!gatePorts.contains(gatePortNumber)) {
                // A result of 0 means the gate could not listen, and error then carries the reason
                // for the message.
                if (gates.listen(static_cast<quint16>(gatePortNumber), &error) == 0) {
                    std::fprintf(stderr, "oru-devserver: %s (the gate of server %s); not starting\n", qPrintable(error),
                                 qPrintable(server->Srvname()));
                    return 1;
                }
                // Recorded only after a successful listen, so each port in the list has a working
                // gate.
                gatePorts.append(static_cast<quint16>(gatePortNumber));
            }
            // Reached also for a server whose port was opened by an earlier one, so two servers on
            // one port give two server lines but a single gate.
            printLine(QStringLiteral("server 127.0.0.1:%1 %2").arg(gatePort, server->Srvname()), &log);
        }
    }

    // Printed last, when the directory, the account service and the gates are all listening, so a
    // script may connect as soon as it reads this line.
    printLine(QStringLiteral("ready"), &log);
    // quit() ends the loop with code 0, so a stop by signal or by lifetime counts as success.
    const int rc = app.exec();
    // Appears only after the loop has run; a failed start returns earlier and leaves no such line.
    printLine(QStringLiteral("stopped"), &log);
    return rc;
}
