// oru-devserver's directory side in-process on 127.0.0.1, with a files/ folder the share pages serve, a home folder
// to install into, and a tool runner that records status texts and progress.
#pragma once

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <memory>

#include "directory/devserver_site.h"
#include "directory_service.h"
#include "site_folder.h"
#include "support/test_files.h"
#include "update/update_error.h"
#include "update/update_tool.h"

namespace oru::update::testing {

inline QString md5Of(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// Bytes that differ at every offset, so a piece out of place shows.
inline QByteArray patternBytes(qsizetype size, int seed = 1) {
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 31 + i / 977 + seed) & 0xff);
    return bytes;
}

struct ToolRun {
    QStringList printed;
    QList<QPair<qint64, qint64>> progress;
    QString error;  // what ended the item, empty when nothing did
};

class BackendFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir(m_site.path()).mkpath("files"));
        oru::devserver::SiteFolder folder;
        QString error;
        ASSERT_TRUE(oru::devserver::SiteFolder::load(m_site.path(), &folder, &error)) << error.toStdString();
        m_server =
            std::make_unique<oru::devserver::DirectoryService>(folder, QStringLiteral("key"), config::EnvSettings{});
        ASSERT_TRUE(m_server->listen());
        m_settings.albumOrigin = base();
        m_settings.netdisk360Origin = base();
    }

    QString base() const { return m_server->baseUrl(); }
    QString home() const { return m_home.path(); }

    // Writes files/NAME of the site.
    void serve(const QString& name, const QByteArray& bytes) {
        const QString path = m_site.path() + "/files/" + name;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        oru::testing::writeAll(path, bytes);
    }

    std::unique_ptr<TUpdateTool> makeTool(TUpdateItem& item, ToolRun& run) {
        auto tool = TUpdateTool::CreateTool(&item, m_settings);
        tool->HomePath = home();
        tool->ResourcePath = "Res";
        tool->RARDLLFile = QStringLiteral(ORU_UNRAR_LIBRARY);
        tool->OnPrint = [&run](TUpdateItem*, const QString& text) { run.printed.append(text); };
        tool->OnProgress = [&run](TUpdateItem*, qint64 all, qint64 position) { run.progress.append({all, position}); };
        return tool;
    }

    // Runs Download as the update manager does: an error ends the item.
    ToolRun download(TUpdateItem& item) {
        ToolRun run;
        const auto tool = makeTool(item, run);
        try {
            tool->Download();
        } catch (const UpdateError& error) {
            run.error = error.text();
        }
        return run;
    }

    QStringList endpoints() const {
        QStringList list;
        for (const auto& request : m_server->requests())
            list.append(request.endpoint);
        return list;
    }

    // The files below the home folder, hidden ones included.
    QStringList homeFiles() const {
        QStringList files;
        QDirIterator it(home(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(QDir(home()).relativeFilePath(it.next()));
        files.sort();
        return files;
    }

    directory::testing::SiteDir m_site;
    QTemporaryDir m_home;
    std::unique_ptr<oru::devserver::DirectoryService> m_server;
    config::UpdateSettings m_settings;
};

}  // namespace oru::update::testing
