// The PNG writer, checked the way a viewer takes its files: read back by
// libpng, pixel for pixel, compressed, and with the errors it promises.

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

#include "frontend/png_writer.hpp"
#include "png_reader.hpp"

namespace convoy::frontend {
namespace {

// Pixels are encoded with encodePng(), decoded by libpng through decodePng(), and compared byte
// for byte with what went in. This function makes the input: w * h RGBA pixels whose bytes depend
// only on their position, so a shifted, swapped or lost byte shows up in the comparison. The
// remaining cases check the compressed size, that the reader does report damage, and that bad
// sizes and paths are refused with an error naming them.
std::vector<std::uint8_t> pattern(int w, int h) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    // The values run from 0 to 250: byte 8 is 248 + 1 = 249, byte 9 is (279 + 1) % 251 = 29.
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>((i * 31 + i / 7) % 251);
    return px;
}

struct SizeCase {
    const char* name;
    int width, height;
};

class PngRoundTrip : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PngRoundTrip, ComesBackPixelForPixel) {
    const SizeCase c = GetParam();
    const auto px = pattern(c.width, c.height);
    // Inside convoy, `testing` finds convoy::testing, which is why GoogleTest's own names are
    // written with a leading `::`.
    const auto decoded = testing::decodePng(encodePng(c.width, c.height, px));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, static_cast<std::uint32_t>(c.width));
    EXPECT_EQ(decoded->height, static_cast<std::uint32_t>(c.height));
    EXPECT_EQ(decoded->rgba, px);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PngRoundTrip,
                         ::testing::Values(SizeCase{"OnePixel", 1, 1}, SizeCase{"Small", 3, 2},
                                           SizeCase{"Wide", 1280, 2}, SizeCase{"Tall", 2, 720},
                                           SizeCase{"Frame", 320, 180}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PngWriter, CompressesWhatAScreenShows) {
    // A frame is mostly large flat areas: the file is a small part of the raw pixels.
    std::vector<std::uint8_t> px(1280u * 720u * 4u);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        const bool upper = i < px.size() / 2;
        px[i] = upper ? 40 : 200;
        px[i + 1] = upper ? 120 : 180;
        px[i + 2] = 60;
        px[i + 3] = 255;
    }
    const auto file = encodePng(1280, 720, px);
    // The limit is 1% of 3,686,400 raw bytes, that is 36,864.
    EXPECT_LT(file.size(), px.size() / 100) << file.size() << " bytes";
    const auto decoded = testing::decodePng(file);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->rgba, px);
}

TEST(PngWriter, TheReaderNoticesACorruptByte) {
    // Shows that the reading above can fail: one flipped byte of the image data breaks its CRC.
    auto file = encodePng(4, 4, pattern(4, 4));
    // A PNG ends with the 12 bytes of its IEND chunk, after the 4 bytes of the previous chunk's
    // CRC, so 20 from the end falls in that chunk's data.
    file[file.size() - 20] ^= 0x40;
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        EXPECT_FALSE(testing::decodePng(file));
    }
    ASSERT_GE(failures.size(), 1);
    // The reporter also catches a failure of the EXPECT_FALSE above, so a count alone proves
    // little; the text shows that the failure came from decodePng().
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("libpng rejects"), std::string::npos);
}

TEST(PngWriter, RefusesPixelsThatDoNotMatchTheSize) {
    EXPECT_THROW(encodePng(2, 2, pattern(2, 1)), std::invalid_argument);
    // No pixels do match a width of 0, yet an empty image is still refused.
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
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    EXPECT_EQ(file, encodePng(5, 4, px));
    std::filesystem::remove(path);

    const std::string bad = "/nonexistent-convoy-dir/shot.png";
    try {
        // Size and pixels agree here, so only the path can be at fault.
        writePng(bad, 5, 4, px);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace convoy::frontend
