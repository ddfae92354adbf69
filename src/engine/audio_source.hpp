#pragma once
// A sound an object can play (click, horn, failure). Every play is counted,
// whether or not the global audio pause lets it be heard.

#include <string>
#include <string_view>

#include "engine/component.hpp"

namespace convoy::engine {

class AudioSource : public Component {
public:
    static constexpr std::string_view kTypeName = "AudioSource";

    void play();
    int playCount() const { return plays_; }

    // Scene fields
    std::string clip;  ///< the clip's name, e.g. "click"
    float volume = 1.0f;

private:
    int plays_ = 0;
};

}  // namespace convoy::engine
