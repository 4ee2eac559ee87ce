// Confined folders kept open for the entries that follow.
#include "unrar/confined_folders.h"

#include <fcntl.h>
#include <unistd.h>

#include "unrar/confined_paths.h"

namespace oru::unrar {
namespace {

constexpr size_t kMaxOpen = 256;  // a package with more folders reopens them; descriptors stay few

}  // namespace

ConfinedFolders::ConfinedFolders(std::string root) : m_root(root.empty() ? std::string(".") : std::move(root)) {}

ConfinedFolders::~ConfinedFolders() {
    for (const auto& [path, fd] : m_open)
        ::close(fd);
}

int ConfinedFolders::open(const std::vector<std::string>& parts, size_t count) {
    std::string key;
    for (size_t i = 0; i < count; ++i)
        key += (i ? "/" : "") + parts[i];
    if (const auto found = m_open.find(key); found != m_open.end())
        return found->second;
    int fd = -1;
    if (count == 0) {
        if (!makeCallerFolder(m_root))
            return -1;
        fd = ::open(m_root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } else {
        const int parent = open(parts, count - 1);
        fd = parent < 0 ? -1 : openChildFolder(parent, parts[count - 1]);
    }
    if (fd < 0)
        return -1;
    if (m_open.size() >= kMaxOpen) {
        // Start over, keeping the chain just opened usable: its members are reopened on the next call.
        for (const auto& [path, open] : m_open)
            ::close(open);
        m_open.clear();
    }
    m_open.emplace(key, fd);
    return fd;
}

}  // namespace oru::unrar
