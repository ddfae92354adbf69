// The PNG writer, checked the way a reader would take its files apart: the
// signature, every chunk's CRC, the IHDR fields, the zlib stream's stored
// blocks and Adler-32, and the pixels that come back out.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/desktop/checksums.hpp"
#include "app/desktop/png_writer.hpp"

namespace convoy::desktop {
namespace {

// Test pixels from pattern go through encodePng and back through decode, which records a test
// failure and returns nothing when the structure is broken, so callers must check its result
// before using it. The decoder verifies files with the same crc32 and adler32 that are under test
// here, which is why both are first pinned to known values and to a separately written sum. The
// last tests cover refused sizes and files on disk.
std::span<const std::uint8_t> bytesOf(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The published check values of the two checksums.
TEST(Checksums, MatchTheirPublishedCheckValues) {
    EXPECT_EQ(crc32(bytesOf("123456789")), 0xCBF43926u);
    EXPECT_EQ(adler32(bytesOf("Wikipedia")), 0x11E60398u);
    EXPECT_EQ(crc32({}), 0u);
    EXPECT_EQ(adler32({}), 1u);
}

// The second argument carries the checksum so far, so a sum over the first 7000 bytes can be
// continued over the other 13000 and must equal the sum over the whole.
TEST(Checksums, RunInPiecesAsInOne) {
    // Long enough to cross the Adler-32 modulus run several times.
    std::vector<std::uint8_t> data(20000);
    // The remainder is taken before the subtraction, so the value stays within 0 to 255: i = 1
    // gives 248, and i = 37 gives 255 - 3 = 252.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(255 - i * 7 % 256);
    const std::span<const std::uint8_t> all(data);
    EXPECT_EQ(crc32(all.subspan(7000), crc32(all.first(7000))), crc32(all));
    EXPECT_EQ(adler32(all.subspan(7000), adler32(all.first(7000))), adler32(all));
    // All 0xFF bytes are the worst case for the running sums.
    std::vector<std::uint8_t> ones(100000, 0xFF);
    // A plain reference sum that reduces after every byte, so it cannot overflow however long the
    // data is. The first sum starts at 1, which is why empty input gives 1.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : ones) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    EXPECT_EQ(adler32(ones), (b << 16) | a);
}

// --- A reader for exactly what the writer promises ------------------------------------------------

struct Decoded {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    int storedBlocks = 0;
};

// PNG integers are big-endian. Widening before the shift keeps a high top byte out of the sign
// bit, and at() throws on a truncated file, which fails the test instead of reading past the end.
std::uint32_t big32(const std::vector<std::uint8_t>& f, std::size_t at) {
    return (std::uint32_t{f.at(at)} << 24) | (std::uint32_t{f.at(at + 1)} << 16) |
           (std::uint32_t{f.at(at + 2)} << 8) | std::uint32_t{f.at(at + 3)};
}

// Fails the test (and returns nothing) on the first thing a PNG reader would reject.
std::optional<Decoded> decode(const std::vector<std::uint8_t>& file) {
    const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || !std::equal(signature, signature + 8, file.begin())) {
        ADD_FAILURE() << "bad signature";
        return std::nullopt;
    }
    Decoded d;
    std::vector<std::uint8_t> zlib;
    std::vector<std::string> order;
    std::size_t at = 8;
    while (at < file.size()) {
        const std::uint32_t len = big32(file, at);
        const std::string type(file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               file.begin() + static_cast<std::ptrdiff_t>(at + 8));
        const auto body = std::span(file).subspan(at + 8, len);
        const std::uint32_t crc = big32(file, at + 8 + len);
        // The CRC covers the four type bytes and the data but not the length field, hence the
        // start at at + 4 and the size len + 4.
        if (crc32(std::span(file).subspan(at + 4, len + 4)) != crc) {
            ADD_FAILURE() << "chunk " << type << " has a bad CRC";
            return std::nullopt;
        }
        order.push_back(type);
        if (type == "IHDR") {
            d.width = big32(file, at + 8);
            d.height = big32(file, at + 12);
            EXPECT_EQ(body[8], 8) << "bit depth";
            EXPECT_EQ(body[9], 6) << "colour type RGBA";
            EXPECT_EQ(body[10], 0);
            EXPECT_EQ(body[11], 0);
            EXPECT_EQ(body[12], 0);
        } else if (type == "IDAT") {
            // The zlib stream may be split over several IDAT chunks at any byte, so it is joined
            // first and parsed only after the loop.
            zlib.insert(zlib.end(), body.begin(), body.end());
        }
        // Twelve bytes surround the data: four each for length, type and CRC.
        at += 12 + len;
    }
    EXPECT_EQ(at, file.size());
    if (order.size() < 3 || order.front() != "IHDR" || order.back() != "IEND") {
        ADD_FAILURE() << "chunks out of order";
        return std::nullopt;
    }

    // zlib: header, stored deflate blocks, Adler-32 of what they hold.
    EXPECT_EQ(zlib.at(0) & 0x0F, 8) << "deflate";
    // The two header bytes read as one big-endian number must divide by 31; 0x78 0x01, for
    // example, is 30721 = 31 x 991.
    EXPECT_EQ((zlib.at(0) * 256 + zlib.at(1)) % 31, 0) << "header check bits";
    std::vector<std::uint8_t> raw;
    std::size_t z = 2;
    for (bool last = false; !last;) {
        const std::uint8_t head = zlib.at(z++);
        // Bit 0 marks the final block and the next two bits give the block type, 0 being stored.
        // Stored data is whole bytes, so the next block's header starts on a byte boundary again.
        last = head & 1;
        if (((head >> 1) & 3) != 0) {
            ADD_FAILURE() << "not a stored block";
            return std::nullopt;
        }
        // Deflate stores these lengths low byte first, unlike the big-endian fields that big32
        // reads.
        const std::uint16_t len = static_cast<std::uint16_t>(zlib.at(z) | zlib.at(z + 1) << 8);
        const std::uint16_t nlen = static_cast<std::uint16_t>(zlib.at(z + 2) | zlib.at(z + 3) << 8);
        // The complement is computed as an int, so it has to be cut back to 16 bits before it can
        // equal nlen.
        EXPECT_EQ(static_cast<std::uint16_t>(~len), nlen);
        z += 4;
        raw.insert(raw.end(), zlib.begin() + static_cast<std::ptrdiff_t>(z),
                   zlib.begin() + static_cast<std::ptrdiff_t>(z + len));
        z += len;
        ++d.storedBlocks;
    }
    EXPECT_EQ(big32(zlib, z), adler32(raw));
    EXPECT_EQ(z + 4, zlib.size());

    const std::size_t row = std::size_t{d.width} * 4;
    // A filter byte precedes the pixels of each row: a 3 x 2 image has rows of 1 + 12 bytes, 26 in
    // all.
    EXPECT_EQ(raw.size(), (row + 1) * d.height);
    // The size check above does not stop the function, so the loop condition keeps the copy inside
    // raw when the data is short.
    for (std::uint32_t y = 0; y < d.height && (y + 1) * (row + 1) <= raw.size(); ++y) {
        EXPECT_EQ(raw[y * (row + 1)], 0) << "row " << y << " filter";
        d.rgba.insert(d.rgba.end(), raw.begin() + static_cast<std::ptrdiff_t>(y * (row + 1) + 1),
                      raw.begin() + static_cast<std::ptrdiff_t>((y + 1) * (row + 1)));
    }
    return d;
}

// Gives the same bytes for the same size. The i / 7 term breaks up the regular step between bytes,
// so that shifted rows or swapped channels show up in the comparison.
std::vector<std::uint8_t> pattern(int w, int h) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>((i * 31 + i / 7) % 251);
    return px;
}

// The block count follows from height x (1 + 4 x width) bytes: 320 x 180 needs 180 x 1281 =
// 230580, which takes four blocks.
struct SizeCase {
    const char* name;
    int width, height;
    int blocks;  ///< stored blocks of at most 65535 bytes the rows need
};

class PngRoundTrip : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PngRoundTrip, ComesBackPixelForPixel) {
    const SizeCase c = GetParam();
    const auto px = pattern(c.width, c.height);
    const auto decoded = decode(encodePng(c.width, c.height, px));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, static_cast<std::uint32_t>(c.width));
    EXPECT_EQ(decoded->height, static_cast<std::uint32_t>(c.height));
    EXPECT_EQ(decoded->storedBlocks, c.blocks);
    EXPECT_EQ(decoded->rgba, px);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PngRoundTrip,
                         ::testing::Values(SizeCase{"OnePixel", 1, 1, 1}, SizeCase{"Small", 3, 2, 1},
                                           // 255 rows of 1 + 64 x 4 bytes are 65535 bytes: one full block.
                                           SizeCase{"ExactlyOneBlock", 64, 255, 1},
                                           SizeCase{"OneRowOver", 64, 256, 2},
                                           SizeCase{"ManyBlocks", 320, 180, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PngWriter, TheReaderNoticesACorruptByte) {
    // Shows that the checks above can fail: one flipped pixel byte breaks the IDAT CRC.
    auto file = encodePng(4, 4, pattern(4, 4));
    // From the end come 12 bytes of IEND, 4 of CRC and 4 of Adler-32, then the last row's 16 pixel
    // bytes, so 30 back lands inside that row.
    file[file.size() - 30] ^= 0x40;
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        EXPECT_FALSE(decode(file));
    }
    // The reporter's scope has ended, so failures here count as real ones again. Had decode
    // accepted the file, the captured message would lack "bad CRC" and the next check would fail.
    ASSERT_GE(failures.size(), 1);
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("bad CRC"), std::string::npos);
}

TEST(PngWriter, RefusesPixelsThatDoNotMatchTheSize) {
    EXPECT_THROW(encodePng(2, 2, pattern(2, 1)), std::invalid_argument);
    // Zero width needs zero bytes, so the empty pixels do match the size; the dimension itself
    // must be refused.
    EXPECT_THROW(encodePng(0, 5, {}), std::invalid_argument);
    try {
        encodePng(3, 3, pattern(3, 2));
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("3x3"), std::string::npos) << e.what();
    }
}

TEST(PngWriter, WritesTheFileAndNamesAPathItCannotWrite) {
    const auto path = std::filesystem::path(CONVOY_BINARY_DIR) / "png_writer_test.png";
    const auto px = pattern(5, 4);
    writePng(path.string(), 5, 4, px);
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses stop the compiler from reading this as a function declaration.
    const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    EXPECT_EQ(file, encodePng(5, 4, px));
    std::filesystem::remove(path);

    const std::string bad = "/nonexistent-convoy-dir/shot.png";
    try {
        writePng(bad, 5, 4, px);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace convoy::desktop
