// libarchive, loaded the first time an archive is unpacked (common/loaded_library.h): most runs unpack nothing, and
// a linked libarchive brings its own libraries into every run.
#pragma once

#include <archive.h>
#include <archive_entry.h>

namespace oru::update {

struct Libarchive {
    decltype(&::archive_read_new) archive_read_new = nullptr;
    decltype(&::archive_read_free) archive_read_free = nullptr;
    decltype(&::archive_read_support_format_zip_seekable) archive_read_support_format_zip_seekable = nullptr;
    decltype(&::archive_read_set_format_option) archive_read_set_format_option = nullptr;
    decltype(&::archive_read_open_filename) archive_read_open_filename = nullptr;
    decltype(&::archive_read_next_header) archive_read_next_header = nullptr;
    decltype(&::archive_read_data_block) archive_read_data_block = nullptr;
    decltype(&::archive_error_string) archive_error_string = nullptr;
    decltype(&::archive_entry_size_is_set) archive_entry_size_is_set = nullptr;
    decltype(&::archive_entry_size) archive_entry_size = nullptr;
};

// The library's functions, or null when it cannot be loaded (logged). Thread-safe.
const Libarchive* LoadLibarchive();

}  // namespace oru::update
