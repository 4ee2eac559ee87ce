// The client folder choice: the default folder for the channel, or a folder the player picks.
#pragma once

#include <QDialog>
#include <functional>

class QPushButton;

namespace oru::ui {

class TFrmSelPath : public QDialog {
    Q_OBJECT
public:
    // Asks for a folder: (parent, title, start folder) → the chosen folder, empty when cancelled.
    using FolderChooser = std::function<QString(QWidget*, const QString&, const QString&)>;

    explicit TFrmSelPath(int channel, QWidget* parent = nullptr);

    void setDefaultFolder(const QString& folder) { m_defaultFolder = folder; }
    void setClientFolder(const QString& folder) { m_clientFolder = folder; }
    QString clientFolder() const { return m_clientFolder; }
    // The system folder browser unless a test hands in another chooser.
    void setFolderChooser(FolderChooser chooser) { m_chooser = std::move(chooser); }

    QPushButton* directButton = nullptr;
    QPushButton* customButton = nullptr;

private:
    void chooseDefault();
    void chooseCustom();

    int m_channel;
    QString m_defaultFolder;
    QString m_clientFolder;
    FolderChooser m_chooser;
};

}  // namespace oru::ui
