#include "game/flow/play_state_board.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "driving/driving_camera.hpp"
#include "driving/ground.hpp"
#include "driving/play_state.hpp"
#include "driving/vehicle_controller.hpp"
#include "engine/collider.hpp"
#include "engine/messages.hpp"
#include "engine/physics_body.hpp"
#include "engine/physics_world.hpp"
#include "engine/shape.hpp"
#include "engine/world.hpp"
#include "game/flow/game_manager.hpp"
#include "game/run_state.hpp"
#include "game/utilities/truck_placement.hpp"
#include "platform/settings.hpp"

namespace convoy::game {

namespace {

// A truck this far from the route is off it: its nearest route point says
// nothing about how far it has come.
constexpr float kOnRouteReach = 30.0f;
// The way left to the objective changing slower than this (m/s) is neither toward nor away.
constexpr float kTowardSpeed = 1.0f;
// The truck's footprint, for a reset spot that touches no marker.
constexpr float kTruckRadius = 3.5f;

glm::vec2 ground(const glm::vec3& p) {
    return {p.x, p.z};
}

template <class Visit>
void eachActive(engine::Object& object, const Visit& visit) {
    if (!object.activeSelf() || object.destroyPending()) return;
    visit(object);
    for (const auto& child : object.children()) eachActive(*child, visit);
}

const engine::Collider* triggerOf(const engine::Object& o) {
    for (const auto& c : o.components()) {
        if (const auto* col = dynamic_cast<const engine::Collider*>(c.get());
            col && col->isTrigger() && col->enabled())
            return col;
    }
    return nullptr;
}

// How far a trigger reaches from its object's position on the ground.
float reachOf(const engine::Object& o, const engine::Collider& collider) {
    const glm::vec3 scale = o.transform().localScale;
    if (const auto* box = dynamic_cast<const engine::BoxCollider*>(&collider))
        return 0.5f * std::hypot(box->size.x * scale.x, box->size.z * scale.z);
    if (const auto* circle = dynamic_cast<const engine::CircleCollider*>(&collider))
        return circle->radius * std::max(scale.x, scale.z);
    return 1.0f;
}

bool rides(const engine::Object& o, const engine::Object& truck) {
    for (const engine::Object* p = &o; p; p = p->parent()) {
        if (p == &truck) return true;
    }
    return false;
}

void show(const engine::Ref<engine::Object>& ref, bool shown) {
    if (engine::Object* o = ref.tryGet(); o && o->activeSelf() != shown) o->setActive(shown);
}

void write(const engine::Ref<engine::TextLabel>& label, std::string_view text) {
    if (engine::TextLabel* l = label.tryGet(); l && l->getText() != text) l->setText(std::string(text));
}

bool shownNow(const engine::Ref<engine::Object>& ref) {
    const engine::Object* o = ref.tryGet();
    return o && o->activeInHierarchy();
}

}  // namespace

driving::PlayState* PlayStateBoard::state() const {
    return world().services().find<driving::PlayState>();
}

TruckPlacement* PlayStateBoard::placement() const {
    const GameManager* controller = runState(world())._INSTANCE.tryGet();
    if (!controller || !controller->LEVELS.contains(controller->LEVELSNO)) return nullptr;
    engine::Object* root = controller->LEVELS[controller->LEVELSNO].tryGet();
    if (!root || !root->activeInHierarchy()) return nullptr;
    return root->getComponent<TruckPlacement>();
}

void PlayStateBoard::start() {
    if (engine::UIRect* f = fade.tryGet()) f->colour.a = 0.0f;
    write(wrongWayText, "");
}

void PlayStateBoard::onDestroy() {
    if (driving::PlayState* s = state()) s->clear();
}

void PlayStateBoard::update() {
    driving::PlayState* s = state();
    if (!s) return;
    publish(*s);
    stepReset(*s);
    const bool over = shownNow(winPanel) || shownNow(failPanel);
    const bool paused = shownNow(pausePanel);
    s->readoutsShown = s->live && s->truck.live() && !s->cutScene && !over && !paused;
    present(*s, over, paused);
}

void PlayStateBoard::publish(driving::PlayState& s) {
    const TruckPlacement* place = placement();
    engine::Object* truck = nullptr;
    if (place && (place->truck.wired() || runState(world())._INSTANCE.live())) {
        engine::Object& placed = place->placedTruck();
        if (placed.activeInHierarchy()) truck = &placed;
    }
    s.live = true;
    s.truck = truck;
    s.mayDrive = std::any_of(controls.begin(), controls.end(),
                             [](const engine::Ref<engine::Object>& c) { return shownNow(c); });
    // As engine::viewCamera chooses, from the kept list instead of a walk of the whole tree.
    const engine::Camera* view = nullptr;
    for (const engine::Camera* camera : cameras_.of(world())) {
        if (!view || camera->priority > view->priority) view = camera;
    }
    s.cutScene = view && !view->object().getComponent<driving::DrivingCamera>();

    if (place != routeOf_) {
        routeOf_ = place;
        std::vector<glm::vec2> points;
        if (place) {
            if (const engine::Object* startAt = place->startPoint.tryGet())
                points.push_back(ground(startAt->transform().position()));
            if (const engine::Object* r = place->route.tryGet()) {
                for (const auto& waypoint : r->children())
                    points.push_back(ground(waypoint->transform().position()));
            }
        }
        route_ = RouteLine(std::move(points));
        if (place) placeChevrons(place->object());
        progress_ = 0.0f;
        lastRemaining_.reset();
        awaySeconds_ = 0.0;
        wrongWay_ = false;
        s.route = route_.points();
    }
    s.wrongWay = false;
    const bool over = shownNow(winPanel) || shownNow(failPanel);
    if (!truck || !choose(s, *truck, over)) {
        s.objective.reset();
        s.routeAhead.clear();
    }
}

void PlayStateBoard::learnMarkers(engine::Object& levelRoot, engine::Object& truck) {
    if (&levelRoot != candidatesOf_) {
        candidatesOf_ = &levelRoot;
        markers_.clear();
        lastUsed_.reset();
        candidatesVersion_ = 0;
    }
    if (world().structureVersion() != candidatesVersion_) {
        candidatesVersion_ = world().structureVersion();
        eachActive(levelRoot, [&](engine::Object& o) {
            // A marker is a shape the player sees; a sensor the truck carries shares the tags but is
            // no place to go.
            const auto words = objectiveWords(o.tag());
            if (!words || !o.getComponent<engine::Shape>() || rides(o, truck)) return;
            if (std::any_of(markers_.begin(), markers_.end(),
                            [&](const Marker& m) { return m.object.identity() == &o; }))
                return;
            const glm::vec3 p = o.transform().position();
            markers_.push_back(
                {&o, *words, p, route_.empty() ? 0.0f : route_.nearest(ground(p)).along, false, false});
        });
    }
    // Its trigger may be switched off without the tree changing.
    for (std::size_t i = 0; i < markers_.size(); ++i) {
        Marker& m = markers_[i];
        const engine::Object* o = m.object.tryGet();
        const bool live = o && o->activeInHierarchy() && !engine::goingAway(*o) && triggerOf(*o);
        if (m.live && !live && !m.used) {
            m.used = true;
            lastUsed_ = i;
            lastUsedFrame_ = world().time().frameCount();
        }
        m.live = live;
    }
}

bool PlayStateBoard::doneWith(const Marker& m) const {
    if (m.used) return true;
    // Two lanes' markers side by side are one barrier: through either, the other is passed too.
    constexpr float kSameSpot = 2.0f, kLanesApart = 10.0f;
    return std::any_of(markers_.begin(), markers_.end(), [&](const Marker& u) {
        return u.used && std::abs(u.along - m.along) <= kSameSpot &&
               glm::distance(ground(u.at), ground(m.at)) <= kLanesApart;
    });
}

PlayStateBoard::Target PlayStateBoard::targetOf(const Marker& m, glm::vec2 truckAt) const {
    const engine::Object* o = m.object.tryGet();
    return Target{m.object, o ? o->tag() : std::string(),        m.at, m.words,
                  m.along,  glm::distance(ground(m.at), truckAt)};
}

bool PlayStateBoard::choose(driving::PlayState& s, engine::Object& truck, bool over) {
    const glm::vec2 at = ground(truck.transform().position());
    const RouteLine::Place here = route_.nearest(at);
    if (!route_.empty() && here.off <= kOnRouteReach) progress_ = std::max(progress_, here.along);
    const auto* vehicle = truck.getComponent<driving::VehicleController>();
    const bool held = vehicle && vehicle->frozen();
    if (over) return false;

    engine::Object* root = placement() ? &placement()->object() : nullptr;
    if (!root) return false;
    learnMarkers(*root, truck);
    // The first marker along the route that the mission still waits for, whether the truck is short
    // of it or has driven past it: a pick-up missed is still where the player must go. Two lanes'
    // markers side by side count as one: the nearer.
    const Marker* first = nullptr;
    float firstDistance = 0.0f;
    for (const Marker& m : markers_) {
        if (!m.live || doneWith(m)) continue;
        constexpr float kSameSpot = 2.0f;
        const float distance = glm::distance(ground(m.at), at);
        if (!first || m.along < first->along - kSameSpot ||
            (std::abs(m.along - first->along) <= kSameSpot && distance < firstDistance)) {
            first = &m;
            firstDistance = distance;
        }
    }
    std::optional<Target> next;
    if (first) next = targetOf(*first, at);
    // Held by the mission: the player waits at the marker the truck was driving to,
    // which its script has already switched off; held at the finish, the level is done.
    // The marker it is held at is the one it has just used, which need not be the one it was sent to
    // (a barrier reached with the pick-up missed); an opening that holds it has used none.
    if (held && !wasHeld_) {
        const bool usedNow = lastUsed_ && world().time().frameCount() - lastUsedFrame_ <= 1;
        heldAt_ = usedNow ? std::optional<Target>(targetOf(markers_[*lastUsed_], at)) : lastTarget_;
    }
    wasHeld_ = held;
    if (!held) {
        heldAt_.reset();
        lastTarget_ = next;
    }
    // Held before it was ever sent anywhere (an opening that freezes the truck): the first objective.
    const bool waiting = held && heldAt_.has_value();
    const std::optional<Target>& target = waiting ? heldAt_ : next;
    if (!target) return false;
    if (waiting && target->words.role == MarkerRole::Finish) return false;

    // Written over last frame's in place: its strings and the route keep their room.
    driving::PlayObjective& objective = s.objective ? *s.objective : s.objective.emplace();
    objective.marker = target->marker;
    objective.tag.assign(target->tag);
    objective.at = target->at;
    objective.waiting = waiting;
    objective.text.assign(waiting ? target->words.wait : target->words.go);
    if (!route_.empty()) {
        // Back along the route to a marker the truck has driven past.
        route_.between(here.along, target->along, s.routeAhead);
        if (target->along < here.along) std::reverse(s.routeAhead.begin(), s.routeAhead.end());
        s.routeAhead.front() = at;
        s.routeAhead.push_back(ground(objective.at));
    } else {
        s.routeAhead.assign({at, ground(objective.at)});
    }

    // Driving away from the objective, for a while: the way left to it (along the
    // route, and off the route to it) growing. A new objective starts the count afresh.
    const double dt = world().time().deltaTime();
    const float remaining =
        route_.empty() ? target->distance : std::abs(target->along - here.along) + here.off;
    if (dt > 0.0 && !held && lastRemaining_ && lastRemainingTag_ == target->tag) {
        const float growing = static_cast<float>((remaining - *lastRemaining_) / dt);
        if (growing > kTowardSpeed) {
            awaySeconds_ += dt;
        } else if (growing < -kTowardSpeed) {
            awaySeconds_ = 0.0;
        }
        if (awaySeconds_ >= kWrongWaySeconds) wrongWay_ = true;
        if (awaySeconds_ == 0.0) wrongWay_ = false;
    }
    lastRemaining_ = remaining;
    lastRemainingTag_ = target->tag;
    s.wrongWay = wrongWay_;
    return true;
}

void PlayStateBoard::present(const driving::PlayState& s, bool over, bool paused) {
    // Under the pause panel the readouts, RESET and the card would stick out beside its box, cut.
    const bool driving = s.readoutsShown;
    for (const auto& r : readouts) show(r, driving);
    write(objectiveText, s.objective && driving ? std::string_view(s.objective->text) : std::string_view());
    write(wrongWayText, driving && s.wrongWay ? engine::messages::kWrongWay : "");

    GameManager* controller = runState(world())._INSTANCE.tryGet();
    if (!controller) return;
    // The opening is over once the player may drive with the driving camera as the view.
    if (!skipHidden_ && s.mayDrive && !s.cutScene && s.truck.live()) {
        skipHidden_ = true;
        show(controller->skipbtn, false);
    }
    const engine::Object* truck = s.truck.tryGet();
    const auto* vehicle = truck ? truck->getComponent<driving::VehicleController>() : nullptr;
    if (vehicle && s.mayDrive && std::abs(vehicle->forwardSpeed()) > kMovedSpeed) moved_ = true;
    // A card that names markers by colour has a twin naming them by their signs, for the colour-blind cues.
    if (controller->SKIPP_BTN.contains(controller->LEVELSNO)) {
        if (engine::Object* card = controller->SKIPP_BTN[controller->LEVELSNO].tryGet()) {
            engine::Object* byColour = card->child("Text");
            engine::Object* bySign = card->child("CueText");
            const auto* settings = world().services().find<platform::Settings>();
            const bool cues = settings && settings->colourBlindCues();
            if (byColour && bySign && bySign->activeSelf() != cues) {
                bySign->setActive(cues);
                byColour->setActive(!cues);
            }
        }
    }
    if (controller->SKIPP_BTN.contains(controller->LEVELSNO)) {
        if (engine::Object* card = controller->SKIPP_BTN[controller->LEVELSNO].tryGet()) {
            if (auto* rect = card->getComponent<engine::UIRect>()) {
                if (cardPlaced_ != rect) {
                    cardPlaced_ = rect;
                    cardAnchor_ = rect->anchor;
                    cardOffset_ = rect->offset;
                }
                rect->anchor = s.cutScene ? cutSceneCardAnchor : cardAnchor_;
                rect->offset = s.cutScene ? cutSceneCardOffset : cardOffset_;
            }
        }
    }
    // The card gives way to the objective line once the truck is off, and never stays over an end panel.
    if ((moved_ || over) && controller->SKIPP_BTN.contains(controller->LEVELSNO))
        show(controller->SKIPP_BTN[controller->LEVELSNO], false);
    // Paused, a card not yet read steps aside and comes back with the game.
    if (controller->SKIPP_BTN.contains(controller->LEVELSNO)) {
        if (engine::Object* card = controller->SKIPP_BTN[controller->LEVELSNO].tryGet()) {
            if (paused && card->activeSelf()) {
                card->setActive(false);
                cardPaused_ = true;
            } else if (!paused && cardPaused_) {
                cardPaused_ = false;
                if (!moved_ && !over) card->setActive(true);
            }
        }
    }
}

void PlayStateBoard::placeChevrons(engine::Object& levelRoot) {
    // Painted on the road before each bend of the route and each junction on it, pointing the way on:
    // two arrowheads a driver sees coming in the chase view, and the map shows too.
    constexpr float kBendDegrees = 25.0f, kArmLength = 4.5f, kArmWidth = 1.0f, kArmSpread = 35.0f;
    const auto& points = route_.points();
    engine::Object* group = nullptr;
    const auto yawOf = [](glm::vec2 v) { return std::atan2(v.x, v.y); };
    const auto turned = [](glm::vec2 v, float degrees) {
        const float a = glm::radians(degrees);
        return glm::vec2(v.x * std::cos(a) + v.y * std::sin(a), -v.x * std::sin(a) + v.y * std::cos(a));
    };
    // Two arrowheads on the road leading to `at` along the route, pointing `way`.
    const auto paint = [&](glm::vec2 at, glm::vec2 toward, glm::vec2 way, float room, std::string_view name,
                           int& made) {
        if (!group) group = &levelRoot.createChild("RouteChevrons");
        for (const float before : {5.0f, 11.0f}) {
            if (before + kArmLength > room) break;
            const glm::vec2 tip = at - toward * before;
            for (const float side : {-kArmSpread, kArmSpread}) {
                const glm::vec2 arm = turned(-way, side);
                engine::Object& o = group->createChild(fmt::format("{}{}", name, made++));
                const glm::vec2 centre = tip + arm * (kArmLength * 0.5f);
                o.transform().setPosition({centre.x, 0.0f, centre.y});
                o.transform().setRotation(glm::angleAxis(yawOf(arm), glm::vec3(0.0f, 1.0f, 0.0f)));
                auto& shape = o.addComponent<engine::Shape>();
                shape.size = {kArmWidth, 1.0f, kArmLength};
                shape.colour = {1.0f, 0.88f, 0.25f, 1.0f};
                shape.layer = 2;
            }
        }
    };
    int bendArms = 0, junctionArms = 0;
    std::vector<float> bends;  // along the route
    float along = 0.0f;
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        const glm::vec2 in = points[i] - points[i - 1], out = points[i + 1] - points[i];
        along += glm::length(in);
        if (glm::length(in) < 1e-3f || glm::length(out) < 1e-3f) continue;
        const glm::vec2 d = glm::normalize(out);
        const float bend = glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(in), d), -1.0f, 1.0f)));
        if (bend < kBendDegrees) continue;
        bends.push_back(along);
        paint(points[i], glm::normalize(in), d, glm::length(in), "Chevron", bendArms);
    }
    for (const float at : junctionsOn(levelRoot)) {
        // A junction at a bend has the bend's arrows.
        constexpr float kNearBend = 20.0f;
        if (std::any_of(bends.begin(), bends.end(), [&](float b) { return std::abs(b - at) < kNearBend; }))
            continue;
        const glm::vec2 way = route_.directionAt(at);
        paint(route_.pointAt(at), way, way, at, "JunctionChevron", junctionArms);
    }
}

