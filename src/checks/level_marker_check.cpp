#include "checks/level_marker_check.hpp"

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "checks/scene_inspection.hpp"
#include "engine/collider.hpp"
#include "engine/component_registry.hpp"
#include "engine/scene_checks.hpp"
#include "engine/scene_loader.hpp"

namespace convoy::checks {

namespace {

using engine::Collider;
using engine::Component;
using engine::Object;

// The scripts that route markers by tag and switch off the other object after
// routing it: the registry holds each one's routing table.
const engine::TriggerRouting* routingOf(const Component& c) {
    const engine::TypeInfo* type = c.typeInfo();
    // Scripts that route without switching the other object off are left out, so each Listener
    // script is one that deactivates what it routes.
    if (!type || !type->triggerRouting || !type->triggerRouting->deactivatesOther) return nullptr;
    return &*type->triggerRouting;
}

void forEachBelow(Object& root, const std::function<void(Object&)>& visit) {
    visit(root);
    for (const auto& child : root.children()) forEachBelow(*child, visit);
}

// An object whose scripts route markers: they receive the events of its own colliders.
struct Listener {
    Object* object;
    std::vector<std::pair<Component*, const engine::TriggerRouting*>> scripts;
    // Layers of the object's own colliders. With none, meets() is false for every layer, and the
    // object's markers are reported as never met.
    std::vector<int> layers;

    bool meets(const engine::SceneFile& scene, int layer) const {
        return std::any_of(layers.begin(), layers.end(),
                           [&](int l) { return inspect::layersMeet(scene, l, layer); });
    }
    // A tag counts whether it is handled on entering or on leaving the trigger.
    bool routes(std::string_view tag) const {
        for (const auto& [c, r] : scripts) {
            if (std::find(r->enterTags.begin(), r->enterTags.end(), tag) != r->enterTags.end()) return true;
            if (std::find(r->exitTags.begin(), r->exitTags.end(), tag) != r->exitTags.end()) return true;
        }
        return false;
    }
    std::string describe() const {
        std::vector<std::string> names;
        for (const auto& [c, r] : scripts) names.emplace_back(c->typeName());
        return fmt::format("{} on \"{}\"", fmt::join(names, ", "), object->path());
    }
};

struct Trigger {
    Object* object;
    const Collider* collider;
};

// Only the first trigger collider found stands for the object, so its layer decides every later
// test on that marker.
const Collider* firstTrigger(const Object& o) {
    for (const Collider* c : inspect::collidersOn(o)) {
        if (c->trigger) return c;
    }
    return nullptr;
}

// The root's own flag and those above it are ignored, so a level that is itself switched off can
// still be asked which of its objects would be active once it is on.
bool activeWithin(const Object& o, const Object& root) {
    for (const Object* p = &o; p && p != &root; p = p->parent()) {
        if (!p->activeSelf()) return false;
    }
    return true;
}

class LevelCheck {
public:
    // Order matters here: the placement decides the trucks, and the trucks come first among the
    // listener candidates. A level without a placement is reported but still checked, using the
    // garage trucks.
    LevelCheck(engine::SceneReport& report, Object& root, const std::vector<Object*>& garageTrucks)
        : report_(report), scene_(report.scene()), root_(root) {
        Component* placement = nullptr;
        forEachBelow(root_, [&](Object& o) {
            if (!placement) placement = inspect::component(o, "TruckPlacement");
        });
        if (!placement) {
            report_.problem(&root_, fmt::format("level \"{}\" has no TruckPlacement: no truck is put in it",
                                                root_.path()));
        }
        // A truck set on the placement replaces the garage list entirely; the garage trucks count
        // only when it names none.
        if (Object* own = placement ? inspect::objectRef(*placement, "truck") : nullptr) {
            trucks_ = {own};
        } else {
            for (Object* t : garageTrucks) {
                if (t) trucks_.push_back(t);
            }
        }
        // The level's trucks, its follower rig and everything inside it, each once, in that order.
        std::vector<Object*> candidates(trucks_.begin(), trucks_.end());
        if (Object* rig = placement ? inspect::objectRef(*placement, "follower") : nullptr)
            candidates.push_back(rig);
        forEachBelow(root_, [&](Object& o) { candidates.push_back(&o); });
        // A truck or rig may also sit below the level root and so be listed twice. A second
        // Listener for it would repeat its problems.
        std::set<Object*> seen;
        for (Object* o : candidates) {
            if (seen.insert(o).second) addListener(*o);
        }
        forEachBelow(root_, [&](Object& o) {
            if (inspect::ridesOnBody(o)) return;  // a sensor or a rig, not a marker
            if (const Collider* c = firstTrigger(o)) triggers_.push_back({&o, c});
        });
    }

