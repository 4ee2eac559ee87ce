// Feeds arbitrary gateway answers to the gateway flow: the answer's mod list addresses are signed and fetched, with
// the retry policy run in fake time. Mod list requests get fixed answers, so no server list download starts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "directory/directory_client.h"
#include "directory/server_info.h"
#include "fuzz_init.h"

using namespace oru::directory;

namespace {

// The first request is the gateway's and gets the input; each mod list request fails, is empty or is a usable list
// in turn, starting where the selector says.
class AnswerGetter : public IHttpGetter {
public:
    AnswerGetter(QByteArray answer, uint8_t selector) : m_answer(std::move(answer)), m_turn(selector % 3) {}

    HttpResult get(const QString& url, bool) override {
        if (url.contains(QLatin1String("type=getaway"))) {
            ++gatewayRequests;
            return {m_gatewayFails ? false : true, m_gatewayFails ? 500 : 200, m_answer, {}};
        }
        ++modListRequests;
        switch (m_turn++ % 3) {
            case 0:
                return {false, 0, {}, QStringLiteral("refused")};
            case 1:
                return {true, 200, QByteArrayLiteral("{}"), {}};
            default:
                return {true, 200, QByteArrayLiteral(R"({"resVer":"1","modData":[{"id":"1","name":"m"}]})"), {}};
        }
    }

    void setGatewayFails(bool fails) { m_gatewayFails = fails; }
    int gatewayRequests = 0;
    int modListRequests = 0;

private:
    QByteArray m_answer;
    int m_turn;
    bool m_gatewayFails = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    oru::directory::fuzzing::ensureApplication();
    if (size == 0)
        return 0;
    AnswerGetter getter(QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1)), data[0]);
    getter.setGatewayFails(data[0] & 0x80);
    TServerInfo model;
    QString gameType;
    DirectoryClient client(
        model, gameType, [](oru::TMessageType, const QString&) {}, QStringLiteral("fuzz-api-key"));
    client.setHttpGetter(&getter);
    uint64_t now = 1000;
    client.setClock({[] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); }, [&now] { return now; },
                     [&now](int ms) { now += uint64_t(ms); }});

    const bool loaded = client.RequestModListGateway(QStringLiteral("http://127.0.0.1:1/gateway"));
    // At most four gateway attempts; nothing loads from a gateway that always fails.
    if (getter.gatewayRequests < 1 || getter.gatewayRequests > 4)
        std::abort();
    if (loaded && (data[0] & 0x80))
        std::abort();
    if (client.runningServerListJobs() != 0)
        std::abort();
    return 0;
}
