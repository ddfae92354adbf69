/*
 * Turns strings into white SDL textures and keeps them by text and requested pixel size. A lookup
 * goes from the cached texts to the cached fonts and opens the font file only when both miss. The
 * frame counter ties get and endFrame together: get stamps an entry with the current frame, and
 * endFrame, meant to be called once per frame, drops the entries whose stamp is too old.
 */
#include "frontend/text_cache.hpp"

#include <algorithm>

#include <SDL.h>
#include <SDL_ttf.h>

namespace convoy::desktop {

namespace {
constexpr std::uint64_t kKeepFrames = 120;  // two seconds at 60 frames a second
constexpr int kMinPixelSize = 4;
constexpr int kMaxPixelSize = 256;
}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, std::string fontPath)
    : renderer_(renderer), fontPath_(std::move(fontPath)) {
    ttfStarted_ = TTF_Init() == 0;  // counted: each cache starts and stops its own share
    // With the library not started, this flag makes every font lookup return null before it calls
    // into SDL_ttf.
    if (!ttfStarted_) fontMissing_ = true;
}

TextCache::~TextCache() {
    for (auto& [key, entry] : texts_) {
        if (entry.image.texture) SDL_DestroyTexture(entry.image.texture);
    }
    // Fonts have to be closed before TTF_Quit, which may shut the library down.
    for (auto& [size, f] : fonts_) TTF_CloseFont(f);
    if (ttfStarted_) TTF_Quit();
}

bool TextCache::fontAvailable() {
    // Really opens the font at size 24 unless it is already cached, and keeps it for later use.
    return font(24) != nullptr;
}

TTF_Font* TextCache::font(int pixelSize) {
    if (fontMissing_) return nullptr;
    // Clamped before the lookup, so requests for 2 and 4 pixels share one font.
    pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    if (auto it = fonts_.find(pixelSize); it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(fontPath_.c_str(), pixelSize);
    if (!f) {
        // One failed open counts for all sizes from then on, so the file is not tried again for
        // every text.
        fontMissing_ = true;
        return nullptr;
    }
    fonts_.emplace(pixelSize, f);
    return f;
}

TextImage TextCache::get(std::string_view text, int pixelSize) {
    if (text.empty()) return {};
    auto key = std::make_pair(std::string(text), pixelSize);
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.lastUsed = frame_;
        return it->second.image;
    }
    TTF_Font* f = font(pixelSize);
    if (!f) return {};
    TextImage image;
    const SDL_Color white{255, 255, 255, 255};
    // Wrapping at width 0 breaks the lines only where the text does.
    SDL_Surface* surface = key.first.find('\n') == std::string::npos
                               ? TTF_RenderUTF8_Blended(f, key.first.c_str(), white)
                               : TTF_RenderUTF8_Blended_Wrapped(f, key.first.c_str(), white, 0);
    if (surface) {
        image.texture = SDL_CreateTextureFromSurface(renderer_, surface);
        image.width = surface->w;
        image.height = surface->h;
        SDL_FreeSurface(surface);
        if (image.texture) SDL_SetTextureBlendMode(image.texture, SDL_BLENDMODE_BLEND);
    }
    // A text that failed to render is stored too, with a null texture, so it is not retried on
    // each call while its entry lives. The key keeps the unclamped size: 256 and 300 get separate
    // entries from the same font.
    texts_.emplace(std::move(key), Entry{image, frame_});
    return image;
}

void TextCache::endFrame() {
    ++frame_;
    for (auto it = texts_.begin(); it != texts_.end();) {
        // An entry last used in frame 10 stays while the counter is at most 130 and goes at 131.
        // Its texture is destroyed with it, so a TextImage should not be held across frames.
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            if (it->second.image.texture) SDL_DestroyTexture(it->second.image.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace convoy::desktop
