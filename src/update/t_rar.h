// The RAR component: loads an unrar-compatible library by path, lists an archive's entries through an event and
// extracts them into a folder, reporting errors, progress, volume changes and replace questions through events.
#pragma once

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

#include "unrar/unrar.h"
#include "update/t_rar_types.h"

namespace oru::update {

class TRAR : public QObject {
    Q_OBJECT
public:
    explicit TRAR(QObject* owner = nullptr);
    ~TRAR() override;

    // Properties.
    QString Version() const { return QStringLiteral("2.0"); }
    bool ReadMultiVolumeToEnd = true;
    bool AutoNextVolumeOnList = true;
    bool ForceTestToEnd = true;
    QString DllName = QStringLiteral("unrar.dll");
    const TRARArchiveInformation& ArchiveInformation() const { return m_info; }
    const QString& FirstEntryName() const { return m_firstName; }
    void SetPassword(const QByteArray& password) { m_password = password; }

    // Events.
    std::function<void(int errorCode, TRAROperation operation)> OnError;
    std::function<void(const TRARFileItem& fileInformation)> OnListFile;
    std::function<void(bool headerPassword, const QString& fileName, QByteArray& newPassword, bool& cancel)>
        OnPasswordRequired;
    std::function<void(const QByteArray& requiredFileName, QByteArray& newFileName, bool& cancel)> OnNextVolumeRequired;
    std::function<void(const QString& fileName,
                       qint64 archiveBytesTotal,
                       qint64 archiveBytesDone,
                       qint64 fileBytesTotal,
                       qint64 fileBytesDone)>
        OnProgress;
    std::function<void(const TRARReplaceData& existing, const TRARReplaceData& incoming, TRARReplaceAction& action)>
        OnReplace;
    std::function<void(const QString& newVolumeName)> OnVolumeChanged;
    std::function<void(const QString& fileName, TRAROperation operation, int result)> OnFileProcessed;
    // The library is older than the interface we need: the window layer shows this as a message box.
    std::function<void(const QString& caption, const QString& text)> OnLibraryWarning;

    bool OpenFile(const QString& fileName);
    // With a selection, an entry is extracted when its name is in it or matches one of its masks, read as the zip
    // selection reads them (Windows rules; a mask without a folder matches the entry's last part).
    bool Extract(const QString& path, bool restoreFolders, const QStringList* selection = nullptr);
    bool List();
    bool Test();
    void Abort() { m_abort = true; }
    bool isArchiveOpen() const;
    int GetDllVersion();

private:
    enum class Run { List, Test, Extract };
    struct Api;

    bool loadLibrary();
    void unloadLibrary();
    bool openArchive(unsigned mode);
    bool closeArchive();
    bool processLoop(Run run, const QString& target, bool restoreFolders, const QStringList* selection);
    bool shouldExtract(const RARHeaderDataEx& header,
                       const QString& name,
                       const QString& target,
                       const QString& destination,
                       const QStringList* selection);
    void updateInformation(const RARHeaderDataEx& header, bool continued);
    void fireError(int code, TRAROperation operation);
    static int callback(unsigned msg, LPARAM userData, LPARAM p1, LPARAM p2);
    int onCallback(unsigned msg, LPARAM p1, LPARAM p2);

    void* m_module = nullptr;
    std::unique_ptr<Api> m_api;
    HANDLE m_handle = nullptr;
    bool m_abort = false;
    bool m_listing = false;
    QByteArray m_password;
    QString m_firstName;
    std::unique_ptr<char[]> m_comment;
    unsigned m_commentState = 0;
    TRARProgressInfo m_progress;
    TRARArchiveInformation m_info;
};

}  // namespace oru::update
