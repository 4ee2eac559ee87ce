// Embedded file lists of forms and string lists of combo boxes, list boxes and memos.
#include "ui/windows/skin_builder_lists.h"

#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>

#include "ui/controls/tu_custom_form.h"
#include "ui/windows/skin_builder_values.h"

namespace oru::ui {

namespace {

// Maps the three list property names to two appliers that check the value's type, and cast the
// widget, before they change it, so a false result leaves the control as it was. An unknown name
// gives nothing instead of false, which keeps "not a list property" apart from "does not fit".
// Applying a property twice replaces a form's files and a memo's text, but adds the strings to
// combo and list boxes again.
bool applyEmbeddedFiles(QWidget* widget, const SkinValue& value) {
    auto* form = qobject_cast<TuCustomForm*>(widget);
    if (!form || value.type() != SkinValueType::Collection)
        return false;
    form->EmbeddedFiles().clear();
    for (const SkinCollectionItem& item : value.collectionItems()) {
        // Properties the item lacks keep the entry's defaults, and names other than these four are
        // skipped without failing the whole list.
        TEmbeddedFileItem entry;
        for (const SkinProperty& p : item.properties) {
            if (p.name == "FileName")
                entry.FileName = p.value.toString();
            else if (p.name == "Path")
                entry.Path = p.value.toString();
            else if (p.name == "ZLib")
                entry.ZLib = p.value.toBool();
            else if (p.name == "Replace")
                entry.Replace = p.value.toBool();
        }
        form->EmbeddedFiles().append(entry);
    }
    return true;
}

// List controls add the strings to their items; a memo shows them as its lines.
bool applyStrings(QWidget* widget, const SkinValue& value) {
    if (value.type() != SkinValueType::List)
        return false;
    // Items that are not text drop out here, so later ones move up: "a", 5, "b" becomes two lines,
    // with "b" at index 1.
    const QStringList lines = skinStrings(value);
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        combo->addItems(lines);
    else if (auto* list = qobject_cast<QListWidget*>(widget))
        list->addItems(lines);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        plain->setPlainText(lines.join(QLatin1Char('\n')));
    else
        return false;
    return true;
}

}  // namespace

std::optional<bool> applyListProperty(QWidget* widget, const QByteArray& name, const SkinValue& value) {
    if (name == "EmbeddedFiles")
        return applyEmbeddedFiles(widget, value);
    if (name == "Items.Strings" || name == "Lines.Strings")
        return applyStrings(widget, value);
    return std::nullopt;
}

}  // namespace oru::ui
