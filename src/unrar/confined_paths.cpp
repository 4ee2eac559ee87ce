// Path steps shared by the confined writers.
#include "unrar/confined_paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace oru::unrar {

// "a//b/./c/" gives a, b and c; an empty path gives none. ".." is kept, so callers that must not
// climb have to refuse it themselves.
std::vector<std::string> pathComponents(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string part = path.substr(start, end - start);
        if (!part.empty() && part != ".")
            parts.push_back(part);
        start = end + 1;
    }
    return parts;
}

bool makeCallerFolder(const std::string& path) {
    std::string sofar = path.size() && path[0] == '/' ? "/" : "";
    // For "/srv/out" this makes "/srv", then "/srv/out". EEXIST also covers a plain file or a
    // link; links are followed here.
    for (const std::string& part : pathComponents(path)) {
        sofar += part;
        if (::mkdir(sofar.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        sofar += '/';
    }
    return true;
}

int openChildFolder(int dir, const std::string& name) {
    // Only a missing name leads to creation. A link or plain file in its place fails with another
    // error and yields -1.
    int fd = ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // Another writer may make the same folder between the two calls.
    if (fd < 0 && errno == ENOENT && (::mkdirat(dir, name.c_str(), 0755) == 0 || errno == EEXIST))
        fd = ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return fd;
}

}  // namespace oru::unrar
