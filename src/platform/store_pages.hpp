#pragma once
// Reading a damaged store's rows straight from its pages.
//
// The library can only read a table through its schema and the tree above the
// rows: a zeroed first page, damaged schema cells or a damaged interior page
// hide rows that are still on disk. This walks every table leaf page of the
// file (with the newest committed copy of each page from its write-ahead log),
// decodes each cell by the record format and keeps every row of exactly two
// columns, a text and an integer: the shape of the store's one table. Index
// pages, the schema's rows and pages on the free list (when the header still
// says where it is) are left out. Every length read from the bytes is checked
// against them, so any input is safe.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace convoy::platform {

struct PageRow {
    std::string key;
    std::int64_t value = 0;
};

/// The rows of every table leaf page of `file` (its bytes) and `wal` (its log's
/// bytes, possibly empty), in page order. With a readable header its page size
/// is used; otherwise each possible page size is tried and the one that decodes
/// the most rows wins.
std::vector<PageRow> readRowsFromPages(std::string_view file, std::string_view wal);

}  // namespace convoy::platform
