// How the installer unpacks a downloaded package: a function it is handed, so the zip reader stays its own part.
#pragma once

#include <QString>
#include <atomic>
#include <functional>

namespace oru::update {

struct UnzipJob {
    QString archive;
    QString folder;  // the destination, created when missing
    // The current file's percentage done, as the unpack goes.
    std::function<void(int percent)> fileProgress;
    // Set by another thread to end the unpack early (it then fails).
    const std::atomic<bool>* stop = nullptr;
};

// True when every entry was unpacked.
using Unzipper = std::function<bool(const UnzipJob& job)>;

// The zip reader of the launcher: every entry, confined to the folder, each file checked before it is put in place.
bool UnzipPackage(const UnzipJob& job);

}  // namespace oru::update
