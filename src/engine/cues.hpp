#pragma once
// Colour-blind-safe cues: what each role of a marker or a HUD signal looks
// like when the player turns the cues on. A role always has a shape and an icon
// besides its colour, so no cue rests on colour alone, and the colours are the
// Okabe-Ito palette, whose members stay apart under protanopia, deuteranopia
// and tritanopia (they differ in lightness as well as in hue).
//
// Scenes name the role of a Shape or a TextLabel in its `cue` field ("" for
// none). The flat map and the HUD read this table today; the 3D markers read
// the same table: `colour` for their material, `shape` for their mesh (a
// star, triangle, square, diamond, cross or bar standing on the marker) and
// `icon` for any text drawn with them.

#include <array>
#include <optional>
#include <string_view>

#include "engine/colour.hpp"

namespace convoy::engine {

enum class CueRole { Goal, Pickup, Barrier, Checkpoint, Danger, Rod, Win, Fail, Warning };

struct Cue {
    CueRole role;
    std::string_view id;     ///< in scene files: "goal"
    Colour colour;           ///< opaque; a translucent marker keeps its own alpha
    std::string_view shape;  ///< "star", "triangle", "square", "diamond", "cross", "bar", "check"
    std::string_view icon;   ///< a glyph the UI font has, drawn before a label
};

inline constexpr std::array<Cue, 9> kCues{{
    {CueRole::Goal, "goal", {0.0f, 0.62f, 0.45f, 1.0f}, "star", "\u2605"},                  // bluish green
    {CueRole::Pickup, "pickup", {0.34f, 0.71f, 0.91f, 1.0f}, "triangle", "\u25B2"},         // sky blue
    {CueRole::Barrier, "barrier", {0.90f, 0.62f, 0.0f, 1.0f}, "square", "\u25A0"},          // orange
    {CueRole::Checkpoint, "checkpoint", {0.94f, 0.89f, 0.26f, 1.0f}, "diamond", "\u25C6"},  // yellow
    {CueRole::Danger, "danger", {0.84f, 0.37f, 0.0f, 1.0f}, "cross", "\u2716"},             // vermillion
    {CueRole::Rod, "rod", {0.80f, 0.47f, 0.65f, 1.0f}, "bar", "\u25AE"},                    // reddish purple
    {CueRole::Win, "win", {0.0f, 0.62f, 0.45f, 1.0f}, "check", "\u2714"},
    {CueRole::Fail, "fail", {0.84f, 0.37f, 0.0f, 1.0f}, "cross", "\u2716"},
    {CueRole::Warning, "warning", {0.90f, 0.62f, 0.0f, 1.0f}, "triangle", "\u26A0"},
}};

inline const Cue& cue(CueRole role) {
    return kCues[static_cast<std::size_t>(role)];
}

/// The cue a scene names; none for "" or an unknown id (convoy-check reports those).
inline const Cue* findCue(std::string_view id) {
    for (const Cue& c : kCues) {
        if (c.id == id) return &c;
    }
    return nullptr;
}

}  // namespace convoy::engine