std::vector<float> PlayStateBoard::junctionsOn(engine::Object& levelRoot) const {
    // A road that touches the route and leads away from it, beside the route rather than beyond
    // either of its ends, branches off it: where it meets the route, along the route.
    constexpr float kTouches = 8.0f, kLeadsAway = 20.0f, kPastTheEnds = 5.0f, kSample = 2.0f;
    std::vector<float> found;
    if (route_.empty()) return found;
    eachActive(levelRoot, [&](engine::Object& o) {
        const auto* patch = o.getComponent<driving::SurfacePatch>();
        if (!patch || patch->surface != "road" || patch->center != glm::vec3(0.0f)) return;
        const glm::vec3 scale = o.transform().localScale;
        // A road's patch reaches half its width beyond each of its ends, so that pieces join.
        const float half = 0.5f * std::max(0.0f, patch->size.z * scale.z - patch->size.x * scale.x);
        const float yaw = engine::groundYaw(o.transform().rotation());
        const glm::vec2 axis(std::sin(yaw), std::cos(yaw));
        const glm::vec2 mid = ground(o.transform().position());
        std::optional<RouteLine::Place> meets;
        bool away = false;
        for (float t = -half; t <= half + 1e-3f; t += kSample) {
            const glm::vec2 p = mid + axis * t;
            const RouteLine::Place place = route_.nearest(p);
            if (!meets || place.off < meets->off) meets = place;
            if (place.off >= kLeadsAway && place.along > kPastTheEnds &&
                place.along < route_.length() - kPastTheEnds)
                away = true;
        }
        if (!meets || !away || meets->off > kTouches) return;
        if (meets->along <= kPastTheEnds || meets->along >= route_.length() - kPastTheEnds) return;
        found.push_back(meets->along);
    });
    std::sort(found.begin(), found.end());
    return found;
}

