#pragma once
// Text as glyphs in one texture: each glyph of each pixel size is rendered by
// SDL_ttf once, into a free spot of a single-channel atlas, and every string is
// drawn as quads cut from it. A 2x2 white block at the atlas's corner lets the
// canvas draw plain fills with the same texture, so panels, buttons and text
// go out in one draw call. When the atlas is full it starts again empty (after
// the caller has sent what still uses it).

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "frontend/gl/device.hpp"

typedef struct _TTF_Font TTF_Font;

namespace convoy::frontend {

inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Glyph {
    glm::vec2 uv0{0.0f}, uv1{0.0f};  ///< its texels in the atlas
    int width = 0, height = 0;       ///< its quad in pixels, the top at the line's top
    int offsetX = 0;                 ///< from the pen to the quad's left edge
    int advance = 0;                 ///< how far the pen moves after it
};

/// One line of text set in a font: its quads relative to the line's top-left.
struct PlacedGlyph {
    Glyph glyph;
    float x;
};

class GlyphAtlas {
public:
    static constexpr int kSize = 1024;

    /// On the GL device of the current context; a font that cannot be opened leaves the atlas setting
    /// no text.
    explicit GlyphAtlas(std::string fontPath);
    /// Its texture made on `device`, which must outlive it.
    GlyphAtlas(GpuDevice& device, std::string fontPath);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    GpuDevice& device() const { return device_; }
    const GpuTexture& texture() const { return texture_; }
    /// Where the white texels are: a fill samples this and gets full coverage.
    glm::vec2 whiteUv() const { return {1.0f / kSize, 1.0f / kSize}; }

    /// Called before the atlas is wiped to make room: whatever still samples it must be drawn first.
    void setBeforeReset(std::function<void()> flush) { beforeReset_ = std::move(flush); }

    /// Sets one line (no newlines) at `pixelSize`; its width comes back in `width`.
    std::vector<PlacedGlyph> setLine(std::string_view line, int pixelSize, float& width,
                                     bool retried = false);
    /// The distance from one line's top to the next one's.
    int lineSkip(int pixelSize);

    bool fontAvailable();
    const std::string& fontPath() const { return fontPath_; }
    std::size_t glyphCount() const { return glyphs_.size(); }

private:
    TTF_Font* font(int pixelSize);
    const Glyph* glyph(std::uint32_t codepoint, int pixelSize);
    void reset();

    GpuDevice& device_;
    std::string fontPath_;
    bool ttfStarted_ = false;
    bool fontMissing_ = false;
    std::map<int, TTF_Font*> fonts_;
    std::map<std::pair<std::uint32_t, int>, Glyph> glyphs_;
    GpuTexture texture_;
    // Shelf packing: glyphs fill rows left to right, a new row starts under the tallest so far.
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    std::function<void()> beforeReset_;
    std::uint64_t resets_ = 0;
};

/// The next code point of UTF-8 `text` from `at` (moved past it); U+FFFD for a broken sequence.
std::uint32_t nextCodepoint(std::string_view text, std::size_t& at);

}  // namespace convoy::frontend
