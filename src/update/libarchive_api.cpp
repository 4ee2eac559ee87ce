/*
 * Loads libarchive at run time and hands out a table of its functions, so that callers reach the
 * library only through LoadLibarchive. The table is filled once and is complete or absent, so one
 * null test covers all its pointers.
 */
#include "update/libarchive_api.h"

#include <optional>

#include "common/loaded_library.h"

namespace oru::update {
namespace {

std::optional<Libarchive> load() {
    // The soname libarchive has kept since 3.0.
    const common::LoadedLibrary library("libarchive.so.13");
    Libarchive f;
    if (library.loaded() && library.resolve("archive_read_new", f.archive_read_new) &&
        library.resolve("archive_read_free", f.archive_read_free) &&
        library.resolve("archive_read_support_format_zip_seekable", f.archive_read_support_format_zip_seekable) &&
        library.resolve("archive_read_set_format_option", f.archive_read_set_format_option) &&
        library.resolve("archive_read_open_filename", f.archive_read_open_filename) &&
        library.resolve("archive_read_next_header", f.archive_read_next_header) &&
        library.resolve("archive_read_data_block", f.archive_read_data_block) &&
        library.resolve("archive_error_string", f.archive_error_string) &&
        library.resolve("archive_entry_size_is_set", f.archive_entry_size_is_set) &&
        library.resolve("archive_entry_size", f.archive_entry_size))
        return f;
    return std::nullopt;
}

}  // namespace

const Libarchive* LoadLibarchive() {
    // C++ initialises a local static once even when several threads arrive together. A failed load
    // is kept as well, so later calls return null without trying again.
    static const std::optional<Libarchive> loaded = load();
    return loaded ? &*loaded : nullptr;
}

}  // namespace oru::update
