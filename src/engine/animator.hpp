#pragma once
// Animation controller: boolean parameters by name, and a pose the object moves
// to over `duration` seconds of scaled time (a rod swings open, a pipe lowers,
// a helicopter lifts). The pose follows the parameter set last: true moves to
// the pose, false back to rest, so a rod that one script opens with "rod3" and
// another closes with "POLICEROD" swings both ways. Setting a parameter the
// controller does not define is logged once per name and otherwise ignored.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.hpp"

namespace convoy::engine {

class Animator : public Component {
public:
    static constexpr std::string_view kTypeName = "Animator";

    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;  ///< false for an undefined parameter
    bool defines(std::string_view name) const;
    float progress() const { return progress_; }  ///< 0 at rest, 1 at the pose

    void awake() override;
    void update() override;

    // Scene fields
    std::vector<std::string> parameters;  ///< the parameter names
    glm::vec3 moveBy{0.0f};               ///< local offset of the pose
    glm::vec3 turnBy{0.0f};               ///< local turn of the pose, Euler degrees
    float duration = 1.0f;                ///< seconds from rest to pose

private:
    void applyPose();
    std::vector<bool> values_;
    std::size_t driving_ = 0;  // the parameter set last
    std::set<std::string, std::less<>> warned_;
    glm::vec3 restPosition_{0.0f};
    glm::quat restRotation_{1, 0, 0, 0};
    float progress_ = 0.0f;
};

}  // namespace convoy::engine
