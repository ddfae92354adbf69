#include "platform/store_pages.hpp"

#include <cstring>
#include <map>
#include <optional>
#include <set>

namespace convoy::platform {

namespace {

constexpr std::string_view kMagic{"SQLite format 3\0", 16};
constexpr unsigned char kTableLeaf = 0x0d;

std::uint32_t be16(std::string_view b, std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 8) |
           static_cast<unsigned char>(b[at + 1]);
}

std::uint32_t be32(std::string_view b, std::size_t at) {
    return (be16(b, at) << 16) | be16(b, at + 2);
}

// An SQLite varint: 1-9 bytes, big-endian, 7 bits a byte, all 8 in the ninth.
// Nothing when the bytes end first.
std::optional<std::uint64_t> varint(std::string_view b, std::size_t& at) {
    std::uint64_t v = 0;
    for (int i = 0; i < 9; ++i) {
        if (at >= b.size()) return std::nullopt;
        const auto byte = static_cast<unsigned char>(b[at++]);
        if (i == 8) return (v << 8) | byte;
        v = (v << 7) | (byte & 0x7f);
        if ((byte & 0x80) == 0) return v;
    }
    return v;
}

bool validPageSize(std::uint32_t size) {
    return size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
}

// One page's bytes: a view into the file or into a log frame, shorter than the
// page size when the file was cut inside it.
struct Pages {
    std::uint32_t size = 0;
    std::uint32_t usable = 0;  // the page size less the reserved bytes at each page's end
    std::map<std::uint32_t, std::string_view> byNumber;

