// The account flows' test fixture: the account service on oru-devserver's in-process account side (built-in and
// scripted replies), with message boxes, dialogs and the game start recorded instead of shown.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "account/account_environment_source.h"
#include "account/account_prompts.h"
#include "account/account_service.h"
#include "account_service.h"
#include "net/http_peer.h"

namespace oru::account::testing {

using account::AccountService;
using account::AccountSession;
using account::SmallAccountList;

// Runs the account service under test against an in-process devserver and keeps what the user
// would have seen in lists that tests can read. SetUp starts the server, collects a log line for
// each handled request, fills a fixed environment and builds the service through useBaseUrl, which
// also attaches the recorders. Server and service share this one key, so the signatures agree.
// GoogleTest makes a new fixture for each test, so scripts, log and recordings start empty.
inline const QString kKey = QStringLiteral("SignInTestSignKey0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKL");

class RecordingPrompts : public account::IAccountPrompts {
public:
    QStringList shown;  // "caption: text" of every message box, questions included
    bool answer = true;
    QStringList opened;
    QList<SmallAccountList> choices;
    // Called from inside chooseSubAccount once the list is in choices, so a test can act on the
    // choice while the service's call is still running. Left empty, the call is only recorded.
    std::function<void(const SmallAccountList&)> onChoose;
    int realNameDialogs = 0;
    std::function<void()> onRealName;
    int gameStarts = 0;
    std::function<void()> onStartGame;

    QStringList informed;  // "caption: text" of every information box
    void showError(const QString& caption, const QString& text) override { shown << caption + ": " + text; }
    void showInformation(const QString& caption, const QString& text) override { informed << caption + ": " + text; }
    bool askOkCancel(const QString& caption, const QString& text) override {
        shown << caption + ": " + text;
        // The question is answered at once with whatever answer holds, true unless the test
        // changed it beforehand.
        return answer;
    }
    void openUrl(const QString& url) override { opened << url; }
    void chooseSubAccount(const SmallAccountList& list) override {
        choices << list;
        if (onChoose)
            onChoose(list);
    }
    void showRealName() override {
        ++realNameDialogs;
        if (onRealName)
            onRealName();
    }
    void startGame() override {
        ++gameStarts;
        if (onStartGame)
            onStartGame();
    }
};

class FixedEnvironment : public account::IAccountEnvironmentSource {
public:
    account::AccountEnvironment environment;
    // Returns a copy of the field on each call, so a test that edits environment changes what
    // later calls get, not copies already handed out.
    account::AccountEnvironment accountEnvironment() const override { return environment; }
};

class AccountDevserverTest : public ::testing::Test {
protected:
    // A failed ASSERT here leaves SetUp early and GoogleTest then skips the test body, so no test
    // runs without a folder or a listening server.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(server.listen());
        QObject::connect(&server, &devserver::AccountService::requestHandled, [this](const QString& l) { log << l; });
        env.environment.record.sPlatform = QStringLiteral("oru");
        env.environment.osName = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
        env.environment.deviceId = QStringLiteral("38e1f8d342e4ece2d5f94a4fc76d5c7b");
        // Comes last because baseUrl is asked for after listen succeeded, and the environment is
        // filled before the service is attached to it.
        useBaseUrl(server.baseUrl());
    }

    // Replaces the whole service, so anything the earlier one held is gone, while prompts, env and
    // log carry on. Call it before starting the flow under test.
    void useBaseUrl(const QString& baseUrl, account::AccountExchangeLimits limits = {5000, 1 << 20}) {
        service = std::make_unique<AccountService>(account::AccountServiceSettings{baseUrl, kKey, limits});
        service->attach(prompts, env);
    }

    // Puts a reply where the devserver looks for it: endpoint "login" becomes account/login.json
    // below folder. Truncate lets a second call replace a longer reply completely, and the file is
    // flushed and closed when the function returns.
    void script(const QString& endpoint, const QByteArray& reply) {
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("account")));
        QFile file(folder.filePath(QStringLiteral("account/%1.json").arg(endpoint)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(reply);
    }

    // Every request the service saw passed the catalogue and the sign (scan pages the browser opened carry none).
    void expectAllSignedRight() {
        // The log lines are matched as compact JSON text, so a space after a colon would break the
        // match. An empty log passes, as there is nothing to check.
        for (const QString& line : log) {
            if (line.contains(QStringLiteral("\"endpoint\":\"scan_page\"")))
                continue;
            EXPECT_TRUE(line.contains(QStringLiteral("\"signature\":\"ok\""))) << line.toStdString();
            EXPECT_TRUE(line.contains(QStringLiteral("\"problem\":\"\""))) << line.toStdString();
        }
    }

    // Declared before server, which takes its path on construction; the folder is therefore also
    // deleted after the server is gone.
    QTemporaryDir folder;
    devserver::AccountService server{folder.path(), kKey};
    QStringList log;
    RecordingPrompts prompts;
    FixedEnvironment env;
    // Declared after prompts and env, which it is attached to, so it is destroyed before them.
    std::unique_ptr<AccountService> service;
    AccountSession session = AccountSession::initial(QStringLiteral("https://sdk.example"));
};

// A peer that does what the service must never do.
class BadPeerTest : public AccountDevserverTest {
protected:
    // The peer has to exist first because its url goes into the new service, which takes the place
    // of the one SetUp pointed at the devserver.
    void start(net::testing::HttpPeer::Handler handler, account::AccountExchangeLimits limits) {
        peer = std::make_unique<net::testing::HttpPeer>(std::move(handler));
        useBaseUrl(peer->url(QString()), limits);
    }
    std::unique_ptr<net::testing::HttpPeer> peer;
};

}  // namespace oru::account::testing