void PlayStateBoard::Assist(std::string word) {
    if (word == "RESET") {
        if (std::string refused = reset(); !refused.empty()) world().log().info("Reset refused: " + refused);
    }
}

std::string PlayStateBoard::reset() {
    const driving::PlayState* s = state();
    if (!s || !s->live) return "no level is being played";
    const engine::Object* truck = s->truck.tryGet();
    if (!truck) return "no truck is on the road";
    if (resetClock_ >= 0.0) return "a reset is under way";
    if (shownNow(winPanel) || shownNow(failPanel)) return "the level is over";
    const auto* vehicle = truck->getComponent<driving::VehicleController>();
    if (vehicle && vehicle->frozen()) return "the mission holds the truck";
    if (s->cutScene || !s->mayDrive) return "a cut scene is playing";
    if (route_.empty()) return "the level has no route";
    resetClock_ = 0.0;
    resetMoved_ = false;
    world().log().info("Reset");
    return {};
}

void PlayStateBoard::stepReset(driving::PlayState& s) {
    engine::UIRect* f = fade.tryGet();
    if (resetClock_ < 0.0) {
        if (f) f->colour.a = 0.0f;
        return;
    }
    resetClock_ += world().time().deltaTime();
    if (!resetMoved_ && resetClock_ >= kResetFadeSeconds) {
        resetMoved_ = true;
        engine::Object* truck = s.truck.tryGet();
        const auto* vehicle = truck ? truck->getComponent<driving::VehicleController>() : nullptr;
        // A mission that took the truck during the fade keeps it where it is.
        if (truck && !(vehicle && vehicle->frozen()) && !s.cutScene) putBack(*truck);
    }
    const double t = resetClock_ < kResetFadeSeconds ? resetClock_ : 2.0 * kResetFadeSeconds - resetClock_;
    if (f) f->colour.a = static_cast<float>(std::clamp(t / kResetFadeSeconds, 0.0, 1.0));
    if (resetClock_ >= 2.0 * kResetFadeSeconds) {
        resetClock_ = -1.0;
        if (f) f->colour.a = 0.0f;
    }
}

