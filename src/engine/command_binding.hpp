#pragma once
// A command bound to a button in the scene: which component, which of its
// registered operations, and the argument the button passes.

#include <cstdint>
#include <string>
#include <variant>

#include "engine/ref.hpp"

namespace convoy::engine {

class Component;

using CommandArg = std::variant<std::monostate, std::string, std::int32_t>;

struct CommandBinding {
    Ref<Component> target;
    std::string operation;
    CommandArg argument;
};

}  // namespace convoy::engine
