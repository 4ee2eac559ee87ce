// OpenSSL's libcrypto, loaded the first time a file is verified. Most runs never verify one, and a linked libcrypto
// costs every run its load time and a few MiB of resident pages.
#pragma once

#include <openssl/evp.h>

namespace oru::common {

struct Libcrypto {
    decltype(&::EVP_MD_CTX_new) EVP_MD_CTX_new = nullptr;
    decltype(&::EVP_MD_CTX_free) EVP_MD_CTX_free = nullptr;
    decltype(&::EVP_md5) EVP_md5 = nullptr;
    decltype(&::EVP_DigestInit_ex) EVP_DigestInit_ex = nullptr;
    decltype(&::EVP_DigestUpdate) EVP_DigestUpdate = nullptr;
    decltype(&::EVP_DigestFinal_ex) EVP_DigestFinal_ex = nullptr;
};

// The library's functions, or null when it cannot be loaded (the reason is logged once). Thread-safe; the library
// stays loaded for the life of the process.
const Libcrypto* LoadLibcrypto();

}  // namespace oru::common
