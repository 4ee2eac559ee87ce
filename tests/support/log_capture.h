// Collects the warnings one log category writes while a capture lives.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace oru::testing {

// Installs a Qt message handler for its lifetime and gathers the matching warnings. Qt takes a
// plain function pointer, so the state is static and captures must not overlap. Other messages are
// dropped, not passed on.
class LogCapture {
public:
    explicit LogCapture(const char* category) {
        s_category = category;
        s_lines.clear();
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    // The collected lines outlive the capture, until the next one clears them.
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    static QStringList warnings() { return s_lines; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (type == QtWarningMsg && s_category == context.category)
            s_lines << message;
    }
    static inline QByteArray s_category;
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

}  // namespace oru::testing
