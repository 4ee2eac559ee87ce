// The RAR library the launcher carries as the resource "UNRAR", written to a temporary file for the run.
#pragma once

#include <QString>
#include <memory>

class QTemporaryFile;

namespace oru::unrar {

class RarLibraryFile {
public:
    // The start-up failure text shown when the library cannot be written.
    static QString failureMessage();

    // `resource` is the Qt resource path; the default is the library built with the launcher.
    explicit RarLibraryFile(QString resource = QStringLiteral(":/UNRAR"));
    ~RarLibraryFile();  // removes the file
    RarLibraryFile(const RarLibraryFile&) = delete;
    RarLibraryFile& operator=(const RarLibraryFile&) = delete;

    // Writes the resource to a new file "tmp…" in the temporary folder; false and *message when it cannot.
    // Copies that killed launchers left there are removed first.
    bool write(QString* message = nullptr);
    QString path() const;

private:
    QString m_resource;
    std::unique_ptr<QTemporaryFile> m_file;
};

}  // namespace oru::unrar
