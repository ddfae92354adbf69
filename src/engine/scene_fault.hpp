#pragma once
// A fault of the scene's wiring: an unwired or dead reference, or an index
// outside a wired list. The engine catches it at the edge of each engine moment,
// button handler and sequence step, logs one error line and goes on.

#include <stdexcept>
#include <string>

namespace convoy::engine {

class SceneFault : public std::runtime_error {
public:
    SceneFault(std::string object, std::string component, std::string field, std::string problem);

    const std::string& object() const { return object_; }        ///< path of the owner's object, or empty
    const std::string& component() const { return component_; }  ///< owner's class name, or empty
    const std::string& field() const { return field_; }          ///< the field that failed
    const std::string& problem() const { return problem_; }

private:
    std::string object_;
    std::string component_;
    std::string field_;
    std::string problem_;
};

}  // namespace convoy::engine
