#pragma once
// How a scenario names a scene object or component:
//   TYPE.FIELD      the object a component's field refers to (GameManager.WIN_Panel);
//                   a field that refers to a component names that component's object
//   TYPE.FIELD[N]   entry N of an array field (GameManager.LEVELS[3])
//   TYPE            the object carrying that component
//   /A/B/C          an object by its names from the scene root
//   @NAME           the one object with that name
// TYPE picks the one component of that type on an object active in the
// hierarchy; if there is none, the one in the whole world; more than one is
// ambiguous and an error. Objects waiting for their end-of-frame destroy count
// as gone.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace convoy::engine {
class World;
class Object;
class Component;
class Button;
}  // namespace convoy::engine

namespace convoy::scenario {

/// A path as written, split into its parts; `problem` says why it is malformed.
struct ScenePath {
    enum class Kind { Root, Named, Type, TypeField };
    Kind kind = Kind::Root;
    std::string type;   ///< Type, TypeField
    std::string field;  ///< TypeField
    std::optional<std::size_t> index;
    std::string problem;  ///< empty when the path is well formed
};

/// Splits a path; a malformed one comes back with `problem` set.
ScenePath parseScenePath(std::string_view text);
/// TYPE.NAME (a field or operation of a component type); `problem` set otherwise.
ScenePath parseTypeMember(std::string_view text);
/// Whether `text` can be a component type or member name: letters, digits and '_'.
bool isIdentifier(std::string_view text);

template <class T>
struct Resolved {
    T* value = nullptr;
    std::string problem;  ///< why nothing was found, when value is null
    /// Nothing in the loaded scenes answers to the path now, though it may once
    /// another scene loads; false when the path itself is wrong or ambiguous.
    bool absent = false;
    explicit operator bool() const { return value != nullptr; }
};

/// What a TYPE lookup found, kept for a caller that resolves one path every frame (`until`):
/// the tree is searched again only once it changed (World::structureVersion) or while an object
/// waits for its destroy. A field of the component found is still read anew each time.
struct TypeLookupCache {
    bool valid = false;
    std::uint64_t version = 0;
    std::string type;
    Resolved<engine::Component> found;
};

Resolved<engine::Component> findComponentByType(engine::World& world, std::string_view type,
                                                TypeLookupCache* cache = nullptr);
Resolved<engine::Object> resolveObjectPath(engine::World& world, std::string_view path,
                                           TypeLookupCache* cache = nullptr);

/// The first active, pressable button, in scene order, whose command string
/// (the word any of its commands passes) or object name is `word`; null if none.
engine::Button* findPressableButton(engine::World& world, std::string_view word);
/// A word that findPressableButton finds `button` by now (its name first, then its
/// command strings); "" when another button comes first for every one of them.
std::string pressWordFor(engine::World& world, const engine::Button& button);

}  // namespace convoy::scenario
