#include "checks/scene_expectations.hpp"

#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "checks/level_marker_check.hpp"
#include "checks/scene_inspection.hpp"
#include "checks/solid_marker_check.hpp"
#include "engine/animator.hpp"
#include "engine/component_registry.hpp"
#include "engine/scene_checks.hpp"
#include "engine/scene_loader.hpp"
#include "engine/ui.hpp"
#include "game/flow/menu_manager.hpp"
#include "game/missions/animator_flag.hpp"

namespace convoy::checks {

namespace {

using engine::Component;
using engine::FieldKind;
using engine::Object;
using engine::SceneReport;

// --- Wired fields ----------------------------------------------------------------------
// For each script, the reference fields its code may leave unwired: the ones no code
// reads, and the ones code fills in itself. Every other reference field is used and
// must be wired; a list must hold at least one entry and every entry must be wired.
struct Wiring {
    // Compared with Component::typeName(), so case counts: "L6" and "l7" are distinct spellings
    // that must stay as they are.
    std::string_view type;
    // Views of string literals, which live as long as the program. An empty list means that no
    // reference field of the script is excused.
    std::vector<std::string_view> mayBeUnwired;
};

// A script type without a row is skipped altogether by checkWiredFields, so a new script gets no
// wiring check until it is added here. A new reference field on a listed script is required at
// once, unless its row excuses it.
const std::vector<Wiring>& wiringNeeds() {
    static const std::vector<Wiring> needs = {
        {"GameManager",
         {"helicam", "MyText", "StartText", "failedclip", "horn", "levelscutscene", "gas", "brak", "lft",
          "rt"}},
        {"MenuManager", {"Cash"}},
        {"TRUCK_CONTROLER", {}},
        {"levelOne", {}},
        {"leveltwopresionor", {}},
        {"TANKERSUPLY", {}},
        {"l5", {}},
        {"L6", {}},
        {"l7", {}},
        {"boatlvlv", {}},
        {"doorrod", {}},
        {"ffr", {}},
        {"CheckPointCollect", {}},
        {"MovingPath", {}},
        {"walkingpath", {"path_objs"}},  // collected from its children when empty
        {"timd", {}},
        {"TruckPlacement", {"truck", "follower", "drivingCamera"}},  // truck unwired: the garage's choice
        {"FollowTarget", {"target"}},                                // the placement aims it
        {"DrivingCamera", {"target"}},                               // likewise
        {"AdsManager", {}},
    };
    return needs;
}

// Plain values such as numbers and strings have no wired state, so only these four kinds are
// examined. A new reference kind must be added here and also get a branch in checkWiredFields,
// whose last branch takes whatever is left to be a list.
bool isReference(FieldKind kind) {
    return kind == FieldKind::ObjectRef || kind == FieldKind::ComponentRef ||
           kind == FieldKind::ObjectRefList || kind == FieldKind::ComponentRefList;
}

// Goes from each component to its row in wiringNeeds, then through the fields its type information
// lists. Problems are gathered, not thrown, so one run shows all the unwired fields of a scene.
void checkWiredFields(SceneReport& report) {
    report.scene().forEachObject([&](Object& object) {
        for (const auto& owned : object.components()) {
            Component& c = *owned;
            const auto need = std::find_if(wiringNeeds().begin(), wiringNeeds().end(),
                                           [&](const Wiring& w) { return w.type == c.typeName(); });
            // Without type information there are no fields to go through, so such a component is
            // passed over even if it has a row.
            if (need == wiringNeeds().end() || !c.typeInfo()) continue;
            for (const engine::FieldInfo& f : c.typeInfo()->fields) {
                if (!isReference(f.kind)) continue;
                if (std::find(need->mayBeUnwired.begin(), need->mayBeUnwired.end(), f.name) !=
                    need->mayBeUnwired.end())
                    continue;
                // An untyped pointer to the field inside this component. What it may be cast to
                // depends on f.kind alone, so each branch below must test the kind before it
                // casts.
                void* member = f.address(c);
                const auto where = fmt::format("{} on \"{}\"", c.typeName(), object.path());
                if (f.kind == FieldKind::ObjectRef) {
                    if (!static_cast<engine::Ref<Object>*>(member)->wired())
                        report.problem(&c, fmt::format("{}: field '{}' is not wired; the script uses it",
                                                       where, f.name));
                } else if (f.kind == FieldKind::ComponentRef) {
                    // The field may refer to any component class, which is not known here, so it
                    // is read through the FieldInfo rather than by a cast. A single reference is
                    // read as entry 0, the same call the list branch makes with a running index.
                    if (!f.readComponent(member, 0))
                        report.problem(&c, fmt::format("{}: field '{}' is not wired; the script uses it",
                                                       where, f.name));
                } else {
                    const std::size_t n = f.listSize(member);
                    // An empty list is reported here and gives the loop below nothing to do. A
                    // list of three with its middle entry unwired passes this test and is reported
                    // once, as entry 1.
                    if (n == 0)
                        report.problem(
                            &c, fmt::format("{}: list '{}' is empty; the script uses it", where, f.name));
                    for (std::size_t i = 0; i < n; ++i) {
                        // Object lists have one known type and are cast directly; component lists
                        // go through readComponent for the same reason as single ones.
                        const bool wired = f.kind == FieldKind::ObjectRefList
                                               ? (*static_cast<engine::RefArray<Object>*>(
                                                     member))[static_cast<std::ptrdiff_t>(i)]
                                                     .wired()
                                               : f.readComponent(member, i) != nullptr;
                        if (!wired)
                            report.problem(
                                &c, fmt::format("{}: entry {} of '{}' is not wired", where, i, f.name));
                    }
                }
            }
        }
    });
}

// --- Animator flags ------------------------------------------------------------------------
struct FlagUse {
    // One row per pair of script field and flag. A script that sets flags on several objects has
    // several rows, and checkAnimatorFlags tries them all for each component.
    std::string_view type;
    std::string_view field;
    std::string_view flag;
};

const std::vector<FlagUse>& flagUses() {
    static const std::vector<FlagUse> uses = {
        {"TRUCK_CONTROLER", "policerods", game::kPoliceRodFlag},
        {"TRUCK_CONTROLER", "policerods2", game::kRod2Flag},
        {"TRUCK_CONTROLER", "policerods3", game::kRod3Flag},
        {"levelOne", "policerods", game::kPoliceRodFlag},
        {"levelOne", "policerods2", game::kRod2Flag},
        {"levelOne", "policerods3", game::kRod3Flag},
        {"leveltwopresionor", "polrod1", game::kRod3Flag},
        {"leveltwopresionor", "polrod2", game::kRod3Flag},
        {"TANKERSUPLY", "policerods", game::kPoliceRodFlag},
        {"TANKERSUPLY", "policerods2", game::kPoliceRodFlag},
        {"TANKERSUPLY", "pipe", "pipe"},
        {"l5", "policerods5", game::kRod3Flag},
        {"l5", "policerods52", game::kRod3Flag},
        {"L6", "policerods6", game::kRod3Flag},
        {"L6", "policerods62", game::kRod3Flag},
        {"l7", "policerods6", game::kRod3Flag},
        {"l7", "policerods62", game::kRod3Flag},
        {"l7", "heli", "heli"},
        {"doorrod", "policerods", game::kPoliceRodFlag},
        {"ffr", "policerods4", game::kRod3Flag},
    };
    return uses;
}

// Follows the field to the object it points at and looks there, not on the script's own object,
// for an Animator whose parameter list holds the flag. For example, the "pipe" field of a
// TANKERSUPLY must lead to an object whose Animator lists "pipe".
void checkAnimatorFlags(SceneReport& report) {
    report.scene().forEachObject([&](Object& object) {
        for (const auto& owned : object.components()) {
            Component& c = *owned;
            for (const FlagUse& use : flagUses()) {
                if (use.type != c.typeName()) continue;
                Object* target = inspect::objectRef(c, use.field);
                if (!target) continue;  // the wiring check reports it
                // The lookup covers the target object itself, so the report names the target's
                // path as well as the script's: the two are often different objects.
                const auto* animator = target->getComponent<engine::Animator>();
                const auto where = fmt::format("{} on \"{}\"", c.typeName(), object.path());
                if (!animator) {
                    report.problem(
                        &c, fmt::format("{}: '{}' is \"{}\", which has no Animator to set \"{}\" on", where,
                                        use.field, target->path(), use.flag));
                } else if (std::find(animator->parameters.begin(), animator->parameters.end(), use.flag) ==
                           animator->parameters.end()) {
                    report.problem(&c, fmt::format("{}: the Animator of '{}' (\"{}\") does not define \"{}\"",
                                                   where, use.field, target->path(), use.flag));
                }
            }
        }
    });
}

// --- Level lists, level buttons and the garage across the menu and gameplay scenes -------
struct SharedNotes {
    // Names and counts are copied out rather than kept as pointers, so the notes do not depend on
    // the first scene still being loaded when the second is checked.
    struct Seen {
        std::string file;
        std::vector<std::string> trucks;  // names, in order
        std::size_t levels = 0;           // menu: level buttons; gameplay: shortest per-level list
    };
    // Empty until a scene with a MenuManager has been checked; gameplay likewise waits for one
    // with a GameManager. A later scene of the same kind replaces the earlier notes.
    std::optional<Seen> menu;
    std::optional<Seen> gameplay;
};

std::vector<std::string> namesOf(const std::vector<Object*>& objects) {
    std::vector<std::string> out;
    for (const Object* o : objects) out.push_back(o ? o->name() : std::string("(unwired)"));
    return out;
}

// Compares what the two scenes say, from the one checked second.
void compareScenes(SceneReport& report, const SharedNotes& notes, const void* at) {
    if (!notes.menu || !notes.gameplay) return;
    const auto& menu = *notes.menu;
    const auto& play = *notes.gameplay;
    const std::size_t n = static_cast<std::size_t>(game::MenuManager::kGarageTrucks);
    auto firstThree = [&](const std::vector<std::string>& v) {
        return std::vector<std::string>(v.begin(),
                                        v.begin() + static_cast<std::ptrdiff_t>(std::min(n, v.size())));
    };
    if (firstThree(menu.trucks) != firstThree(play.trucks)) {
        report.problem(at,
                       fmt::format("the garage trucks of {} ({}) and the gameplay trucks of {} ({}) differ; "
                                   "the truck index saved in the garage picks the gameplay truck",
                                   menu.file, fmt::join(firstThree(menu.trucks), ", "), play.file,
                                   fmt::join(firstThree(play.trucks), ", ")));
    }
    if (play.levels < menu.levels) {
        report.problem(
            at, fmt::format("{} has {} level buttons but the gameplay controller of {} has entries for only "
                            "{} levels in LEVELS, LEVEL_INSTRUCTION or SKIPP_BTN",
                            menu.file, menu.levels, play.file, play.levels));
    }
}

// Accepts a name that is a whole non-negative decimal number and nothing else. "7" gives 7; "7a"
// stops before its end, "-1" is below zero, and an empty or overflowing name sets the error, so
// all of these give nullopt.
std::optional<int> parseLevelName(std::string_view name) {
    int value = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), value);
    if (error != std::errc() || end != name.data() + name.size() || value < 0) return std::nullopt;
    return value;
}

