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

#include "frontend/checksums.hpp"
#include "frontend/png_writer.hpp"
#include "png_reader.hpp"

namespace convoy::desktop {
namespace {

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

TEST(Checksums, RunInPiecesAsInOne) {
    // Long enough to cross the Adler-32 modulus run several times.
    std::vector<std::uint8_t> data(20000);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(255 - i * 7 % 256);
    const std::span<const std::uint8_t> all(data);
    EXPECT_EQ(crc32(all.subspan(7000), crc32(all.first(7000))), crc32(all));
    EXPECT_EQ(adler32(all.subspan(7000), adler32(all.first(7000))), adler32(all));
    // All 0xFF bytes are the worst case for the running sums.
    std::vector<std::uint8_t> ones(100000, 0xFF);
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : ones) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    EXPECT_EQ(adler32(ones), (b << 16) | a);
}

std::vector<std::uint8_t> pattern(int w, int h) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>((i * 31 + i / 7) % 251);
    return px;
}

struct SizeCase {
    const char* name;
    int width, height;
    int blocks;  ///< stored blocks of at most 65535 bytes the rows need
};

class PngRoundTrip : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PngRoundTrip, ComesBackPixelForPixel) {
    const SizeCase c = GetParam();
    const auto px = pattern(c.width, c.height);
    const auto decoded = testing::decodePng(encodePng(c.width, c.height, px));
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
    file[file.size() - 30] ^= 0x40;
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        EXPECT_FALSE(testing::decodePng(file));
    }
    ASSERT_GE(failures.size(), 1);
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("bad CRC"), std::string::npos);
}

TEST(PngWriter, RefusesPixelsThatDoNotMatchTheSize) {
    EXPECT_THROW(encodePng(2, 2, pattern(2, 1)), std::invalid_argument);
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
