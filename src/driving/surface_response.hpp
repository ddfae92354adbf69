#pragma once
// How the ground under a truck changes the way it drives. The road is the
// reference (all neutral); grass, dirt and sand cut the top speed, add rolling
// drag and take grip away. Whoever knows the ground sets it on the truck's
// VehicleController each step; the controller only applies it.

namespace convoy::driving {

struct SurfaceResponse {
    float topSpeedScale = 1.0f;     ///< share of the truck's top speed it can reach here
    float extraRollingDrag = 0.0f;  ///< m/s^2 of deceleration on top of the truck's own
    float gripScale = 1.0f;         ///< share of the truck's grip the tyres keep here
};

}  // namespace convoy::driving
