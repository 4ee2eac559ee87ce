// Libraries opened when first wanted: what loads, what is missing, and the two we open this way.
#include <gtest/gtest.h>

#include <QByteArray>

#include "common/libcrypto.h"
#include "common/loaded_library.h"

using oru::common::LoadedLibrary;

// The library object has to outlive the call to version(), since the resolved pointer leads into
// the loaded library.
TEST(LoadedLibrary, ResolvesWhatTheLibraryHasAndRefusesTheRest) {
    const LoadedLibrary zlib("libz.so.1");
    ASSERT_TRUE(zlib.loaded());
    const char* (*version)() = nullptr;
    ASSERT_TRUE(zlib.resolve("zlibVersion", version));
    EXPECT_STRNE(version(), "");

    // The pointer starts out non-null so that the check below proves a failed resolve clears it.
    void (*missing)() = reinterpret_cast<void (*)()>(1);
    EXPECT_FALSE(zlib.resolve("oru_no_such_function", missing));
    EXPECT_EQ(missing, nullptr);

    const LoadedLibrary absent("liboru-no-such-library.so.0");
    EXPECT_FALSE(absent.loaded());
    // Resolving in a library that did not open fails quietly, even for a name that another library
    // has.
    EXPECT_FALSE(absent.resolve("zlibVersion", version));
}

TEST(LoadedLibrary, LibcryptoGivesAWorkingMd5) {
    const oru::common::Libcrypto* crypto = oru::common::LoadLibcrypto();
    ASSERT_NE(crypto, nullptr);
    EXPECT_EQ(crypto, oru::common::LoadLibcrypto());  // loaded once
    // These calls go through function pointers in the returned table, so the null check above must
    // come first.
    EVP_MD_CTX* ctx = crypto->EVP_MD_CTX_new();
    ASSERT_NE(ctx, nullptr);
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    ASSERT_EQ(crypto->EVP_DigestInit_ex(ctx, crypto->EVP_md5(), nullptr), 1);
    ASSERT_EQ(crypto->EVP_DigestUpdate(ctx, "abc", 3), 1);
    ASSERT_EQ(crypto->EVP_DigestFinal_ex(ctx, md, &length), 1);
    crypto->EVP_MD_CTX_free(ctx);
    // Only the length reported by the final call is converted, as the buffer has room for the
    // largest digest.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(md), static_cast<int>(length)).toHex(),
              "900150983cd24fb0d6963f7d28e17f72");  // RFC 1321's test suite
}
