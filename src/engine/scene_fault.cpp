/*
 * Builds the one-line message of a scene wiring fault and keeps its four parts for the accessors.
 */
#include "engine/scene_fault.hpp"

#include <fmt/format.h>

namespace convoy::engine {

namespace {
std::string describe(const std::string& object, const std::string& component, const std::string& field,
                     const std::string& problem) {
    std::string owner = component.empty() ? std::string("?") : component;
    if (!object.empty()) owner += fmt::format(" on {}", object);
    return fmt::format("scene fault: {}: field '{}' {}", owner, field.empty() ? "?" : field, problem);
}
}  // namespace

// The base class is initialised before the members, so describe reads the strings before they are
// moved from. An empty component or field shows as "?".
SceneFault::SceneFault(std::string object, std::string component, std::string field, std::string problem)
    : std::runtime_error(describe(object, component, field, problem)),
      object_(std::move(object)),
      component_(std::move(component)),
      field_(std::move(field)),
      problem_(std::move(problem)) {}

}  // namespace convoy::engine