void checkMenu(SceneReport& report, SharedNotes& notes) {
    const auto managers = inspect::components(report.scene(), "MenuManager");
    if (managers.empty()) return;
    Component& menu = *managers.front();
    const std::size_t need = static_cast<std::size_t>(game::MenuManager::kGarageTrucks);
    for (const char* list : {"ARMY_TRUCKS", "CARPRICE", "CARPRICENO"}) {
        if (inspect::listSize(menu, list) < need) {
            report.problem(&menu, fmt::format("MenuManager: the garage browses {} trucks but '{}' holds {}",
                                              need, list, inspect::listSize(menu, list)));
        }
    }

    // Level buttons: named 0, 1, 2, ... each once, each starting the level its name says.
    std::vector<int> seen;
    for (Component* unlock : inspect::components(report.scene(), "LevelUnlock1")) {
        const Object& o = unlock->object();
        const auto index = parseLevelName(o.name());
        if (!index) {
            report.problem(unlock,
                           fmt::format("level button \"{}\": its name is not a level index", o.path()));
            continue;
        }
        seen.push_back(*index);
        const auto* button = o.getComponent<engine::Button>();
        if (!button) {
            report.problem(unlock,
                           fmt::format("level button \"{}\" has no Button to make pressable", o.path()));
            continue;
        }
        bool starts = false;
        for (const auto& command : button->onClick) {
            const auto* arg = std::get_if<std::int32_t>(&command.argument);
            if (command.operation == "LEVELSFUNCTION" && arg && *arg == *index) starts = true;
        }
        if (!starts) {
            report.problem(
                unlock,
                fmt::format("level button \"{}\" does not start level {} (no LEVELSFUNCTION {} command)",
                            o.path(), *index, *index));
        }
    }
    std::sort(seen.begin(), seen.end());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        if (seen[i] != static_cast<int>(i)) {
            report.problem(&menu, fmt::format("the level buttons are not named 0 to {} each once (found {})",
                                              seen.size() - 1, fmt::join(seen, ", ")));
            break;
        }
    }

    notes.menu = SharedNotes::Seen{report.scene().file, namesOf(inspect::objectRefs(menu, "ARMY_TRUCKS")),
                                   seen.size()};
    compareScenes(report, notes, &menu);
}