    void run() {
        std::vector<Trigger> checkpoints;
        for (const Trigger& t : triggers_) {
            // The first matching component decides the kind. A trigger with none of the three is
            // held to be a routed marker, so its tag must be known to some listener.
            if (inspect::component(*t.object, "CheckPointCollect")) {
                checkpoints.push_back(t);
                needsSensor(t, "Player", "checkpoint");
            } else if (inspect::component(*t.object, "FAILEDS")) {
                needsSensor(t, "failedinwater", "failure zone");
                notSwitchedOffByRouting(t, "failure zone", "it would show the fail panel once and be gone");
            } else if (inspect::component(*t.object, "doorrod")) {
                needsSensor(t, "Player", "gate");
                notSwitchedOffByRouting(t, "gate", "its rod would never close behind the truck");
            } else {
                routedMarker(t);
            }
        }
        completionMarkers();
        checkpointChain(checkpoints);
    }

private:
    void addListener(Object& o) {
        Listener l{&o, {}, {}};
        for (const auto& c : o.components()) {
            if (const engine::TriggerRouting* r = routingOf(*c)) l.scripts.emplace_back(c.get(), r);
        }
        if (l.scripts.empty()) return;
        for (const Collider* c : inspect::collidersOn(o)) l.layers.push_back(c->layer);
        listeners_.push_back(std::move(l));
    }

    std::string level() const { return fmt::format("\"{}\"", root_.path()); }

    // Two steps: some listener must route the tag, and at least one of those must also meet the
    // marker's layer. If tag "A" is routed by two listeners and one meets the layer, nothing is
    // reported.
    void routedMarker(const Trigger& t) {
        const std::string& tag = t.object->tag();
        std::vector<const Listener*> routers;
        for (const Listener& l : listeners_) {
            if (l.routes(tag)) routers.push_back(&l);
        }
        if (routers.empty()) {
            report_.problem(t.object,
                            fmt::format("marker \"{}\" is tagged \"{}\", which no mission script of level {} "
                                        "routes",
                                        t.object->path(), tag, level()));
            return;
        }
        const bool met = std::any_of(routers.begin(), routers.end(),
                                     [&](const Listener* l) { return l->meets(scene_, t.collider->layer); });
        if (!met) {
            std::vector<std::string> who;
            for (const Listener* l : routers) who.push_back(l->describe());
            report_.problem(t.object,
                            fmt::format("marker \"{}\" (\"{}\") is on layer {}, which the colliders of {} "
                                        "never meet",
                                        t.object->path(), tag, t.collider->layer, fmt::join(who, " and ")));
        }
    }

    // One fitting collider on any of the level's trucks is enough. The search covers everything
    // below the truck, since the tagged collider may sit on a child; with no trucks the loop is
    // skipped and the problem is reported.
    void needsSensor(const Trigger& t, std::string_view tag, std::string_view what) {
        for (Object* truck : trucks_) {
            for (const Collider* c : inspect::collidersBelow(*truck)) {
                if (c->object().tag() == tag && inspect::layersMeet(scene_, c->layer, t.collider->layer))
                    return;
            }
        }
        report_.problem(t.object,
                        fmt::format("{} \"{}\" on layer {} waits for a collider tagged \"{}\", but no "
                                    "truck of level {} has one that meets it",
                                    what, t.object->path(), t.collider->layer, tag, level()));
    }

