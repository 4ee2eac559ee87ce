// Main of the end-to-end suite: a private network first (while the process has one thread), then GoogleTest.
#include <QCoreApplication>
#include <cstdio>
#include <gtest/gtest.h>

#include "private_network.h"

int main(int argc, char** argv) {
    QString why;
    if (!oru::e2e::EnterPrivateNetwork(&why))
        std::fprintf(stderr, "e2e: no private network (%s); running on the machine's loopback with free ports\n",
                     qPrintable(why));
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
