// Reading and writing the binary component stream ("TPF0") that a skin carries.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

#include "ui/skin/component.h"

namespace oru::ui {

// What reading a form stream met on its way.
struct SkinReadReport {
    bool complete = false;  // read to the end without an error that stopped it
    QString error;  // why reading stopped early; empty when complete
    qsizetype errorOffset = -1;  // stream offset where it stopped
    QList<QByteArray> skippedClasses;  // classes left out with their children, outermost only, in stream order
    int componentsRead = 0;  // components kept, the root included
};

// Says whether a child's class can be created; nullptr accepts every class. The root is always accepted.
using SkinClassFilter = std::function<bool(const QByteArray& className)>;

// Upper bounds that keep hostile streams from exhausting the stack or memory.
constexpr int kSkinMaxNesting = 100;  // components within components, and values within values
constexpr int kSkinMaxElements = 2'000'000;  // components, properties and values together

// Reads the stream (starting with "TPF0"). A component whose class the filter refuses is skipped together with
// its children; any damage (bad header, unknown value type, truncation, limits) stops reading and keeps what was
// read: components whose class and name were read stay, with the properties and children read before the damage.
SkinComponent readFormStream(const QByteArray& bytes, const SkinClassFilter& isRegisteredClass,
                             SkinReadReport* report = nullptr);

// The exact inverse of readFormStream. Returns an empty array (and sets *error) for a tree the stream cannot
// hold: empty or over-long (>255 bytes) class names, property names or set members, a class name of 240 bytes or
// more without a filer prefix (its length byte would read as one), over-long identifiers or short texts, a Null item
// in a list, or a collection index that is not an Int8, Int16 or Int32 value.
QByteArray writeFormStream(const SkinComponent& root, QString* error = nullptr);

}  // namespace oru::ui
