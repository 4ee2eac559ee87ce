/*
 * Looks up the OpenSSL digest functions at run time and hands them out as one table of pointers,
 * complete or not at all.
 */
#include "common/libcrypto.h"

#include <optional>

#include "common/loaded_library.h"

namespace oru::common {
namespace {

std::optional<Libcrypto> load() {
    // The soname the headers we build against belong to.
    const LoadedLibrary library("libcrypto.so.3");
    Libcrypto f;
    if (library.loaded() && library.resolve("EVP_MD_CTX_new", f.EVP_MD_CTX_new) &&
        library.resolve("EVP_MD_CTX_free", f.EVP_MD_CTX_free) && library.resolve("EVP_md5", f.EVP_md5) &&
        library.resolve("EVP_DigestInit_ex", f.EVP_DigestInit_ex) &&
        library.resolve("EVP_DigestUpdate", f.EVP_DigestUpdate) &&
        library.resolve("EVP_DigestFinal_ex", f.EVP_DigestFinal_ex))
        return f;
    return std::nullopt;
}

}  // namespace

const Libcrypto* LoadLibcrypto() {
    // Initialised once even under concurrent first calls; a failed load is kept too, so it is not
    // tried again.
    static const std::optional<Libcrypto> loaded = load();
    return loaded ? &*loaded : nullptr;
}

}  // namespace oru::common
