#pragma once
// How a scenario names a scene object or component:
//   TYPE.FIELD      the object a component's field refers to (GameManager.WIN_Panel)
//   TYPE.FIELD[N]   entry N of an array field (GameManager.LEVELS[3])
//   TYPE            the object carrying that component
//   /A/B/C          an object by its names from the scene root
//   @NAME           the one object with that name
// TYPE picks the one component of that type on an object active in the
// hierarchy; if there is none, the one in the whole world; more than one is
// ambiguous and an error.

#include <string>
#include <string_view>
#include <variant>

namespace convoy::engine {
class World;
class Object;
class Component;
}  // namespace convoy::engine

namespace convoy::app {

template <class T>
struct Resolved {
    T* value = nullptr;
    std::string problem;  ///< why nothing was found, when value is null
    explicit operator bool() const { return value != nullptr; }
};

Resolved<engine::Component> findComponentByType(engine::World& world, std::string_view type);
Resolved<engine::Object> resolveObjectPath(engine::World& world, std::string_view path);

}  // namespace convoy::app
