#include "scenario/scene_paths.hpp"

#include <fmt/format.h>
#include <charconv>
#include <vector>

#include "engine/component_registry.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"

namespace convoy::scenario {

using engine::Component;
using engine::FieldKind;
using engine::Object;

// ASCII letters, digits and underscores only. A leading digit passes, an empty text does not.
bool isIdentifier(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

// Splits at the first dot, so "A.b.c" gives the field "b.c", which fails the identifier check.
// type and field may be filled in even when problem is set, so test problem first.
ScenePath parseTypeMember(std::string_view text) {
    ScenePath path;
    path.kind = ScenePath::Kind::TypeField;
    const auto dot = text.find('.');
    if (dot == std::string_view::npos) {
        path.problem = fmt::format("expected TYPE.NAME, got '{}'", text);
        return path;
    }
    path.type = std::string(text.substr(0, dot));
    path.field = std::string(text.substr(dot + 1));
    if (!isIdentifier(path.type)) {
        path.problem = fmt::format("'{}' is not a component type name", path.type);
    } else if (!isIdentifier(path.field)) {
        path.problem = fmt::format("'{}' is not a field or operation name", path.field);
    }
    return path;
}

ScenePath parseScenePath(std::string_view text) {
    ScenePath path;
    if (text.empty()) {
        path.problem = "empty path";
        return path;
    }
    // The first character settles the kind. For '/' and '@' paths only the kind is stored, and the
    // resolver takes the name from the original text again.
    if (text.front() == '/') {
        path.kind = ScenePath::Kind::Root;
        if (text.size() == 1 || text.back() == '/' || text.find("//") != std::string_view::npos) {
            path.problem = fmt::format("'{}' is not an object path (/A/B/C)", text);
        }
        return path;
    }
    if (text.front() == '@') {
        path.kind = ScenePath::Kind::Named;
        if (text.size() == 1) path.problem = "'@' needs an object name";
        return path;
    }
    const auto dot = text.find('.');
    if (dot == std::string_view::npos) {
        path.kind = ScenePath::Kind::Type;
        path.type = std::string(text);
        if (!isIdentifier(text)) {
            path.problem =
                fmt::format("'{}' is not a path (TYPE, TYPE.FIELD, TYPE.FIELD[N], /A/B/C or @NAME)", text);
        }
        return path;
    }
    std::string_view member = text.substr(dot + 1);
    if (const auto open = member.find('['); open != std::string_view::npos) {
        // For "Foo.items[3]" the dot is at 3 and the bracket at 5 within "items[3]", so digits is
        // "3]" and number is "3". The first 3 + 1 + 5 = 9 characters, "Foo.items", then go through
        // parseTypeMember. Reading into an unsigned type refuses "[-1]", and the end check refuses
        // "[3][4]".
        const std::string_view digits = member.substr(open + 1, member.size() - open - 1);
        std::size_t n = 0;
        const bool closed = !digits.empty() && digits.back() == ']';
        const std::string_view number = closed ? digits.substr(0, digits.size() - 1) : digits;
        auto [p, ec] = std::from_chars(number.data(), number.data() + number.size(), n);
        if (!closed || number.empty() || ec != std::errc() || p != number.data() + number.size()) {
            ScenePath bad;
            bad.kind = ScenePath::Kind::TypeField;
            bad.problem =
                fmt::format("'{}': an entry is written FIELD[N] with N a whole number from 0", text);
            return bad;
        }
        path = parseTypeMember(text.substr(0, dot + 1 + open));
        path.index = n;
        return path;
    }
    return parseTypeMember(text);
}

namespace {

// An object waiting for its end-of-frame destroy, itself or through an ancestor.
bool goingAway(const Object& o) {
    for (const Object* at = &o; at; at = at->parent()) {
        if (at->destroyPending()) return true;
    }
    return false;
}

}  // namespace

namespace {
Resolved<Component> searchComponentByType(engine::World& world, std::string_view type);
}  // namespace

Resolved<Component> findComponentByType(engine::World& world, std::string_view type, TypeLookupCache* cache) {
    if (!cache) return searchComponentByType(world, type);
    const std::uint64_t version = world.structureVersion();
    if (cache->valid && cache->version == version && cache->type == type && !world.destroysPending())
        return cache->found;
    Resolved<Component> found = searchComponentByType(world, type);
    // An object going away at the end of the frame changes the answer without changing the tree.
    cache->valid = !world.destroysPending();
    cache->version = version;
    cache->type.assign(type);
    cache->found = found;
    return found;
}

namespace {

Resolved<Component> searchComponentByType(engine::World& world, std::string_view type) {
    std::vector<Component*> active;
    std::vector<Component*> all;
    world.forEachObject([&](Object& o) {
        if (goingAway(o)) return;
        for (const auto& c : o.components()) {
            if (c->typeName() != type) continue;
            all.push_back(c.get());
            if (o.activeInHierarchy()) active.push_back(c.get());
        }
    });
    const auto& pool = active.empty() ? all : active;
    if (pool.empty()) {
        Resolved<Component> none;
        none.problem = fmt::format("no component of type {} in the loaded scenes", type);
        none.absent = true;
        return none;
    }
    if (pool.size() > 1) {
        std::string where;
        for (const Component* c : pool) where += (where.empty() ? "" : ", ") + c->object().path();
        return {nullptr,
                fmt::format("{} is ambiguous: {} components of that type are {} ({})", type, pool.size(),
                            active.empty() ? "in the loaded scenes" : "on active objects", where),
                false};
    }
    return {pool.front(), {}, false};
}

}  // namespace

namespace {

Resolved<Object> absent(std::string problem) {
    return {nullptr, std::move(problem), true};
}
Resolved<Object> invalid(std::string problem) {
    return {nullptr, std::move(problem), false};
}

// Follows one reference field to its object; member must be the address of that field in a live
// component. The index has to fit the kind of field: a list needs one, a single reference must not
// have one. These mistakes are invalid, while an empty or dying reference is absent.
Resolved<Object> objectOf(const ScenePath& path, const engine::FieldInfo& field, void* member) {
    const std::string name = fmt::format("{}.{}", path.type, path.field);
    const bool isList = field.kind == FieldKind::ObjectRefList || field.kind == FieldKind::ComponentRefList;
    const bool isRef = field.kind == FieldKind::ObjectRef || field.kind == FieldKind::ComponentRef;
    if (!isList && !isRef) {
        return invalid(
            fmt::format("{} is {}, not a reference to an object", name, engine::fieldKindName(field.kind)));
    }
    if (isList && !path.index) return invalid(fmt::format("{} is a list: name an entry with [N]", name));
    if (isRef && path.index) return invalid(fmt::format("{} is not a list", name));
    if (isList) {
        const std::size_t size = field.listSize(member);
        // Checked before the entry is read below; a list of 2 takes [0] and [1].
        if (*path.index >= size) {
            return invalid(fmt::format("{} has no entry {} (it holds {})", name, *path.index, size));
        }
    }
    Object* target = nullptr;
    switch (field.kind) {
        case FieldKind::ObjectRef:
            target = static_cast<engine::Ref<Object>*>(member)->tryGet();
            break;
        case FieldKind::ObjectRefList:
            target =
                (*static_cast<engine::RefArray<Object>*>(member))[static_cast<std::ptrdiff_t>(*path.index)]
                    .tryGet();
            break;
        // Only component references get here, since the other kinds have returned or have a case
        // of their own. A single reference has no index and reads entry 0.
        default: {
            Component* c = field.readComponent(member, path.index.value_or(0));
            target = c ? &c->object() : nullptr;
            break;
        }
    }
    const std::string entry = path.index ? fmt::format("{}[{}]", name, *path.index) : name;
    if (!target || goingAway(*target))
        return absent(fmt::format("{} is not wired or its object is gone", entry));
    return {target, {}, false};
}

}  // namespace

Resolved<Object> resolveObjectPath(engine::World& world, std::string_view text, TypeLookupCache* cache) {
    const ScenePath path = parseScenePath(text);
    if (!path.problem.empty()) return invalid(path.problem);
    switch (path.kind) {
        case ScenePath::Kind::Root:
            if (Object* o = world.find(text)) return {o, {}, false};
            return absent(fmt::format("no object at {}", text));
        case ScenePath::Kind::Named: {
            const std::string_view name = text.substr(1);
            std::vector<Object*> found;
            world.forEachObject([&](Object& o) {
                if (o.name() == name && !goingAway(o)) found.push_back(&o);
            });
            if (found.empty()) return absent(fmt::format("no object named {}", name));
            if (found.size() > 1) {
                std::string where;
                for (const Object* o : found) where += (where.empty() ? "" : ", ") + o->path();
                return invalid(fmt::format("@{} is ambiguous: {} objects have that name ({})", name,
                                           found.size(), where));
            }
            return {found.front(), {}, false};
        }
        case ScenePath::Kind::Type:
        case ScenePath::Kind::TypeField:
            break;
    }
    auto component = findComponentByType(world, path.type, cache);
    if (!component) return {nullptr, component.problem, component.absent};
    if (path.kind == ScenePath::Kind::Type) return {&component.value->object(), {}, false};
    const engine::TypeInfo* info = component.value->typeInfo();
    const engine::FieldInfo* field = info ? info->field(path.field) : nullptr;
    if (!field) return invalid(fmt::format("{} has no field {}", path.type, path.field));
    return objectOf(path, *field, field->address(*component.value));
}

engine::Button* findPressableButton(engine::World& world, std::string_view word) {
    engine::Button* target = nullptr;
    world.forEachActiveObject([&](Object& o) {
        // The walk has no early exit here, so later objects are skipped once a target is set; that
        // makes the first match in walk order win.
        if (target || goingAway(o)) return;
        auto* button = o.getComponent<engine::Button>();
        if (!button || !button->pressable()) return;
        // The word may be the object's name or any string argument of the button's click commands.
        bool matches = o.name() == word;
        for (const auto& command : button->onClick) {
            if (const auto* s = std::get_if<std::string>(&command.argument); s && *s == word) matches = true;
        }
        if (matches) target = button;
    });
    return target;
}

// The reverse of findPressableButton: a word is good only if searching for it leads back to this
// same button. If two buttons are named "Play" and the second has the argument "level2", "Play"
// finds the first, so the second gets "level2". The result is empty when no word singles the
// button out, which includes a button that cannot be pressed now.
std::string pressWordFor(engine::World& world, const engine::Button& button) {
    std::vector<std::string> candidates = {button.object().name()};
    for (const auto& command : button.onClick) {
        if (const auto* s = std::get_if<std::string>(&command.argument)) candidates.push_back(*s);
    }
    for (const auto& word : candidates) {
        if (!word.empty() && findPressableButton(world, word) == &button) return word;
    }
    return {};
}

}  // namespace convoy::scenario
