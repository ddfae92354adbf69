/*
 * Turns the names a scenario uses into pointers to live scene objects and components.
 * resolveObjectPath picks the form from the path's first character; a path starting with neither
 * '/' nor '@' is a type name, looked up by findComponentByType and then, if a field follows, read
 * through the engine's field information by objectOf. Failure is a null value with a message, and
 * callers test the result before using it. The pointers are plain ones that do not keep their
 * target alive.
 */
#include "app/scenario/scene_paths.hpp"

#include <charconv>
#include <fmt/format.h>
#include <vector>

#include "engine/component_registry.hpp"
#include "engine/world.hpp"

namespace convoy::app {

using engine::Component;
using engine::FieldKind;
using engine::Object;

// Components are counted, not objects, so two of the same type on one object are ambiguous as
// well. Objects waiting to be destroyed are left out.
Resolved<Component> findComponentByType(engine::World& world, std::string_view type) {
    std::vector<Component*> active;
    std::vector<Component*> all;
    world.forEachObject([&](Object& o) {
        if (o.destroyPending()) return;
        for (const auto& c : o.components()) {
            if (c->typeName() != type) continue;
            all.push_back(c.get());
            if (o.activeInHierarchy()) active.push_back(c.get());
        }
    });
    // `all` includes the active ones too. With one active and two inactive matches the active one
    // wins; with two inactive and none active the answer is ambiguous.
    const auto& pool = active.empty() ? all : active;
    if (pool.empty()) return {nullptr, fmt::format("no component of type {} in the loaded scenes", type)};
    if (pool.size() > 1) {
        return {nullptr, fmt::format("{} is ambiguous: {} components of that type are {}", type, pool.size(),
                                     active.empty() ? "in the loaded scenes" : "active")};
    }
    return {pool.front(), {}};
}

namespace {

// `problem` is written as the end of a sentence, which the caller starts with TYPE.FIELD, as in
// "GameManager.LEVELS has no entry 9 (it holds 5)". `member` must be the address of the very field
// that `field` describes, since the casts below rest on its kind.
Object* objectOf(const engine::FieldInfo& field, void* member, std::optional<long> index, std::string& problem) {
    const bool isList = field.kind == FieldKind::ObjectRefList || field.kind == FieldKind::ComponentRefList;
    if (isList) {
        const std::size_t size = field.listSize(member);
        if (!index) {
            problem = "is a list: name an entry with [N]";
            return nullptr;
        }
        // The sign is tested before the cast, as a negative index would become a huge unsigned
        // value. For a list of 5, entries 0 to 4 pass.
        if (*index < 0 || static_cast<std::size_t>(*index) >= size) {
            problem = fmt::format("has no entry {} (it holds {})", *index, size);
            return nullptr;
        }
    } else if (index) {
        problem = "is not a list";
        return nullptr;
    }
    Object* target = nullptr;
    switch (field.kind) {
        case FieldKind::ObjectRef:
            target = static_cast<engine::Ref<Object>*>(member)->tryGet();
            break;
        case FieldKind::ObjectRefList:
            target = (*static_cast<engine::RefArray<Object>*>(member))[*index].tryGet();
            break;
        case FieldKind::ComponentRef:
        case FieldKind::ComponentRefList: {
            // A single reference has no index, so entry 0 is passed for it. A component reference
            // resolves to the object that carries the component.
            Component* c = field.readComponent(member, static_cast<std::size_t>(index.value_or(0)));
            target = c ? &c->object() : nullptr;
            break;
        }
        default:
            problem = "is not a reference to an object";
            return nullptr;
    }
    if (!target) problem = index ? fmt::format("entry {} is not wired or its object is gone", *index)
                                 : std::string("is not wired or its object is gone");
    return target;
}

}  // namespace

Resolved<Object> resolveObjectPath(engine::World& world, std::string_view path) {
    if (path.empty()) return {nullptr, "empty path"};
    if (path.front() == '/') {
        if (Object* o = world.find(path)) return {o, {}};
        return {nullptr, fmt::format("no object at {}", path)};
    }
    if (path.front() == '@') {
        const std::string_view name = path.substr(1);
        std::vector<Object*> found;
        world.forEachObject([&](Object& o) {
            // Activity is not considered here, unlike in the lookup by type: an active and an
            // inactive object sharing a name make the path ambiguous.
            if (o.name() == name && !o.destroyPending()) found.push_back(&o);
        });
        if (found.empty()) return {nullptr, fmt::format("no object named {}", name)};
        if (found.size() > 1) return {nullptr, fmt::format("@{} is ambiguous: {} objects have that name", name, found.size())};
        return {found.front(), {}};
    }
    // Only the first dot splits the path. Without one, substr takes the whole path as the type.
    const auto dot = path.find('.');
    const std::string_view type = path.substr(0, dot);
    auto component = findComponentByType(world, type);
    if (!component) return {nullptr, component.problem};
    if (dot == std::string_view::npos) return {&component.value->object(), {}};

    std::string_view fieldName = path.substr(dot + 1);
    std::optional<long> index;
    if (auto open = fieldName.find('['); open != std::string_view::npos) {
        if (fieldName.back() != ']') return {nullptr, fmt::format("{}: expected FIELD[N]", path)};
        // For LEVELS[3], `open` is 6 and the size 9, so one character is taken from position 7.
        // The ']' test above ensures the subtraction cannot go below zero; LEVELS[] gives empty
        // digits, which from_chars refuses.
        const std::string_view digits = fieldName.substr(open + 1, fieldName.size() - open - 2);
        long n = 0;
        auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        if (ec != std::errc() || p != digits.data() + digits.size()) {
            return {nullptr, fmt::format("{}: '{}' is not an index", path, digits)};
        }
        // A negative number parses and is turned down later by objectOf, which knows the list's
        // size.
        index = n;
        fieldName = fieldName.substr(0, open);
    }
    const engine::TypeInfo* info = component.value->typeInfo();
    // A component without type information is reported the same way as one lacking the field.
    const engine::FieldInfo* field = info ? info->field(fieldName) : nullptr;
    if (!field) return {nullptr, fmt::format("{} has no field {}", type, fieldName)};
    std::string problem;
    Object* target = objectOf(*field, field->address(*component.value), index, problem);
    if (!target) return {nullptr, fmt::format("{}.{} {}", type, fieldName, problem)};
    return {target, {}};
}

}  // namespace convoy::app
