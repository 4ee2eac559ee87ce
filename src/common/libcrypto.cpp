#include "common/libcrypto.h"

#include <dlfcn.h>

#include <QLoggingCategory>
#include <optional>

namespace oru::common {
namespace {

Q_LOGGING_CATEGORY(lcCrypto, "oru.crypto")

// The soname the headers we build against belong to.
constexpr const char* kSoname = "libcrypto.so.3";

template <typename Function>
bool resolve(void* library, const char* name, Function& target) {
    target = reinterpret_cast<Function>(::dlsym(library, name));
    if (!target)
        qCWarning(lcCrypto, "%s has no %s", kSoname, name);
    return target != nullptr;
}

std::optional<Libcrypto> load() {
    void* library = ::dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        qCWarning(lcCrypto, "cannot load %s: %s", kSoname, ::dlerror());
        return std::nullopt;
    }
    Libcrypto f;
    const bool complete = resolve(library, "EVP_MD_CTX_new", f.EVP_MD_CTX_new) &&
                          resolve(library, "EVP_MD_CTX_free", f.EVP_MD_CTX_free) &&
                          resolve(library, "EVP_md5", f.EVP_md5) &&
                          resolve(library, "EVP_DigestInit_ex", f.EVP_DigestInit_ex) &&
                          resolve(library, "EVP_DigestUpdate", f.EVP_DigestUpdate) &&
                          resolve(library, "EVP_DigestFinal_ex", f.EVP_DigestFinal_ex);
    if (!complete)
        return std::nullopt;  // kept loaded: unloading OpenSSL is not safe once it has been initialised
    return f;
}

}  // namespace

const Libcrypto* LoadLibcrypto() {
    static const std::optional<Libcrypto> loaded = load();
    return loaded ? &*loaded : nullptr;
}

}  // namespace oru::common