    std::string_view page(std::uint32_t number) const {
        const auto it = byNumber.find(number);
        return it == byNumber.end() ? std::string_view() : it->second;
    }
};

Pages pagesOf(std::string_view file, std::string_view wal, std::uint32_t pageSize, std::uint32_t reserved) {
    Pages pages;
    pages.size = pageSize;
    pages.usable = pageSize - reserved;
    for (std::size_t at = 0, number = 1; at < file.size() && number <= 0xffffffffu;
         at += pageSize, ++number) {
        pages.byNumber[static_cast<std::uint32_t>(number)] = file.substr(at, pageSize);
    }
    // The log's newest committed copy of a page replaces the file's. Frames
    // after the last commit, or with other salts (an older log's), are not the
    // store's state and are skipped.
    if (wal.size() >= 32) {
        const std::uint32_t magic = be32(wal, 0);
        if ((magic == 0x377f0682 || magic == 0x377f0683) && be32(wal, 8) == pageSize) {
            const std::uint32_t salt1 = be32(wal, 16), salt2 = be32(wal, 20);
            std::map<std::uint32_t, std::string_view> pending;
            for (std::size_t at = 32; at + 24 + pageSize <= wal.size(); at += 24 + pageSize) {
                if (be32(wal, at + 8) != salt1 || be32(wal, at + 12) != salt2) break;
                const std::uint32_t number = be32(wal, at);
                if (number == 0) break;
                pending[number] = wal.substr(at + 24, pageSize);
                if (be32(wal, at + 4) != 0) {
                    for (const auto& [n, bytes] : pending) pages.byNumber[n] = bytes;
                    pending.clear();
                }
            }
        }
    }
    return pages;
}

// The free list's pages, when page 1 still says where it starts: their old
// cells are rows the store deleted or moved.
std::set<std::uint32_t> freePages(const Pages& pages) {
    std::set<std::uint32_t> free;
    const std::string_view first = pages.page(1);
    if (first.size() < 100 || first.substr(0, 16) != kMagic) return free;
    std::uint32_t trunk = be32(first, 32);
    std::set<std::uint32_t> seen;
    while (trunk != 0 && seen.insert(trunk).second) {
        const std::string_view bytes = pages.page(trunk);
        if (bytes.size() < 8) break;
        free.insert(trunk);
        const std::uint32_t leaves = be32(bytes, 4);
        for (std::uint32_t i = 0; i < leaves && 8 + 4 * (i + 1) <= bytes.size(); ++i) {
            free.insert(be32(bytes, 8 + 4 * i));
        }
        trunk = be32(bytes, 0);
    }
    return free;
}

// A cell's whole payload: its bytes on the page and, past the local part, the
// overflow chain. Nothing when any of it is missing.
std::optional<std::string> payloadOf(const Pages& pages, std::string_view page, std::size_t at,
                                     std::uint64_t size) {
    const std::uint64_t usable = pages.usable;
    const std::uint64_t maxLocal = usable - 35;
    if (size <= maxLocal) {
        if (at + size > page.size()) return std::nullopt;
        return std::string(page.substr(at, size));
    }
    const std::uint64_t minLocal = (usable - 12) * 32 / 255 - 23;
    std::uint64_t local = minLocal + (size - minLocal) % (usable - 4);
    if (local > maxLocal) local = minLocal;
    if (at + local + 4 > page.size()) return std::nullopt;
    // A row of the store is a short key and a number: a huge length is damage.
    if (size > 1u << 20) return std::nullopt;
    std::string payload(page.substr(at, local));
    std::uint32_t next = be32(page, at + local);
    std::set<std::uint32_t> seen;
    while (payload.size() < size) {
        if (next == 0 || !seen.insert(next).second) return std::nullopt;
        const std::string_view overflow = pages.page(next);
        if (overflow.size() < 4) return std::nullopt;
        const std::size_t take = std::min<std::size_t>(
            size - payload.size(), std::min<std::size_t>(usable - 4, overflow.size() - 4));
        if (take == 0) return std::nullopt;
        payload.append(overflow.substr(4, take));
        next = be32(overflow, 0);
    }
    return payload;
}

// A record of exactly a text and an integer, the store's row; nothing otherwise.
std::optional<PageRow> decodeRow(std::string_view record) {
    std::size_t at = 0;
    const auto headerSize = varint(record, at);
    if (!headerSize || *headerSize > record.size() || *headerSize < at) return std::nullopt;
    std::vector<std::uint64_t> types;
    while (at < *headerSize && types.size() <= 2) {
        const auto type = varint(record, at);
        if (!type) return std::nullopt;
        types.push_back(*type);
    }
    if (at != *headerSize || types.size() != 2) return std::nullopt;
    const std::uint64_t keyType = types[0], valueType = types[1];
    if (keyType < 13 || keyType % 2 == 0) return std::nullopt;
    const std::uint64_t keyLength = (keyType - 13) / 2;
    static constexpr std::size_t kIntegerWidth[] = {0, 1, 2, 3, 4, 6, 8};
    std::size_t width = 0;
    if (valueType >= 1 && valueType <= 6) {
        width = kIntegerWidth[valueType];
    } else if (valueType != 8 && valueType != 9) {
        return std::nullopt;
    }
    std::size_t body = *headerSize;
    if (keyLength > record.size() - body || width != record.size() - body - keyLength) return std::nullopt;
    PageRow row;
    row.key = std::string(record.substr(body, keyLength));
    body += keyLength;
    if (valueType == 8 || valueType == 9) {
        row.value = valueType == 9 ? 1 : 0;
        return row;
    }
    std::uint64_t raw = static_cast<unsigned char>(record[body]) & 0x80 ? ~std::uint64_t{0} : 0;
    for (std::size_t i = 0; i < width; ++i) raw = (raw << 8) | static_cast<unsigned char>(record[body + i]);
    row.value = static_cast<std::int64_t>(raw);
    return row;
}

std::vector<PageRow> rowsOf(const Pages& pages) {
    std::vector<PageRow> rows;
    const std::set<std::uint32_t> free = freePages(pages);
    for (const auto& [number, page] : pages.byNumber) {
        if (free.count(number) != 0) continue;
        const std::size_t header = number == 1 ? 100 : 0;
        if (page.size() < header + 8 || static_cast<unsigned char>(page[header]) != kTableLeaf) continue;
        const std::uint32_t cells = be16(page, header + 3);
        const std::size_t pointers = header + 8;
        for (std::uint32_t i = 0; i < cells && pointers + 2 * (i + 1) <= page.size(); ++i) {
            std::size_t at = be16(page, pointers + 2 * i);
            if (at < pointers + 2 * cells || at >= page.size()) continue;
            const auto size = varint(page, at);
            if (!size || !varint(page, at)) continue;  // the row id, which the store never reads
            const auto payload = payloadOf(pages, page, at, *size);
            if (!payload) continue;
            if (auto row = decodeRow(*payload)) rows.push_back(std::move(*row));
        }
    }
    return rows;
}

}  // namespace

std::vector<PageRow> readRowsFromPages(std::string_view file, std::string_view wal) {
    std::uint32_t reserved = 0;
    if (file.size() >= 100 && file.substr(0, 16) == kMagic) {
        std::uint32_t size = be16(file, 16);
        if (size == 1) size = 65536;
        reserved = static_cast<unsigned char>(file[20]);
        if (validPageSize(size) && size - reserved >= 480) {
            std::vector<PageRow> rows = rowsOf(pagesOf(file, wal, size, reserved));
            if (!rows.empty()) return rows;
        }
        if (reserved > 32) reserved = 0;  // a damaged header: the game never reserves bytes
    }
    std::vector<PageRow> best;
    for (std::uint32_t size = 512; size <= 65536; size *= 2) {
        std::vector<PageRow> rows = rowsOf(pagesOf(file, wal, size, reserved));
        if (rows.size() > best.size()) best = std::move(rows);
    }
    return best;
}

}  // namespace convoy::platform
