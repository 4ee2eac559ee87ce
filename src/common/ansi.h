// The Windows ANSI code page (CP936 by default) that records, short texts and keys are stored in.
#pragma once

#include <QByteArray>
#include <QString>

namespace oru::common {

// Chooses the code page for the whole process (an iconv name such as "CP936"); set once at start-up.
// Returns false and keeps the previous one when iconv does not know the name.
bool setAnsiCodePage(const QByteArray& name);
QByteArray ansiCodePage();
// Whether iconv can convert both ways between UTF-16 and the named code page.
bool isKnownAnsiCodePage(const QByteArray& name);

// Converts to the ANSI code page; characters it cannot encode become '?' and clear *ok.
QByteArray toAnsi(const QString& text, bool* ok = nullptr);
// Converts from the ANSI code page; undecodable bytes become U+FFFD.
QString fromAnsi(const QByteArray& bytes);

}  // namespace oru::common
