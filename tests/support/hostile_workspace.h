// The work folder of a hostile archive test: a destination holding an installed victim.txt, a folder outside it
// holding keep.txt, and the checks that nothing reached the outside and the victim kept its bytes.
#pragma once

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

#include "support/test_files.h"

namespace oru::testing {

struct HostileWorkspace {
    HostileWorkspace() {
        EXPECT_TRUE(QDir().mkpath(outside) && QDir().mkpath(dest));
        writeAll(outside + "/keep.txt", "keep");
        writeAll(dest + "/victim.txt", "original");
    }

    // The work folder holds only the archive, dest and outside; outside and the victim are as they were.
    void expectNothingEscaped(const QString& archiveName) const {
        EXPECT_EQ(treeOf(outside), QStringList({"keep.txt"}));
        EXPECT_EQ(readAll(outside + "/keep.txt"), "keep");
        QStringList top{archiveName, "dest", "outside"};
        top.sort();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), top);
        EXPECT_EQ(readAll(dest + "/victim.txt"), "original");
    }

    QTemporaryDir dir;
    QString outside = dir.path() + "/outside";
    QString dest = dir.path() + "/dest";
};

}  // namespace oru::testing
