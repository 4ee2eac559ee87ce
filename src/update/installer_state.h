// What the installer thread shares with the window thread's progress timer: the state of the run, the current item
// with its index, and the status text (the one value behind a lock).
#pragma once

#include <QMutex>
#include <QString>
#include <atomic>

namespace oru::update {

class TDownLoadFile;

// The states of one installer run.
enum class InstallerStep : int {
    Check = 1,     // look for packages
    DownLoad = 2,  // download and unpack every item
    Finish = 3,    // StartInOne
    NoUpdate = 4,  // the no-update message (no step sets it)
    Done = 5,      // the thread loop ends
    CleanUp = 6,   // the timer frees the thread
};

class InstallerState {
public:
    std::atomic<InstallerStep> step{InstallerStep::Check};
    // The item being worked on, or nullptr; the items live until the thread object is freed.
    std::atomic<TDownLoadFile*> currentItem{nullptr};
    std::atomic<int> currentIndex{0};

    void setStatus(const QString& text) {
        QMutexLocker locker(&m_lock);
        m_status = text;
    }
    QString status() const {
        QMutexLocker locker(&m_lock);
        return m_status;
    }

private:
    mutable QMutex m_lock;
    QString m_status;
};

}  // namespace oru::update
