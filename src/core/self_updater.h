// What the controller needs of the launcher's self-update and the file update passes.
#pragma once

namespace oru::core {

class ISelfUpdater {
public:
    virtual ~ISelfUpdater() = default;

    // True when a new launcher was fetched and its replacement script started: the launcher must end.
    virtual bool UpdateMySelf() = 0;
    // Registers every enabled download-if-needed update item with the update-file download manager.
    virtual void RegisterDownIfNeedItems() = 0;
    virtual bool HasSysFiles() const = 0;
    virtual void UpdateSysFiles() = 0;
    virtual bool HasBgFiles() const = 0;
    virtual void UpdateBgFiles() = 0;
};

// Until updates are wired in: the launcher never replaces itself and there are no files to update.
class NoSelfUpdater : public ISelfUpdater {
public:
    bool UpdateMySelf() override { return false; }
    void RegisterDownIfNeedItems() override {}
    bool HasSysFiles() const override { return false; }
    void UpdateSysFiles() override {}
    bool HasBgFiles() const override { return false; }
    void UpdateBgFiles() override {}
};

}  // namespace oru::core
