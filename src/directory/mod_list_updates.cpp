// The optional update members of a mod list.
#include "directory/mod_list_updates.h"

#include <QJsonArray>
#include <array>

#include "directory/json_read.h"
#include "directory/server_info.h"

namespace oru::directory {

namespace {

// Turns the optional update members of a mod list into checked values, then copies them into the
// server model. Reading and applying are separate steps: the first touches no model and gathers a
// problem text for each refused piece, the second writes only what was accepted. Each value is an
// optional, so "not given" stays distinct from "given but empty" all the way to the model.
constexpr std::array<const char*, 5> kKindNames = {"dkHttp", "dkBAIDUNetDisk", "dt360NetDisk", "dkFtp", "dkAlbum"};
// In both tables a position is cast straight to the enum value, so reordering or inserting a name
// changes what documents select.
constexpr std::array<const char*, 3> kPassNames = {"dtSystem", "dtBackground", "dtDownIfNeed"};

template <size_t N>
std::optional<int> indexFromJson(const QJsonValue& value, const std::array<const char*, N>& names) {
    // A number must equal an index exactly: 2 selects the third name, while 1.5, -1 or an index
    // past the end selects nothing.
    if (value.isDouble()) {
        const double d = value.toDouble();
        for (size_t i = 0; i < N; ++i) {
            if (d == static_cast<double>(i))
                return static_cast<int>(i);
        }
        return std::nullopt;
    }
    if (value.isString()) {
        for (size_t i = 0; i < N; ++i) {
            // Names match case-sensitively and in full, so "dkhttp" is unknown.
            if (value.toString() == QLatin1String(names[i]))
                return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

// A text member: strings as they are, numbers as their text (as the other members read them).
std::optional<QString> textOf(const QJsonValue& value) {
    if (value.isString())
        return value.toString();
    // Wrapped in a one-member object so that jsonText does the formatting, and 12 becomes "12"
    // here as elsewhere.
    if (value.isDouble())
        return jsonText(QJsonObject{{QStringLiteral("v"), value}}, QStringLiteral("v"));
    return std::nullopt;
}

// A file name the target folder keeps: no folder part and not a step out of it.
bool isPlainFileName(const QString& name) {
    // The empty name is refused too, which makes FileName a required member of an update item.
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && name != QLatin1String(".") &&
           name != QLatin1String("..");
}

// A target folder below the home (or resource) folder: no ".." step.
bool staysInside(const QString& path) {
    // Works on a copy with backslashes turned into slashes, so "a\..\b" is caught as well. Whole
    // steps are compared: "a..b" passes, and so does an empty path.
    return !QString(path).replace(u'\\', u'/').split(u'/').contains(QStringLiteral(".."));
}

// Empty, or 32 hexadecimal digits.
bool isDigestText(const QString& code) {
    if (code.isEmpty())
        return true;
    if (code.size() != 32)
        return false;
    for (QChar c : code) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
            return false;
    }
    return true;
}

// Either returns a complete item or fills `problem` with the first fault found; one bad member
// refuses the entire item.
std::optional<UpdateItemValues> readItem(const QJsonValue& value, QString* problem) {
    if (!value.isObject()) {
        *problem = QStringLiteral("not an object");
        return std::nullopt;
    }
    const QJsonObject o = value.toObject();
    UpdateItemValues item;
    struct Text {
        const char* name;
        QString* target;
    };
    // An absent member leaves the item's default in place. A JSON null is not absent: it has no
    // text form and refuses the item.
    for (const Text& t : {Text{"Url", &item.url}, Text{"Code", &item.code}, Text{"FileName", &item.fileName},
                          Text{"Path", &item.path}}) {
        const QJsonValue member = o.value(QLatin1String(t.name));
        if (member.isUndefined())
            continue;
        const std::optional<QString> text = textOf(member);
        if (!text) {
            *problem = QStringLiteral("%1 is not a text").arg(QLatin1String(t.name));
            return std::nullopt;
        }
        *t.target = *text;
    }
    struct Flag {
        const char* name;
        bool* target;
    };
    for (const Flag& f : {Flag{"Zip", &item.zip}, Flag{"Enable", &item.enable}}) {
        const QJsonValue member = o.value(QLatin1String(f.name));
        if (member.isUndefined())
            continue;
        // No conversion here: 1 or "true" is refused, unlike the lenient readers for other
        // documents.
        if (!member.isBool()) {
            *problem = QStringLiteral("%1 is not true or false").arg(QLatin1String(f.name));
            return std::nullopt;
        }
        *f.target = member.toBool();
    }
    if (const QJsonValue kind = o.value(QStringLiteral("DownKind")); !kind.isUndefined()) {
        const std::optional<TupDownKind> k = DownKindFromJson(kind);
        if (!k) {
            *problem = QStringLiteral("unknown DownKind");
            return std::nullopt;
        }
        item.kind = *k;
    }
    if (const QJsonValue pass = o.value(QStringLiteral("DownType")); !pass.isUndefined()) {
        const std::optional<TutDownType> p = DownTypeFromJson(pass);
        if (!p) {
            *problem = QStringLiteral("unknown DownType");
            return std::nullopt;
        }
        item.pass = *p;
    }
    // These checks run after all members are read, since they must also catch required ones that
    // never appeared. The first failing test names the problem; only an item passing all four is
    // returned.
    if (item.url.isEmpty())
        *problem = QStringLiteral("no Url");
    else if (!isPlainFileName(item.fileName))
        *problem = QStringLiteral("FileName is not a plain file name");
    else if (!staysInside(item.path))
        *problem = QStringLiteral("Path leaves its folder");
    else if (!isDigestText(item.code))
        *problem = QStringLiteral("Code is not an MD5 digest");
    else
        return item;
    return std::nullopt;
}

}  // namespace

std::optional<TupDownKind> DownKindFromJson(const QJsonValue& value) {
    const std::optional<int> i = indexFromJson(value, kKindNames);
    return i ? std::optional<TupDownKind>(static_cast<TupDownKind>(*i)) : std::nullopt;
}

std::optional<TutDownType> DownTypeFromJson(const QJsonValue& value) {
    const std::optional<int> i = indexFromJson(value, kPassNames);
    return i ? std::optional<TutDownType>(static_cast<TutDownType>(*i)) : std::nullopt;
}

ModListUpdates ModListUpdates::read(const QJsonObject& root, QStringList* problems) {
    ModListUpdates out;
    // An absent or wrongly typed member leaves `items` unset, which later keeps the model's list;
    // an empty array sets it to an empty list, which clears the model's.
    if (const QJsonValue items = root.value(QStringLiteral("UpdateItems")); !items.isUndefined()) {
        if (!items.isArray()) {
            problems->append(QStringLiteral("UpdateItems is not an array"));
        } else {
            std::vector<UpdateItemValues> list;
            const QJsonArray array = items.toArray();
            for (qsizetype i = 0; i < array.size(); ++i) {
                QString problem;
                // A refused entry does not affect its neighbours: with the second of three bad,
                // two items remain and the problem is reported as UpdateItems[1].
                if (std::optional<UpdateItemValues> item = readItem(array.at(i), &problem))
                    list.push_back(std::move(*item));
                else
                    problems->append(QStringLiteral("UpdateItems[%1]: %2").arg(i).arg(problem));
            }
            // Assigned even when every entry was refused, so such an array also empties the
            // model's list when applied.
            out.items = std::move(list);
        }
    }

    // Shared by the three text members: absent is silent, malformed is reported, and both leave
    // the target unset.
    const auto text = [&](const char* name, std::optional<QString>* target, bool (*valid)(const QString&)) {
        const QJsonValue member = root.value(QLatin1String(name));
        if (member.isUndefined())
            return;
        const std::optional<QString> value = textOf(member);
        if (value && valid(*value))
            *target = *value;
        else
            problems->append(QStringLiteral("%1 is malformed").arg(QLatin1String(name)));
    };
    text("LoginVerURL", &out.loginVerUrl, [](const QString&) { return true; });
    text("LoginVerFile", &out.loginVerFile, isPlainFileName);
    text("LoginVerMD5", &out.loginVerMd5, isDigestText);
    if (const QJsonValue kind = root.value(QStringLiteral("LoginVerKind")); !kind.isUndefined()) {
        // An unknown kind yields an unset optional, so the member ends up as if absent, apart from
        // the reported problem.
        out.loginVerKind = DownKindFromJson(kind);
        if (!out.loginVerKind)
            problems->append(QStringLiteral("LoginVerKind is malformed"));
    }
    if (const QJsonValue zip = root.value(QStringLiteral("LoginVerZip")); !zip.isUndefined()) {
        if (zip.isBool())
            out.loginVerZip = zip.toBool();
        else
            problems->append(QStringLiteral("LoginVerZip is malformed"));
    }
    return out;
}

// Replaces the whole item list when one was read, but overwrites the launcher version members one
// by one, each only if given.
void ModListUpdates::applyTo(TServerInfo& info) const {
    if (items) {
        // Cleared first so that applying a second mod list replaces the items instead of appending
        // to them.
        info.UpdateItems().Clear();
        for (const UpdateItemValues& v : *items) {
            TUpdateItem* item = info.UpdateItems().Add();
            // The file name serves twice: as the item's name and, below, as its target file.
            item->setName(v.fileName);
            item->setEnable(v.enable);
            item->FUrl = v.url;
            item->FCode = v.code;
            item->FZip = v.zip;
            item->FFileName = v.fileName;
            item->FPath = v.path;
            item->FUPKind = v.kind;
            item->FDownType = v.pass;
        }
    }
    // A given but empty text still overwrites the model's value; only an unset one preserves it.
    if (loginVerUrl)
        info.FLoginVerURL = *loginVerUrl;
    if (loginVerFile)
        info.FLoginVerFile = *loginVerFile;
    if (loginVerMd5)
        info.FLoginVerMD5 = *loginVerMd5;
    if (loginVerKind)
        info.FLoginVerKind = *loginVerKind;
    if (loginVerZip)
        info.FLoginVerZip = *loginVerZip;
}

}  // namespace oru::directory