void checkGameplay(SceneReport& report, SharedNotes& notes) {
    const auto controllers = inspect::components(report.scene(), "GameManager");
    if (controllers.empty()) return;
    Component& game = *controllers.front();
    std::size_t levels = inspect::listSize(game, "LEVELS");
    for (const char* list : {"LEVEL_INSTRUCTION", "SKIPP_BTN"}) {
        const std::size_t n = inspect::listSize(game, list);
        if (n != inspect::listSize(game, "LEVELS")) {
            report.problem(&game,
                           fmt::format("GameManager: '{}' holds {} entries but LEVELS holds {}; every level "
                                       "needs one of each",
                                       list, n, inspect::listSize(game, "LEVELS")));
        }
        levels = std::min(levels, n);
    }
    const std::size_t trucks = inspect::listSize(game, "ARMYTRUCKS");
    if (trucks < static_cast<std::size_t>(game::MenuManager::kGarageTrucks)) {
        report.problem(&game,
                       fmt::format("GameManager: ARMYTRUCKS holds {} trucks; the garage can choose any of {}",
                                   trucks, game::MenuManager::kGarageTrucks));
    }
    notes.gameplay =
        SharedNotes::Seen{report.scene().file, namesOf(inspect::objectRefs(game, "ARMYTRUCKS")), levels};
    compareScenes(report, notes, &game);
}

