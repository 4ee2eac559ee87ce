// Reading the readable text form of a skin (object … end blocks) into the component tree.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "ui/skin/component.h"

namespace oru::ui {

struct SkinTextError {
    int line = 0;    // 1-based; 0 when the error is not tied to a place
    int column = 0;  // 1-based, in characters
    QString message;

    QString toString() const;  // "line:column: message"
};

// Parses UTF-8 text (a leading byte-order mark is skipped) holding exactly one root object.
// Value types are chosen so that writing the tree, reading it back and parsing again gives the same tree:
//   integers: the smallest of Int8, Int16, Int32, Int64 ($-prefixed hexadecimal accepted);
//   numbers with a point or exponent: Extended, or with a suffix s (Single), f (Double), d (Date);
//   an integer with suffix c: Currency in ten-thousandths;
//   texts: String (up to 255 bytes) or LString when all characters are ASCII, WString otherwise;
//   True, False, nil, Null (any letter case): those types; other names: Ident.
std::optional<SkinComponent> parseSkinText(const QByteArray& utf8, SkinTextError* error = nullptr);

}  // namespace oru::ui
