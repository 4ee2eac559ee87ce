// A platform for tests: answers come from public fields, every effect is recorded.
#include "platform/fake/fake_platform.h"

namespace oru::platform {

// Queries return public fields, while actions note their arguments or count the call and then
// report the outcome a test chose. Few calls influence later ones: a successful depth change, a
// new shortcut and the next process id carry over. Nothing here touches the real system.
bool FakePlatform::acquireInstance(const QString& title) {
    if (runningTitles.contains(title))
        return false;
    // The title is not added to runningTitles, so acquiring it again succeeds and lists it twice.
    acquiredTitles << title;
    return true;
}

void FakePlatform::activateRunningLaunchers() {
    // Only counts the request; a test that wants the handler to run calls activationHandler
    // itself.
    ++activationRequests;
}

void FakePlatform::setActivationHandler(std::function<void()> handler) {
    activationHandler = std::move(handler);
}

QString FakePlatform::systemFolder() const {
    return system;
}

bool FakePlatform::isFixedDrive(const QString& root) const {
    return fixedDrives.contains(root);
}

bool FakePlatform::makePath(const QString& folder) {
    madePaths << folder;
    return true;
}

bool FakePlatform::copyFile(const QString& from, const QString& to) {
    // Recorded before the outcome is known, so a copy set to fail is listed too.
    copies.append({from, to});
    return copySucceeds;
}

bool FakePlatform::writeScript(const QString& path, const QStringList& lines) {
    // A second script for the same path replaces the first one's lines.
    scripts.insert(path, lines);
    return true;
}

bool FakePlatform::startScript(const QString& path, const QString& workingFolder) {
    startedScripts.append({path, workingFolder});
    return scriptStartSucceeds;
}

QString FakePlatform::scriptSuffix() const {
    return QStringLiteral(".bat");
}

void FakePlatform::notifyAssociationsChanged() {
    ++associationNotifications;
}

int FakePlatform::colourDepth() const {
    return depth;
}

int FakePlatform::setColourDepth(int bitsPerPixel) {
    depthChanges << bitsPerPixel;
    // Zero means success, and only then does colourDepth() report the new value; the attempt is
    // recorded either way.
    if (depthChangeResult == 0)
        depth = bitsPerPixel;
    return depthChangeResult;
}

QList<DisplayMode> FakePlatform::displayModes() const {
    return modes;
}

QString FakePlatform::tempPath() const {
    return temp;
}

QString FakePlatform::newGuidText() {
    return guid;
}

uint32_t FakePlatform::tickCount() {
    return tick;
}

bool FakePlatform::CreateDesktopShortcut(const QString& target, const QString& title) {
    // The title is looked up before shortcutSucceeds, so an existing shortcut gives true even when
    // creation is set to fail, and its target stays unchanged.
    for (const Shortcut& shortcut : desktopShortcuts)
        if (shortcut.title == title)
            return true;
    if (!shortcutSucceeds)
        return false;
    desktopShortcuts.append({target, title});
    return true;
}

QString FakePlatform::browserCommand() const {
    return browser;
}

bool FakePlatform::openWithDefaultHandler(const QString& target) {
    openedWithDefaultHandler << target;
    return defaultHandlerSucceeds;
}

bool FakePlatform::isProcessRunning(qint64 processId) const {
    return runningProcessIds.contains(processId);
}

StartResult FakePlatform::startProcess(const QString& program,
                                       const QStringList& arguments,
                                       const QString& workingFolder,
                                       qint64* processId) {
    // A program that is not listed leaves no record, and processId is not written.
    if (!existingPrograms.contains(program))
        return StartResult::NotFound;
    startedProcesses.append({program, arguments, workingFolder});
    // An id is used up only when the caller asks for one: the first such start gets 4242, the next
    // 4243. The id is not put into runningProcessIds, so isProcessRunning() stays false until a
    // test adds it.
    if (processId)
        *processId = nextProcessId++;
    return StartResult::Started;
}

}  // namespace oru::platform
