#include "frontend/glyph_atlas.hpp"

#include <algorithm>
#include <cstring>

#include <SDL.h>
#include <SDL_ttf.h>

#include "frontend/gl/gl_device.hpp"

namespace convoy::frontend {

namespace {
constexpr int kMinPixelSize = 4;
constexpr int kMaxPixelSize = 256;
constexpr int kPadding = 1;  // between glyphs, so linear filtering never bleeds a neighbour in
constexpr int kWhite = 4;    // the corner block kept white for fills
}  // namespace

// `at` must be below text.size(), since the lead byte is read unchecked. Every path moves `at` by
// at least one byte, so a loop over the text ends. The bytes E2 82 AC give 0x02, then 0x82, then
// 0x20AC, and move `at` by 3.
std::uint32_t nextCodepoint(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    int extra = 0;
    std::uint32_t cp = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        // A stray continuation byte or an impossible lead costs one byte, and decoding goes on
        // right after it.
        ++at;
        return 0xFFFD;
    }
    for (std::size_t i = 1; i <= static_cast<std::size_t>(extra); ++i) {
        if (at + i >= text.size() || (byte(at + i) & 0xC0) != 0x80) {
            at += i;  // resume at the byte that broke the sequence
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(at + i) & 0x3F);
    }
    at += static_cast<std::size_t>(extra) + 1;
    return cp;
}

GlyphAtlas::GlyphAtlas(std::string fontPath) : GlyphAtlas(GlDevice::shared(), std::move(fontPath)) {}

GlyphAtlas::GlyphAtlas(GpuDevice& device, std::string fontPath)
    : device_(device), fontPath_(std::move(fontPath)) {
    ttfStarted_ = TTF_Init() == 0;  // counted: each atlas starts and stops its own share
    if (!ttfStarted_) fontMissing_ = true;
    const std::vector<std::uint8_t> empty(static_cast<std::size_t>(kSize) * kSize, 0);
    // Nearest: text is drawn at its own pixel size on whole pixels, and fills must stay exact.
    texture_ = device_.createTexture(
        {.width = kSize, .height = kSize, .format = GpuTextureFormat::R8, .filter = GpuFilter::Nearest},
        empty.data());
    reset();
}

GlyphAtlas::~GlyphAtlas() {
    for (auto& [size, f] : fonts_) TTF_CloseFont(f);
    if (ttfStarted_) TTF_Quit();
}

void GlyphAtlas::reset() {
    ++resets_;
    glyphs_.clear();
    const std::vector<std::uint8_t> white(static_cast<std::size_t>(kWhite) * kWhite, 255);
    device_.updateTexture(texture_, 0, 0, kWhite, kWhite, white.data());
    shelfX_ = kWhite + kPadding;
    shelfY_ = 0;
    shelfHeight_ = kWhite;
}

bool GlyphAtlas::fontAvailable() {
    // May open the font at this size as a side effect, and a failure is remembered like any other.
    return font(24) != nullptr;
}

// The returned font belongs to fonts_ and must not be closed by the caller. After one failed open
// every size yields null, even those already open, and the file is not tried again.
TTF_Font* GlyphAtlas::font(int pixelSize) {
    if (fontMissing_) return nullptr;
    pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    if (auto it = fonts_.find(pixelSize); it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(fontPath_.c_str(), pixelSize);
    if (!f) {
        fontMissing_ = true;
        return nullptr;
    }
    fonts_.emplace(pixelSize, f);
    return f;
}

int GlyphAtlas::lineSkip(int pixelSize) {
    TTF_Font* f = font(pixelSize);
    return f ? TTF_FontLineSkip(f) : 0;
}

const Glyph* GlyphAtlas::glyph(std::uint32_t codepoint, int pixelSize) {
    const auto key = std::make_pair(codepoint, pixelSize);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    TTF_Font* f = font(pixelSize);
    if (!f) return nullptr;
    Glyph g;
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (TTF_GlyphMetrics32(f, codepoint, &minX, &maxX, &minY, &maxY, &advance) != 0) return nullptr;
    g.advance = advance;
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(f, codepoint, SDL_Color{255, 255, 255, 255});
    if (!rendered) return &glyphs_.emplace(key, g).first->second;  // a space: nothing but its advance
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!surface) return nullptr;
    const int w = surface->w, h = surface->h;
    if (w + kPadding > kSize || h + kPadding > kSize) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    if (shelfX_ + w + kPadding > kSize) {
        shelfX_ = 0;
        shelfY_ += shelfHeight_ + kPadding;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h + kPadding > kSize) {
        // Full: whatever is waiting to be drawn goes out before its texels are overwritten.
        SDL_FreeSurface(surface);
        if (beforeReset_) beforeReset_();
        reset();
        return glyph(codepoint, pixelSize);
    }
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    SDL_LockSurface(surface);
    for (int y = 0; y < h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < w; ++x) alpha[static_cast<std::size_t>(y * w + x)] = row[x * 4 + 3];
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    device_.updateTexture(texture_, shelfX_, shelfY_, w, h, alpha.data());
    const float s = 1.0f / static_cast<float>(kSize);
    g.uv0 = {static_cast<float>(shelfX_) * s, static_cast<float>(shelfY_) * s};
    g.uv1 = {static_cast<float>(shelfX_ + w) * s, static_cast<float>(shelfY_ + h) * s};
    g.width = w;
    g.height = h;
    // A glyph surface starts at the pen unless the glyph reaches left of it.
    g.offsetX = std::min(minX, 0);
    shelfX_ += w + kPadding;
    shelfHeight_ = std::max(shelfHeight_, h);
    return &glyphs_.emplace(key, g).first->second;
}

// The result holds copies of the glyphs, so clearing the map leaves them intact, but their texture
// coordinates hold only until the next reset.
std::vector<PlacedGlyph> GlyphAtlas::setLine(std::string_view line, int pixelSize, float& width,
                                             bool retried) {
    std::vector<PlacedGlyph> out;
    width = 0.0f;
    TTF_Font* f = font(pixelSize);
    if (!f) return out;
    // The same clamp as in font, so that sizes 300 and 256 share cached glyphs instead of filling
    // the atlas twice.
    pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    const std::uint64_t resets = resets_;
    float pen = 0.0f;
    std::uint32_t previous = 0;
    for (std::size_t at = 0; at < line.size();) {
        const std::uint32_t cp = nextCodepoint(line, at);
        if (previous) pen += static_cast<float>(TTF_GetFontKerningSizeGlyphs32(f, previous, cp));
        const Glyph* g = glyph(cp, pixelSize);
        previous = cp;
        // The atlas started again under this line: the glyphs set so far lost their texels. Once is
        // enough for any line that fits in an empty atlas; a longer one keeps what it has.
        if (resets_ != resets && !retried) return setLine(line, pixelSize, width, true);
        if (!g) continue;
        if (g->width > 0) out.push_back({*g, pen + static_cast<float>(g->offsetX)});
        // The width covers both ink and pen. With the pen at 10, a glyph 9 wide and an advance of
        // 7, the ink ends at 19 and the pen at 17, so the width is 19.
        width = std::max(width, pen + static_cast<float>(g->offsetX + g->width));
        pen += static_cast<float>(g->advance);
        width = std::max(width, pen);
    }
    return out;
}

}  // namespace convoy::frontend
