#include "scenario/ad_overlap.hpp"

#include <fmt/format.h>

#include "driving/control_mode_view.hpp"
#include "driving/driving_button.hpp"
#include "driving/driving_wheel.hpp"
#include "engine/world.hpp"
#include "platform/banner_geometry.hpp"

namespace convoy::scenario {

namespace {

// One laid-out element. The parent is an index into the same list, -1 at the top, and is smaller
// than the element's own index because parents are added first.
struct Placed {
    const engine::Object* object;
    engine::DesignRect bounds;
    bool takesPointer;
    std::string what;  // empty: nothing the player needs to see here
    int parent;
};

std::string describe(const engine::Object& object) {
    const auto* label = object.getComponent<engine::TextLabel>();
    const std::string text = label ? label->getText() : std::string();
    if (const auto* button = object.getComponent<engine::Button>()) {
        // A button that cannot be pressed still counts through its text, which the player reads;
        // without text it is nothing to keep clear.
        if (!button->pressable()) return text.empty() ? std::string() : fmt::format("label \"{}\"", text);
        return fmt::format("button \"{}\"", text);
    }
    if (const auto* drive = object.getComponent<driving::DriveButton>())
        return fmt::format("driving control \"{}\"", text.empty() ? drive->action : text);
    if (object.getComponent<driving::SteeringWheel>()) return "steering wheel";
    if (!text.empty()) return fmt::format("label \"{}\"", text);
    return {};
}

// As the window lays the UI out (frontend/ui_layout): rects in their nearest
// ancestor's rect, a label without a rect across its parent's.
void visit(const engine::Object& object, int parent, const engine::DesignRect& parentRect,
           driving::MobileControlMode mode, std::vector<Placed>& out) {
    if (!object.activeSelf() || object.destroyPending()) return;
    if (!driving::shownInMode(object, mode)) return;
    int here = parent;
    engine::DesignRect hereRect = parentRect;
    if (const auto* rect = object.getComponent<engine::UIRect>()) {
        hereRect = rect->placeIn(parentRect);
        const bool control = object.getComponent<engine::Button>() ||
                             object.getComponent<driving::DriveButton>() ||
                             object.getComponent<driving::SteeringWheel>();
        here = static_cast<int>(out.size());
        // A fully transparent rect that is no control does not take the pointer, so it hides
        // nothing beneath it.
        out.push_back({&object, hereRect, control || rect->colour.a > 0.0f, describe(object), parent});
    } else if (object.getComponent<engine::TextLabel>() && parent >= 0) {
        // A bare label can be covered but covers nothing, hence the false.
        here = static_cast<int>(out.size());
        out.push_back({&object, parentRect, false, describe(object), parent});
    }
    // An object that added no entry hands on its parent's index and rect, so its children link to
    // the nearest listed ancestor.
    for (const auto& child : object.children()) visit(*child, here, hereRect, mode, out);
}

// Follows the parent indexes upwards until -1. Needed because a child that fills its parent lies
// later in the list and would otherwise count as hiding it.
bool descends(const std::vector<Placed>& all, int index, int ancestor) {
    for (int i = all[static_cast<std::size_t>(index)].parent; i >= 0;
         i = all[static_cast<std::size_t>(i)].parent)
        if (i == ancestor) return true;
    return false;
}

std::string bannerName(const ShownBanner& b) {
    return fmt::format("the {}x{} banner at {}", b.size.width, b.size.height,
                       platform::adPositionName(b.position));
}

std::string boundsText(const engine::DesignRect& r) {
    return fmt::format("({:.0f},{:.0f} {:.0f}x{:.0f})", r.x, r.y, r.w, r.h);
}

}  // namespace

std::vector<SeenElement> seenElements(engine::World& world) {
    const auto* input = world.services().find<driving::DrivingInput>();
    const auto mode = input ? input->mode() : driving::MobileControlMode::TouchPedals;
    std::vector<Placed> all;
    const engine::DesignRect design{0.0f, 0.0f, engine::kDesignWidth, engine::kDesignHeight};
    for (const auto& root : world.roots()) visit(*root, -1, design, mode, all);

    std::vector<SeenElement> seen;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].what.empty()) continue;
        bool covered = false;
        // One single entry must contain the whole element: two panels that hide half of it each
        // leave it seen.
        for (std::size_t j = i + 1; j < all.size() && !covered; ++j) {
            covered = all[j].takesPointer && all[j].bounds.containsRect(all[i].bounds) &&
                      !descends(all, static_cast<int>(j), static_cast<int>(i));
        }
        if (!covered) seen.push_back({all[i].object->path(), all[i].what, all[i].bounds});
    }
    return seen;
}

std::vector<std::string> adOverlaps(const std::vector<ShownBanner>& banners,
                                    const std::vector<SeenElement>& elements) {
    std::vector<std::string> lines;
    for (const ShownBanner& b : banners) {
        const auto area = platform::bannerDesignRect(b.size.width, b.size.height, b.position);
        for (const SeenElement& e : elements) {
            if (!area.overlaps(e.bounds)) continue;
            lines.push_back(fmt::format("{} {} covers {} {} {}", bannerName(b), boundsText(area), e.what,
                                        e.path, boundsText(e.bounds)));
        }
    }
    return lines;
}

std::vector<std::string> AdOverlapCheck::check(engine::World& world,
                                               const std::vector<ShownBanner>& banners) {
    std::vector<std::string> fresh;
    for (auto& line : adOverlaps(banners, seenElements(world))) {
        // The line holds the bounds in whole units, so an element that moves from x 10 to x 12 is
        // reported again, while 10.1 to 10.3 is not.
        if (reported_.insert(line).second) fresh.push_back(std::move(line));
    }
    return fresh;
}

}  // namespace convoy::scenario
