#pragma once
// The ad network's and the consent dialog's overlays, over everything else:
// banners at their edges and corners with their size as caption, a full-screen
// ad with its close button (or the countdown that keeps it back), and the
// consent form with its two choices over a dimmed screen.

#include "engine/colour.hpp"
#include "frontend/letterbox.hpp"

namespace convoy::frontend {

class Canvas;
class OverlayScreen;

inline const engine::Colour kBannerFill{0.98f, 0.93f, 0.55f, 1.0f};
inline const engine::Colour kFullScreenFill{0.12f, 0.16f, 0.32f, 1.0f};
inline const engine::Colour kConsentPanelFill{0.96f, 0.96f, 0.97f, 1.0f};
inline const engine::Colour kConsentAcceptFill{0.15f, 0.45f, 0.85f, 1.0f};
inline const engine::Colour kConsentRefuseFill{0.55f, 0.57f, 0.6f, 1.0f};

/// The words on the consent form's two choices.
inline constexpr const char* kConsentAcceptText = "Consent";
inline constexpr const char* kConsentRefuseText = "Do not consent";

void drawOverlays(Canvas& canvas, const OverlayScreen& overlays, const Letterbox& letterbox);

}  // namespace convoy::frontend
