#include "game/missions/objective.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/messages.hpp"
#include "game/missions/marker_tags.hpp"

namespace convoy::game {

namespace {

struct TagWords {
    std::string_view tag;
    ObjectiveWords words;
};

namespace t = marker_tags;
namespace m = engine::messages;

constexpr ObjectiveWords kTroops{MarkerRole::Pickup, m::kPickUpTroops, m::kWaitTroops};
constexpr ObjectiveWords kSquad{MarkerRole::Pickup, m::kPickUpSquad, m::kWaitSquad};
constexpr ObjectiveWords kPrisoners{MarkerRole::Pickup, m::kPickUpPrisoner, m::kWaitPrisoner};
constexpr ObjectiveWords kBarrier{MarkerRole::Barrier, m::kDriveToBarrier, m::kWaitAtBarrier};
constexpr ObjectiveWords kFinish{MarkerRole::Finish, m::kReachFinish, ""};

constexpr std::array kTable{
    TagWords{t::truck_controler::kPickup, kTroops},
    TagWords{t::level_one::kBoarding, kSquad},
    TagWords{t::prison_transfer::kPrisonGate, kPrisoners},
    TagWords{t::truck_controler::kFirstBarrier, kBarrier},
    TagWords{t::truck_controler::kFirstBarrierOtherSide, kBarrier},
    TagWords{t::truck_controler::kSecondBarrier, kBarrier},
    TagWords{t::truck_controler::kThirdBarrier, kBarrier},
    TagWords{t::prison_transfer::kFirstBarrier, kBarrier},
    TagWords{t::prison_transfer::kSecondBarrier, kBarrier},
    TagWords{t::tanker_supply::kFirstBarrier, kBarrier},
    TagWords{t::tanker_supply::kSecondBarrier, kBarrier},
    TagWords{t::level_five::kFirstBarrier, kBarrier},
    TagWords{t::level_five::kSecondBarrier, kBarrier},
    TagWords{t::patrol_level::kFirstBarrier, kBarrier},
    TagWords{t::patrol_level::kSecondBarrier, kBarrier},
    TagWords{t::barrier_finish::kBarrier, kBarrier},
    TagWords{t::truck_controler::kCompletion, kFinish},
    TagWords{t::prison_transfer::kCompletion, kFinish},
    TagWords{t::tanker_supply::kCompletion, kFinish},
    TagWords{t::level_five::kCompletion, kFinish},
    TagWords{t::patrol_level::kCompletion, kFinish},
    TagWords{t::barrier_finish::kCompletion, kFinish},
};

}  // namespace

std::optional<ObjectiveWords> objectiveWords(std::string_view tag) {
    for (const TagWords& entry : kTable) {
        if (entry.tag == tag) return entry.words;
    }
    return std::nullopt;
}

RouteLine::RouteLine(std::vector<glm::vec2> points) : points_(std::move(points)) {
    along_.reserve(points_.size());
    float total = 0.0f;
    for (std::size_t i = 0; i < points_.size(); ++i) {
        if (i > 0) total += glm::distance(points_[i - 1], points_[i]);
        along_.push_back(total);
    }
}

RouteLine::Place RouteLine::nearest(glm::vec2 p) const {
    if (points_.empty()) return {};
    if (points_.size() == 1) return {0.0f, glm::distance(p, points_[0])};
    Place best{0.0f, std::numeric_limits<float>::max()};
    for (std::size_t i = 0; i + 1 < points_.size(); ++i) {
        const glm::vec2 a = points_[i], b = points_[i + 1];
        const glm::vec2 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        const float f = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const float off = glm::distance(p, a + ab * f);
        if (off < best.off) best = {along_[i] + f * std::sqrt(len2), off};
    }
    return best;
}

std::size_t RouteLine::segmentAt(float along) const {
    // The last segment whose start lies at or before `along`.
    const auto it = std::upper_bound(along_.begin(), along_.end(), along);
    const auto i = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, (it - along_.begin()) - 1));
    return std::min(i, points_.size() - 2);
}

glm::vec2 RouteLine::pointAt(float along) const {
    if (points_.empty()) return glm::vec2(0.0f);
    if (empty()) return points_[0];
    const float s = std::clamp(along, 0.0f, length());
    const std::size_t i = segmentAt(s);
    const float len = along_[i + 1] - along_[i];
    const float f = len > 0.0f ? (s - along_[i]) / len : 0.0f;
    return points_[i] + (points_[i + 1] - points_[i]) * f;
}

glm::vec2 RouteLine::directionAt(float along) const {
    if (empty()) return {0.0f, 1.0f};
    std::size_t i = segmentAt(std::clamp(along, 0.0f, length()));
    // A repeated waypoint has no direction of its own: take the next leg that has one.
    while (i + 2 < points_.size() && glm::distance(points_[i], points_[i + 1]) < 1e-4f) ++i;
    const glm::vec2 d = points_[i + 1] - points_[i];
    const float len = glm::length(d);
    return len > 1e-4f ? d / len : glm::vec2(0.0f, 1.0f);
}

std::vector<glm::vec2> RouteLine::between(float from, float to) const {
    std::vector<glm::vec2> out;
    between(from, to, out);
    return out;
}

void RouteLine::between(float from, float to, std::vector<glm::vec2>& out) const {
    out.clear();
    if (points_.empty()) return;
    const float a = std::clamp(std::min(from, to), 0.0f, length());
    const float b = std::clamp(std::max(from, to), 0.0f, length());
    out.push_back(pointAt(a));
    for (std::size_t i = 0; i < points_.size(); ++i) {
        if (along_[i] > a && along_[i] < b) out.push_back(points_[i]);
    }
    out.push_back(pointAt(b));
}

}  // namespace convoy::game