// --- Driving camera -----------------------------------------------------------------------
// The camera's first frame needs its target. When the scene leaves it to a level's
// placement, both first frames come in the same frame, in scene order.
void checkDrivingCameraOrder(SceneReport& report) {
    // Positions are looked up by object, so the order of two components on different objects can
    // be compared directly.
    const auto order = inspect::sceneOrder(report.scene());
    for (Component* placement : inspect::components(report.scene(), "TruckPlacement")) {
        const engine::FieldInfo* f = inspect::field(*placement, "drivingCamera");
        if (!f) continue;
        Component* camera = f->readComponent(f->address(*placement), 0);
        // An unwired camera is allowed, as wiringNeeds excuses it, and a camera with a target of
        // its own does not depend on the placement, so neither is a problem.
        if (!camera || inspect::objectRef(*camera, "target")) continue;
        // A smaller position runs its first frame earlier. A camera at 4 and its placement at 9 is
        // reported; a camera at 12 is not.
        if (order.at(&camera->object()) < order.at(&placement->object())) {
            report.problem(camera,
                           fmt::format("DrivingCamera on \"{}\" has no target and comes before \"{}\", whose "
                                       "placement gives it one: its first frame would find none",
                                       camera->object().path(), placement->object().path()));
        }
    }
}

}  // namespace

void registerGameSceneChecks(engine::SceneChecks& checks) {
    auto notes = std::make_shared<SharedNotes>();
    checks.add("wired fields", checkWiredFields);
    checks.add("animator flags", checkAnimatorFlags);
    checks.add("level markers", checkLevelMarkers);
    checks.add("solid markers", checkSolidMarkers);
    checks.add("menu and gameplay", [notes](SceneReport& report) {
        checkMenu(report, *notes);
        checkGameplay(report, *notes);
    });
    checks.add("driving camera", checkDrivingCameraOrder);
}

}  // namespace convoy::checks