    // Only layers are compared, not the marker's tag, and each listener that meets the marker adds
    // its own problem.
    void notSwitchedOffByRouting(const Trigger& t, std::string_view what, std::string_view consequence) {
        for (const Listener& l : listeners_) {
            if (!l.meets(scene_, t.collider->layer)) continue;
            report_.problem(t.object,
                            fmt::format("{} \"{}\" is met by {}, which switches off what it meets: {}", what,
                                        t.object->path(), l.describe(), consequence));
        }
    }

    // Works the other way round from routedMarker(): it starts at each script that names a
    // completion tag and looks for a trigger in this level with that tag on a layer the script's
    // object meets.
    void completionMarkers() {
        for (const Listener& l : listeners_) {
            for (const auto& [script, routing] : l.scripts) {
                if (routing->completionTag.empty()) continue;
                // Clang 14 cannot capture a structured binding: the lambda gets the tag itself.
                const auto& completionTag = routing->completionTag;
                const bool found = std::any_of(triggers_.begin(), triggers_.end(), [&](const Trigger& t) {
                    return t.object->tag() == completionTag && l.meets(scene_, t.collider->layer);
                });
                if (!found) {
                    report_.problem(
                        script,
                        fmt::format("{} on \"{}\" finishes at a marker tagged \"{}\", but level {} "
                                    "has none that it meets",
                                    script->typeName(), l.object->path(), routing->completionTag, level()));
                }
            }
        }
    }

    void checkpointChain(const std::vector<Trigger>& checkpoints) {
        // A level may have no checkpoints at all; without this return it would be reported for
        // starting with zero active ones.
        if (checkpoints.empty()) return;
        std::vector<Object*> first;
        for (const Trigger& t : checkpoints) {
            if (activeWithin(*t.object, root_)) first.push_back(t.object);
        }
        // With none or several active there is no single start to follow, so the walk below is
        // skipped.
        if (first.size() != 1) {
            report_.problem(&root_,
                            fmt::format("level {} starts with {} active checkpoints; a chain starts with one "
                                        "and brings up the next",
                                        level(), first.size()));
            return;
        }
        std::set<Object*> reached;
        // Stops at a missing link or at a checkpoint already seen, so a chain that loops back on
        // itself ends too. If A leads to B and B to A while C also exists, reached holds A and B,
        // and C is reported below.
        for (Object* at = first.front(); at && !reached.contains(at);) {
            reached.insert(at);
            Component* pay = inspect::component(*at, "CheckPointCollect");
            // An object without the checkpoint component ends the chain, though it has already
            // been added to reached.
            at = pay ? inspect::objectRef(*pay, "NextCheckPoint") : nullptr;
        }
        for (const Trigger& t : checkpoints) {
            if (!reached.contains(t.object)) {
                report_.problem(t.object,
                                fmt::format("checkpoint \"{}\" is never brought up: the chain from \"{}\" "
                                            "does not lead to it",
                                            t.object->path(), first.front()->path()));
            }
        }
    }

    engine::SceneReport& report_;
    const engine::SceneFile& scene_;
    // The references here and the raw pointers in the lists below own nothing, so a LevelCheck
    // must not outlive the report and its scene.
    Object& root_;
    std::vector<Object*> trucks_;
    std::vector<Listener> listeners_;
    std::vector<Trigger> triggers_;
};

}  // namespace

// Only the first controller found is used, and a scene without one is skipped silently. Empty
// entries in the level list are passed over, and each level gets its own LevelCheck, so no
// findings carry over between levels.
void checkLevelMarkers(engine::SceneReport& report) {
    const auto controllers = inspect::components(report.scene(), "GameManager");
    if (controllers.empty()) return;
    Component& game = *controllers.front();
    const std::vector<Object*> trucks = inspect::objectRefs(game, "ARMYTRUCKS");
    for (Object* root : inspect::objectRefs(game, "LEVELS")) {
        if (root) LevelCheck(report, *root, trucks).run();
    }
}

}  // namespace convoy::checks
