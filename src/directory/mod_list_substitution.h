// The mod list substitution table: four Cyrillic stand-ins for each digit, lowercase letter and JSON punctuation
// character of a scrambled mod list. The launcher and oru-devserver both use this one table.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

namespace oru::directory {

class ModListSubstitution {
public:
    static constexpr int kOutputCount = 43;
    static constexpr int kSourcesPerOutput = 4;

    // The characters a scrambled document stands for, in table order.
    static QString outputs();
    // The source character `variant` (0..3) that stands for output `index` (0..42).
    static QChar source(int index, int variant);

    // Maps every source character back onto its output; every other character is left as it is.
    static QString unscramble(const QString& text);
    // Replaces each output character by one of its four sources (cycling by position); the inverse of unscramble.
    static QString scramble(const QString& text);

    // What the launcher does to a body that is not JSON: to the ANSI code page, those bytes read as UTF-8,
    // then unscrambled.
    static QString transcodeAndUnscramble(const QString& body);
    // The bytes a directory service sends so that transcodeAndUnscramble gives `document` back.
    // Returns false when the document cannot survive the round trip in the current ANSI code page.
    static bool encodeScrambledBody(const QString& document, QByteArray* body);
};

}  // namespace oru::directory
