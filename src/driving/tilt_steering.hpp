#pragma once
// Tilt mode: the phone itself is the steering wheel. The device's sensor
// reaches the game as a lateral tilt in degrees (the TiltSensor service, fed by
// the platform each frame); the TiltSteer control, which sits with the other
// driving controls and so counts only while they are on screen, turns the
// tilt away from the way the phone was held when driving began into the same
// steer a wheel or the keys write.

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/component.hpp"

namespace convoy::driving {

/// The latest tilt the device reported, and whether the game may read it.
class TiltSensor {
public:
    enum class Access {
        NotAsked,  ///< nobody has wanted the sensor yet
        Asking,    ///< the browser's permission prompt is up
        Allowed,   ///< readings come, or will
        Refused,   ///< the player (or the browser) said no
        None,      ///< the device has no sensor the game can read
    };

    /// A reading: how far the device is turned clockwise in the plane of its
    /// screen, as a player holding it in landscape sees it, in degrees (-90..90;
    /// a phone lying flat reports how far its right edge has dipped).
    void report(float degrees) {
        degrees_ = degrees;
        ++readings_;
    }
    std::optional<float> reading() const { return readings_ ? std::optional<float>(degrees_) : std::nullopt; }
    std::uint64_t readings() const { return readings_; }

    Access access() const { return access_; }
    void setAccess(Access access) { access_ = access; }
    /// Tilt mode wants the sensor: the platform starts it (asking where it must).
    void want() { wanted_ = true; }
    bool wanted() const { return wanted_; }

private:
    float degrees_ = 0.0f;
    std::uint64_t readings_ = 0;
    Access access_ = Access::NotAsked;
    bool wanted_ = false;
};

class TiltSteer : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "TiltSteer";

    void update() override;
    void onDestroy() override;

    /// The steer (-1..1) for a tilt of `degrees` when the phone was held at `zero`:
    /// nothing inside `deadZone` of it, full steer `fullTilt` away.
    static float steerFor(float degrees, float zero, float fullTilt, float deadZone);
    /// The tilt taken as straight ahead; none until the first reading of this level.
    std::optional<float> zero() const { return zero_; }

    // Scene fields
    float fullTilt = 30.0f;  ///< degrees from the held position for full steer
    float deadZone = 2.0f;   ///< degrees around it that steer nothing (a hand is never still)

private:
    std::optional<float> zero_;
};

}  // namespace convoy::driving
