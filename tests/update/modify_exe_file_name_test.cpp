// File name repair after unpacking: names stored as UTF-8 but unpacked as ANSI text come back, proper names and
// names that cannot be repaired stay, the launcher is left alone and the main module becomes Game.exe.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "common/ansi.h"
#include "pe_image_builder.h"
#include "support/test_files.h"
#include "update/modify_exe_file_name.h"

namespace oru::testing {
namespace {

// What an unzip that reads UTF-8 name bytes as ANSI text makes of a name.
QString garbled(const QString& proper) {
    return common::fromAnsi(proper.toUtf8());
}

struct FileSpec {
    QString name;
    QString description = {};  // a PE image with this FileDescription; a null text makes a plain file
    bool folder = false;
};

struct RepairCase {
    const char* label;
    QList<FileSpec> files;
    QStringList expected;  // the folder afterwards
    QString appName = QStringLiteral("MyApp");
};

void PrintTo(const RepairCase& c, std::ostream* os) {
    *os << c.label;
}

const QString kModule = QStringLiteral("game Module");
const QString kLauncher = QStringLiteral(u"游戏登陆器");

std::vector<RepairCase> cases() {
    return {
        {"garbled name repaired", {{garbled(u"说明.txt"_qs)}}, {u"说明.txt"_qs}},
        {"proper name kept", {{u"说明书.txt"_qs}}, {u"说明书.txt"_qs}},
        {"ascii name kept", {{"readme.txt"}}, {"readme.txt"}},
        {"name the code page cannot hold kept", {{u"한국어.txt"_qs}}, {u"한국어.txt"_qs}},
        {"garbled main module becomes Game.exe", {{garbled(u"游戏.exe"_qs), kModule}}, {"Game.exe"}},
        {"main module becomes Game.exe", {{"client.EXE", kModule}}, {"Game.exe"}},
        {"other executable only repaired", {{garbled(u"工具.exe"_qs), "tool"}}, {u"工具.exe"_qs}},
        {"existing Game.exe not replaced", {{"Game.exe", "old"}, {"client.exe", kModule}}, {"Game.exe", "client.exe"}},
        {"repaired name taken: left as it is",
         {{garbled(u"说明.txt"_qs)}, {u"说明.txt"_qs}},
         {garbled(u"说明.txt"_qs), u"说明.txt"_qs}},
        {"launcher copy by name left alone", {{garbled(u"MyApp启动.exe"_qs), kModule}}, {garbled(u"MyApp启动.exe"_qs)}},
        {"launcher by description left alone", {{garbled(u"登录.exe"_qs), kLauncher}}, {garbled(u"登录.exe"_qs)}},
        {"empty app name excludes nothing", {{"x.exe", kModule}}, {"Game.exe"}, QString()},
        {"folders left alone", {{garbled(u"资料"_qs), {}, true}}, {garbled(u"资料"_qs)}},
    };
}

class RepairNames : public ::testing::TestWithParam<RepairCase> {
protected:
    void SetUp() override { ASSERT_TRUE(common::setAnsiCodePage("CP936")); }
};

TEST_P(RepairNames, FolderEndsAsExpected) {
    const RepairCase& c = GetParam();
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    for (const FileSpec& file : c.files) {
        if (file.folder)
            ASSERT_TRUE(QDir().mkpath(folder + file.name));
        else if (file.description.isNull())
            writeAll(folder + file.name, "text");
        else
            ASSERT_TRUE(WritePeImage(folder + file.name, MakePeFixture(file.description, "1.0.0.1")));
    }
    update::ModifyExeFileName(folder, c.appName);
    QStringList expected = c.expected;
    expected.sort();
    EXPECT_EQ(treeOf(dir.path()), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, RepairNames, ::testing::ValuesIn(cases()), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.label; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

TEST(RepairedFileName, OnlyValidDifferentUtf8IsTaken) {
    ASSERT_TRUE(common::setAnsiCodePage("CP936"));
    EXPECT_EQ(update::RepairedFileName(garbled(u"说明.dll"_qs)), u"说明.dll"_qs);
    // Its UTF-8 bytes do not pair up as CP936 characters: the garbled form lost bytes and stays.
    EXPECT_EQ(update::RepairedFileName(garbled(u"客户端.dll"_qs)), garbled(u"客户端.dll"_qs));
    EXPECT_EQ(update::RepairedFileName(u"客户端.dll"_qs), u"客户端.dll"_qs);
    EXPECT_EQ(update::RepairedFileName("plain.dll"), "plain.dll");
}

}  // namespace
}  // namespace oru::testing
