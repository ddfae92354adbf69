#pragma once
// Text as textures: one font per pixel size, and each string rendered once in
// white and tinted when drawn. Entries not drawn for a while are dropped, so a
// countdown that changes every second does not pile up textures.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace convoy::desktop {

inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct TextImage {
    SDL_Texture* texture = nullptr;  ///< owned by the cache; null when there is nothing to draw
    int width = 0;
    int height = 0;
};

class TextCache {
public:
    /// Starts the font library; a font that cannot be opened leaves the cache drawing no text.
    TextCache(SDL_Renderer* renderer, std::string fontPath);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    /// `text` at `pixelSize`, in white, a line for each line of the text; empty when the font is missing.
    TextImage get(std::string_view text, int pixelSize);
    /// Ends a frame: drops what has not been drawn for a while.
    void endFrame();

    bool fontAvailable();
    const std::string& fontPath() const { return fontPath_; }
    std::size_t cachedTexts() const { return texts_.size(); }

private:
    struct Entry {
        TextImage image;
        std::uint64_t lastUsed = 0;
    };
    TTF_Font* font(int pixelSize);

    SDL_Renderer* renderer_;
    std::string fontPath_;
    bool ttfStarted_ = false;
    bool fontMissing_ = false;
    std::map<int, TTF_Font*> fonts_;
    std::map<std::pair<std::string, int>, Entry, std::less<>> texts_;
    std::uint64_t frame_ = 0;
};

}  // namespace convoy::desktop
