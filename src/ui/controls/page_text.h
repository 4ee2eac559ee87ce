// The text of a page the page view shows: the character set its head declares, UTF-8 otherwise.
#pragma once

#include <QByteArray>
#include <QString>

namespace oru::ui {

// Only the first 2048 bytes are searched for a declaration; "gb…" names read as GB18030, unknown ones as UTF-8.
QString DecodePageText(const QByteArray& body);

}  // namespace oru::ui
