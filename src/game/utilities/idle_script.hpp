#pragma once
// A script with no fields that does nothing at any moment. Scenes carry it, so
// it must load and run like any other.

#include <string_view>

#include "engine/component.hpp"

namespace convoy::game {

class jksksa : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "jksksa";
};

}  // namespace convoy::game
