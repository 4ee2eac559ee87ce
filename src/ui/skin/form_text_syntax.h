// The words of the skin text form that its writer and its parser must agree on.
#pragma once

#include <QByteArray>
#include <QChar>
#include <initializer_list>

namespace oru::ui {

inline bool isSkinTextIdentStart(QChar c) {
    return c == u'_' || c.isLetter();
}

inline bool isSkinTextIdentChar(QChar c) {
    return c == u'_' || c.isLetterOrNumber();
}

// Whether `word` is one of `words`, in any letter case (the text form's keywords are case-insensitive).
inline bool isSkinTextWord(const QByteArray& word, std::initializer_list<const char*> words) {
    for (const char* w : words) {
        if (qstricmp(word.constData(), w) == 0)
            return true;
    }
    return false;
}

// Property names whose first part would read as the start or end of an object.
inline bool isReservedSkinPropertyName(const QByteArray& name) {
    const qsizetype dot = name.indexOf('.');
    return isSkinTextWord(dot < 0 ? name : name.left(dot), {"object", "inherited", "inline", "end"});
}

}  // namespace oru::ui