void PlayStateBoard::putBack(engine::Object& truck) {
    // The last marker passed that the mission is done with, or the start: the route there runs along
    // the road's centre, which the level keeps clear of props. Never beyond the objective, so a truck
    // that drove past a marker the mission still needs is put back on the road short of it.
    const float upTo = lastTarget_ ? std::min(progress_, lastTarget_->along) : progress_;
    float passed = 0.0f;
    for (const Marker& m : markers_) {
        if (m.used && m.along <= upTo) passed = std::max(passed, m.along);
    }
    std::vector<std::pair<glm::vec2, float>> triggers;  // every active trigger: a spot must touch none
    if (TruckPlacement* place = placement()) {
        eachActive(place->object(), [&](engine::Object& o) {
            const engine::Collider* trigger = triggerOf(o);
            if (!trigger || rides(o, truck)) return;
            triggers.emplace_back(ground(o.transform().position()), reachOf(o, *trigger));
        });
    }
    const auto clear = [&](glm::vec2 p) {
        return std::none_of(triggers.begin(), triggers.end(), [&](const auto& t) {
            return glm::distance(p, t.first) < t.second + kTruckRadius;
        });
    };
    // Past the marker rather than in it, so no script hears of it again; never beyond where the truck had
    // come.
    float along = passed;
    constexpr float kStep = 1.0f;
    while (along < upTo && !clear(route_.pointAt(along))) along += kStep;
    if (!clear(route_.pointAt(along))) {
        along = passed;
        while (along > 0.0f && !clear(route_.pointAt(along))) along -= kStep;
        along = std::max(along, 0.0f);
    }
    const glm::vec2 spot = route_.pointAt(along);
    const glm::vec2 heading = route_.directionAt(along);
    auto* body = truck.getComponent<engine::PhysicsBody>();
    const glm::vec3 from = truck.transform().position();
    if (body) {
        body->setLinearVelocity(glm::vec3(0.0f));
        body->setAngularVelocity(0.0f);
        body->setYaw(std::atan2(heading.x, heading.y));
        body->setPosition({spot.x, from.y, spot.y});
    } else {
        truck.transform().setPosition({spot.x, from.y, spot.y});
    }
    lastRemaining_.reset();
    awaySeconds_ = 0.0;
    wrongWay_ = false;
}

}  // namespace convoy::game
