#include "models/model_set.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <numbers>
#include <stdexcept>

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include "models/mesh_builder.hpp"

namespace convoy::models {

namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;

// Linear-light colours of the parts every model shares.
constexpr vec4 kGlassTint{0.04f, 0.07f, 0.1f, 1.0f};
constexpr vec4 kTyre{0.025f, 0.025f, 0.025f, 1.0f};
constexpr vec4 kHub{0.35f, 0.35f, 0.33f, 1.0f};
constexpr vec4 kHeadlight{1.0f, 0.92f, 0.7f, 1.0f};
constexpr vec4 kTailLight{0.8f, 0.03f, 0.02f, 1.0f};
constexpr vec4 kBrakeLight{1.0f, 0.06f, 0.03f, 1.0f};  ///< lit; drawn dimmer while the truck does not brake
constexpr vec4 kReversingLight{1.0f, 1.0f, 0.94f, 1.0f};
// Doubles as the hair colour of figures that are not soldiers, besides frames, bumpers, bars and
// straps.
constexpr vec4 kDark{0.04f, 0.04f, 0.045f, 1.0f};
constexpr vec4 kSteel{0.3f, 0.31f, 0.33f, 1.0f};
constexpr vec4 kWhite{0.85f, 0.85f, 0.82f, 1.0f};
constexpr vec4 kRed{0.7f, 0.03f, 0.02f, 1.0f};
constexpr vec4 kYellow{0.9f, 0.6f, 0.02f, 1.0f};
constexpr vec4 kConcrete{0.34f, 0.34f, 0.32f, 1.0f};
constexpr vec4 kSkin{0.62f, 0.38f, 0.24f, 1.0f};
constexpr vec4 kWood{0.32f, 0.18f, 0.07f, 1.0f};
constexpr vec4 kPoliceBlue{0.02f, 0.05f, 0.5f, 1.0f};
constexpr vec4 kCanvas{0.16f, 0.17f, 0.08f, 1.0f};

// Alpha is left alone, and nothing is clamped: a k above 1 brightens, as with the wheel's hub bar,
// where 0.35 * 1.4 gives 0.49.
vec4 shade(vec4 c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

glm::mat4 at(vec3 p) {
    return glm::translate(glm::mat4(1.0f), p);
}
// The rotation is multiplied on the right, so it acts on the mesh before m does: turned(at(p),
// ...) spins a mesh about its own origin and then carries it to p. Swapping the two would swing it
// around the model's origin instead.
glm::mat4 turned(glm::mat4 m, float degrees, vec3 axis) {
    return glm::rotate(m, glm::radians(degrees), axis);
}
constexpr vec3 kX{1, 0, 0}, kY{0, 1, 0}, kZ{0, 0, 1};

/// Collects a model: the still body merged into one mesh per material, the moving parts apart.
class Builder {
public:
    // The material's numeric value picks the bucket, without a bounds check. The placement is
    // baked in at once, so a piece added here can no longer be moved on its own.
    void add(const Mesh& mesh, const glm::mat4& where, Material material = Material::Solid) {
        append(still_[static_cast<std::size_t>(material)], mesh, where);
    }
    void add(const Mesh& mesh, vec3 where, Material material = Material::Solid) {
        add(mesh, at(where), material);
    }
    // The mesh stays in its own local space, with its origin where it should turn, and each pin
    // places one copy of it. One mesh with four pins therefore makes four wheels in a single part.
    void moving(Mesh mesh, Motion motion, std::vector<glm::mat4> pins, Material material = Material::Solid) {
        form_.parts.push_back({std::move(mesh), material, motion, std::move(pins)});
    }
    // Gives makers access to the values that are not geometry, such as wheelRadius and stride. Set
    // them before done(), which moves the form out.
    ModelForm& form() { return form_; }
    // Call it once, at the end: the meshes and the form are moved out and the builder is left
    // spent. Inserting at the front puts the still parts before the moving ones and in falling
    // order of material, so filled buckets 0 and 2 come out as 2, 0, then the moving parts.
    ModelForm done() {
        for (std::size_t m = 0; m < still_.size(); ++m) {
            // A material that no piece used yields no part, which spares the renderer parts
            // without indices.
            if (!still_[m].indices.empty())
                form_.parts.insert(
                    form_.parts.begin(),
                    ModelPart{
                        std::move(still_[m]), static_cast<Material>(m), Motion::None, {glm::mat4(1.0f)}});
        }
        return std::move(form_);
    }

private:
    // One bucket per Material, indexed by the enumerator's value; a new material with a higher
    // value needs a longer array.
    std::array<Mesh, 5> still_;
    ModelForm form_;
};

/// A mesh whose local +y runs along +z (a cylinder lying along the vehicle).
glm::mat4 lyingAlongZ(vec3 p) {
    // A quarter turn about x takes local +y to +z, so the top end of a frustum laid this way faces
    // the front of the vehicle.
    return turned(at(p), 90.0f, kX);
}
/// A mesh whose local +y runs along +x (an axle).
glm::mat4 lyingAlongX(vec3 p) {
    // The negative angle matters: it takes local +y to +x, where +90 degrees would take it to -x
    // and swap the ends of an uneven mesh.
    return turned(at(p), -90.0f, kZ);
}

// ---- vehicles ----------------------------------------------------------------------------

struct Chassis {
    // Taken from the spec's size: w is x, h is y and l is z, the full extents and not the halves.
    float w, h, l;
    float wheelRadius, wheelWidth;
    float deck;  ///< height of the top of the frame, where beds and cabs stand
};

Mesh wheelMesh(float radius, float width) {
    Mesh wheel;
    append(wheel, cylinder(radius, width, kTyre, 18), lyingAlongX({}));
    append(wheel, cylinder(radius * 0.55f, width * 1.04f, kHub, 12), lyingAlongX({}));
    // A bar across the hub, so that a turning wheel is seen to turn.
    append(wheel, box({width * 1.08f, radius * 0.95f, radius * 0.16f}, shade(kHub, 1.4f)), glm::mat4(1.0f));
    return wheel;
}

// Places two wheels per axle at the z values given. The front axle must come first in the list, as
// index 0 is the one that steers. A body with three axles and steerFront set gives two steered
// pins and four rolled ones.
void wheels(Builder& b, const Chassis& c, const std::vector<float>& axles, bool steerFront) {
    // Sets the outer face of the tyre flush with the side of the body: with w = 2.5 and a wheel
    // 0.425 wide, x is 1.0375, and half the wheel brings it back to 1.25.
    const float x = c.w * 0.5f - c.wheelWidth * 0.5f;
    std::vector<glm::mat4> steered, rolled;
    for (std::size_t i = 0; i < axles.size(); ++i) {
        // The pin sits one radius above the ground, so the tyre just touches y = 0.
        for (const float side : {-1.0f, 1.0f}) {
            (i == 0 && steerFront ? steered : rolled).push_back(at({side * x, c.wheelRadius, axles[i]}));
        }
    }
    // Both groups share the same geometry but become separate parts, because a part has a single
    // Motion. An empty group is skipped, so no part is left without pins.
    const Mesh mesh = wheelMesh(c.wheelRadius, c.wheelWidth);
    if (!steered.empty()) b.moving(mesh, Motion::SteeredWheel, steered);
    if (!rolled.empty()) b.moving(mesh, Motion::Wheel, rolled);
    // The form has to carry the radius the meshes were built with, so it is set here and not by
    // each maker.
    b.form().wheelRadius = c.wheelRadius;
}

// Derives truck proportions from the outer size. For 2.5 x 3 x 8 the radius is min(0.51, 0.72) =
// 0.51, the wheel 0.425 wide and the deck at about 0.74. Taking the smaller share keeps the wheels
// of a short, tall vehicle from growing with its height.
Chassis chassis(vec3 size) {
    Chassis c{size.x, size.y, size.z, 0.0f, 0.0f, 0.0f};
    c.wheelRadius = std::min(0.17f * size.y, 0.09f * size.z);
    c.wheelWidth = 0.17f * size.x;
    // Puts the deck above the axle but below the top of the tyre, which is at two radii.
    c.deck = c.wheelRadius * 1.45f;
    return c;
}

/// The frame, the cab at the front with its glass and lights, the bumpers: what every truck shares.
/// Returns the z at which the bed behind the cab ends toward the front.
float truckFront(Builder& b, const Chassis& c, vec4 body) {
    const float frameTop = c.deck;
    b.add(box({c.w * 0.7f, c.wheelRadius * 0.5f, c.l * 0.96f}, kDark),
          vec3{0, frameTop - c.wheelRadius * 0.25f, 0});
    const float cabLength = c.l * 0.27f;
    const float cabFront = c.l * 0.5f - 0.06f;
    const float cabHeight = c.h * 0.52f;
    const float cabZ = cabFront - cabLength * 0.5f;
    b.add(bevelledBox({c.w, cabHeight, cabLength}, 0.12f, body), vec3{0, frameTop + cabHeight * 0.5f, cabZ});
    // Glass sits just proud of the cab's faces.
    const float glassY = frameTop + cabHeight * 0.68f;
    b.add(box({c.w * 0.84f, cabHeight * 0.36f, 0.05f}, kGlassTint), vec3{0, glassY, cabFront + 0.02f},
          Material::Glass);
    for (const float side : {-1.0f, 1.0f}) {
        b.add(box({0.05f, cabHeight * 0.3f, cabLength * 0.45f}, kGlassTint),
              vec3{side * (c.w * 0.5f + 0.0f), glassY, cabZ + cabLength * 0.12f}, Material::Glass);
        b.add(box({c.w * 0.16f, c.h * 0.06f, 0.05f}, kHeadlight),
              vec3{side * c.w * 0.34f, frameTop + cabHeight * 0.16f, cabFront + 0.02f}, Material::Glow);
        // Mirrors on their arms.
        b.add(box({0.05f, cabHeight * 0.22f, 0.12f}, kDark),
              vec3{side * (c.w * 0.5f - 0.03f), glassY, cabFront - 0.05f});
    }
    // The rear lamps light with what the truck does, so they are parts of their own: the red
    // brake lamps outboard, the white reversing lamps beside them.
    const float lampY = frameTop - c.wheelRadius * 0.1f;
    const float lampZ = -c.l * 0.5f + 0.03f;
    b.moving(box({c.w * 0.12f, c.h * 0.05f, 0.05f}, kBrakeLight), Motion::BrakeLamp,
             {at({-c.w * 0.38f, lampY, lampZ}), at({c.w * 0.38f, lampY, lampZ})}, Material::Glow);
    b.moving(box({c.w * 0.07f, c.h * 0.04f, 0.05f}, kReversingLight), Motion::ReversingLamp,
             {at({-c.w * 0.24f, lampY, lampZ}), at({c.w * 0.24f, lampY, lampZ})}, Material::Glow);
    b.add(box({c.w, c.h * 0.07f, 0.12f}, kDark), vec3{0, frameTop - c.h * 0.01f, cabFront});
    b.add(box({c.w * 0.6f, c.h * 0.09f, 0.03f}, shade(kSteel, 0.6f)),
          vec3{0, frameTop + cabHeight * 0.32f, cabFront + 0.01f});
    return cabFront - cabLength - 0.1f;
}

// Fills the space from bedFront to the tail with a floor, low sides, two benches and a canvas on
// hoops. For a length of 8, back is -3.98, the bed 5.66 long and its middle at z = -1.15.
void troopBed(Builder& b, const Chassis& c, float bedFront, vec4 body, int variant) {
    const float back = -c.l * 0.5f + 0.02f;
    const float length = bedFront - back;
    const float z = back + length * 0.5f;
    const float floorY = c.deck + 0.05f;
    // The floor is 0.1 thick and floorY is its middle, so its underside rests on the deck.
    b.add(box({c.w, 0.1f, length}, shade(body, 0.8f)), vec3{0, floorY, z});
    const float sideHeight = c.h * 0.16f;
    for (const float side : {-1.0f, 1.0f}) {
        b.add(box({0.06f, sideHeight, length}, body),
              vec3{side * (c.w * 0.5f - 0.03f), floorY + sideHeight * 0.5f, z});
        // The benches stand at 0.3 of the width on either side, the same share seatedSoldiers uses
        // for its rows; change the two together.
        b.add(box({c.w * 0.18f, 0.08f, length * 0.9f}, kWood), vec3{side * c.w * 0.3f, floorY + 0.45f, z});
    }
    b.add(box({c.w, sideHeight, 0.06f}, body), vec3{0, floorY + sideHeight * 0.5f, bedFront - 0.03f});
    // A canvas roof on its hoops, open at the sides and the back so the seated troops show.
    const float springs = floorY + c.h * 0.3f;
    // Half the body's width, so the canvas meets the ground plan of the bed at both sides.
    const float radius = c.w * 0.5f;
    // Stretches the half circle upward so that its crown lands exactly on the vehicle's height:
    // springs + rise * radius equals c.h.
    const float rise = (c.h - springs) / radius;
    const vec4 canvas = variant == 1 ? shade(kCanvas, 1.3f) : kCanvas;
    // Traces a closed band: eleven points over the outer curve, then eleven back along the inner
    // one. Running the second loop backwards keeps the outline from crossing itself and
    // counter-clockwise, like the other outlines given to extrusion.
    const auto arch = [&](float thickness) {
        std::vector<vec2> outline;
        constexpr int kSteps = 10;
        for (int i = 0; i <= kSteps; ++i) {
            const float a = std::numbers::pi_v<float> * static_cast<float>(i) / kSteps;
            outline.push_back({radius * std::cos(a), springs + rise * radius * std::sin(a)});
        }
        // Only the sideways thickness is exact; at the crown it is scaled by rise along with the
        // curve.
        const float inner = radius - thickness;
        for (int i = kSteps; i >= 0; --i) {
            const float a = std::numbers::pi_v<float> * static_cast<float>(i) / kSteps;
            outline.push_back({inner * std::cos(a), springs + rise * inner * std::sin(a)});
        }
        return outline;
    };
    // Covering 92 % of the bed and shifted back by 4 %, the canvas ends flush with the bed's back
    // and leaves the 8 % behind the cab open.
    b.add(extrusion(arch(0.07f), length * 0.92f, canvas), vec3{0, 0, z - length * 0.04f});
    // One hoop 0.1 in from each end and one in the middle. They are 0.1 thick against the canvas's
    // 0.07, so they show as ribs on the inside.
    for (const float hoop : {0.0f, 0.5f, 1.0f}) {
        b.add(extrusion(arch(0.1f), 0.08f, kDark), vec3{0, 0, back + 0.1f + hoop * (length - 0.2f)});
    }
    for (const float side : {-1.0f, 1.0f}) {
        // Posts at the four corners, from the floor up to where the arch begins, at the same z as
        // the first and last hoops they carry.
        for (const float post : {0.0f, 1.0f}) {
            b.add(box({0.06f, springs - floorY, 0.06f}, kDark),
                  vec3{side * (radius - 0.05f), (springs + floorY) * 0.5f,
                       back + 0.1f + post * (length - 0.2f)});
        }
    }
}

// Lays a tank along the bed, resting on the deck. The radius is limited by width and by height:
// for w = 2.5, h = 3 and a deck at 0.74 it is min(1.2, 1.085), so the top stays under the
// vehicle's height.
void tankerBody(Builder& b, const Chassis& c, float bedFront, vec4 body) {
    const float back = -c.l * 0.5f + 0.05f;
    const float length = bedFront - back;
    const float radius = std::min(c.w * 0.48f, (c.h - c.deck) * 0.48f);
    const float y = c.deck + radius;
    const float z = back + length * 0.5f;
    b.add(capsule(radius, length, body, 20, 4), lyingAlongZ({0, y, z}));
    // The bands are a little wider in radius than the tank, by 2 % here and 1.5 % below, so they
    // wrap it instead of vanishing in its surface.
    b.add(cylinder(radius * 1.02f, 0.25f, kWhite, 20), lyingAlongZ({0, y, z}));
    for (const float band : {-0.3f, 0.3f})
        b.add(cylinder(radius * 1.015f, 0.1f, kDark, 20), lyingAlongZ({0, y, z + band * length}));
    // The walkway is centred on the tank's top line, half sunk into it, and the hatch cover stands
    // on it toward the front.
    b.add(box({0.5f, 0.06f, length * 0.8f}, kSteel), vec3{0, y + radius, z});
    b.add(cylinder(0.25f, 0.12f, kSteel, 10), vec3{0, y + radius + 0.04f, z + length * 0.2f});
    b.add(box({c.w * 0.9f, 0.12f, 0.12f}, kDark), vec3{0, c.deck - 0.06f, back + 0.4f});
    // The hose connection at the back.
    b.add(cylinder(0.12f, 0.4f, kDark, 8), lyingAlongZ({c.w * 0.3f, c.deck + 0.2f, back + 0.1f}));
}

// The variant chooses the bed: 2 is a closed box, 1 a flatbed with posts, and other values give an
// open bed with sides. The first two return early, so the sides at the end belong to the open bed
// alone.
void cargoBed(Builder& b, const Chassis& c, float bedFront, vec4 body, int variant) {
    const float back = -c.l * 0.5f + 0.02f;
    const float length = bedFront - back;
    const float z = back + length * 0.5f;
    const float floorY = c.deck + 0.05f;
    b.add(box({c.w, 0.1f, length}, shade(body, 0.7f)), vec3{0, floorY, z});
    if (variant == 2) {  // a closed box body
        // Ends 0.02 below the vehicle's height. The box starts at the middle of the floor slab, so
        // no seam opens between them.
        const float height = c.h - floorY - 0.02f;
        b.add(bevelledBox({c.w, height, length}, 0.06f, shade(body, 1.15f)),
              vec3{0, floorY + height * 0.5f, z});
        for (const float side : {-1.0f, 1.0f})
            b.add(box({0.03f, height * 0.12f, length * 0.9f}, kYellow),
                  vec3{side * c.w * 0.5f, floorY + height * 0.5f, z});
        b.add(box({0.04f, height * 0.95f, 0.03f}, kDark), vec3{0, floorY + height * 0.5f, back});
        return;
    }
    // Four posts a side, the first and last 0.2 in from the ends. On a bed 5.66 long they stand
    // 5.26 / 3, about 1.75, apart.
    if (variant == 1) {  // a flatbed with stake posts
        for (const float side : {-1.0f, 1.0f})
            for (int i = 0; i < 4; ++i)
                b.add(box({0.08f, 0.5f, 0.08f}, kDark),
                      vec3{side * (c.w * 0.5f - 0.04f), floorY + 0.3f,
                           back + 0.2f + static_cast<float>(i) * (length - 0.4f) / 3.0f});
        return;
    }
    const float sideHeight = c.h * 0.2f;
    for (const float side : {-1.0f, 1.0f}) {
        b.add(box({0.07f, sideHeight, length}, body),
              vec3{side * (c.w * 0.5f - 0.035f), floorY + sideHeight * 0.5f, z});
        // Slightly thicker than the side panel, 0.08 against 0.07, so the rail stands out on both
        // faces.
        b.add(box({0.08f, 0.05f, length}, kDark),
              vec3{side * (c.w * 0.5f - 0.035f), floorY + sideHeight * 0.55f, z});
    }
    for (const float end : {back + 0.035f, bedFront - 0.035f})
        b.add(box({c.w, sideHeight, 0.07f}, body), vec3{0, floorY + sideHeight * 0.5f, end});
}

// Shared by four kinds that differ in the bed. The order is chassis, front, bed, wheels, as the
// bed needs the deck from the first and the bedFront from the second. A bed name that matches none
// of the tests leaves a bare frame.
ModelForm truck(const ModelSpec& s, const std::string_view bed) {
    Builder b;
    const Chassis c = chassis(s.size);
    const float bedFront = truckFront(b, c, s.colour);
    const float front = c.l * 0.5f - c.l * 0.14f;
    const float rear = -c.l * 0.5f + c.l * 0.2f;
    // Front axle first, as wheels() steers index 0. For a length of 8 they lie at 2.88 and -2.4.
    std::vector<float> axles{front, rear};
    // Tankers and flatbeds get a second rear axle ahead of the first. At 2.2 radii apart the tyres
    // clear each other by 0.2 of a radius.
    if (bed == "tanker" || (bed == "cargo" && s.variant == 1)) axles.push_back(rear + c.wheelRadius * 2.2f);
    if (bed == "troop") troopBed(b, c, bedFront, s.colour, s.variant);
    if (bed == "tanker") tankerBody(b, c, bedFront, s.colour);
    if (bed == "cargo") cargoBed(b, c, bedFront, s.colour, s.variant);
    if (bed == "prison") {
        // The box body is forced whatever the spec's variant is. The bed's name is still "prison",
        // so the extra axle above does not apply.
        cargoBed(b, c, bedFront, s.colour, 2);
        // Barred windows on the sides.
        const float y = c.deck + (c.h - c.deck) * 0.62f;
        // Five bars at 0.25 steps span one metre, centred on a window 1.2 long. They reach 0.04
        // out from the side and the glass only 0.025, so the bars lie in front.
        for (const float side : {-1.0f, 1.0f}) {
            b.add(box({0.04f, 0.45f, 1.2f}, kGlassTint), vec3{side * (c.w * 0.5f + 0.005f), y, -c.l * 0.12f},
                  Material::Glass);
            for (int i = 0; i < 5; ++i)
                b.add(box({0.06f, 0.5f, 0.05f}, kDark),
                      vec3{side * (c.w * 0.5f + 0.01f), y,
                           -c.l * 0.12f - 0.5f + static_cast<float>(i) * 0.25f});
        }
        // Stands on the cab's roof. The 0.52 repeats the cab height used in truckFront, so the two
        // must change together or the light sinks into the cab or floats above it.
        b.add(box({c.w * 0.5f, 0.08f, 0.25f}, vec4{0.05f, 0.1f, 1.0f, 1.0f}),
              vec3{0, c.deck + c.h * 0.52f + 0.04f, c.l * 0.5f - c.l * 0.14f}, Material::Glow);
    }
    wheels(b, c, axles, true);
    return b.done();
}

// Stacks a white lower body, a glass cabin, a roof plate and the light bar, each height worked out
// from the one below. The spec's colour plays no part: the car looks the same whatever it is
// given.
ModelForm policeCar(const ModelSpec& s) {
    Builder b;
    Chassis c = chassis(s.size);
    // Replaces the truck proportions with larger wheels for its height. At 1.5 high and 4.6 long
    // the radius is min(0.33, 0.414) = 0.33, where chassis() had given 0.255.
    c.wheelRadius = std::min(0.22f * s.size.y, 0.09f * s.size.z);
    c.wheelWidth = 0.12f * s.size.x;
    const float lowerHeight = s.size.y * 0.42f;
    // Lifts the underside of the body to 0.6 of a wheel radius above the ground.
    const float lowerY = c.wheelRadius * 0.6f + lowerHeight * 0.5f;
    b.add(bevelledBox({s.size.x, lowerHeight, s.size.z}, 0.12f, kWhite), vec3{0, lowerY, 0});
    b.add(box({s.size.x * 1.0f, lowerHeight * 0.35f, s.size.z * 0.55f}, kPoliceBlue), vec3{0, lowerY, 0});
    const float top = lowerY + lowerHeight * 0.5f;
    // Keeps 0.12 free above the cabin for the lights. At a height of 1.5 the lower body tops out
    // at 0.828, the cabin is 0.552 tall and its roof lies at 1.38.
    const float cabinHeight = s.size.y - top - 0.12f;
    b.add(bevelledBox({s.size.x * 0.84f, cabinHeight, s.size.z * 0.46f}, 0.1f, kGlassTint),
          vec3{0, top + cabinHeight * 0.5f, -s.size.z * 0.05f}, Material::Glass);
    b.add(box({s.size.x * 0.78f, 0.05f, s.size.z * 0.38f}, kWhite),
          vec3{0, top + cabinHeight, -s.size.z * 0.05f});
    // Blue on the -x half and red on the +x half, each ending 0.01 below the full height.
    b.add(box({s.size.x * 0.22f, 0.1f, 0.25f}, vec4{0.05f, 0.1f, 1.0f, 1.0f}),
          vec3{-s.size.x * 0.13f, s.size.y - 0.06f, -s.size.z * 0.05f}, Material::Glow);
    b.add(box({s.size.x * 0.22f, 0.1f, 0.25f}, vec4{1.0f, 0.05f, 0.03f, 1.0f}),
          vec3{s.size.x * 0.13f, s.size.y - 0.06f, -s.size.z * 0.05f}, Material::Glow);
    for (const float side : {-1.0f, 1.0f}) {
        b.add(box({s.size.x * 0.2f, 0.1f, 0.04f}, kHeadlight),
              vec3{side * s.size.x * 0.32f, lowerY + 0.05f, s.size.z * 0.5f}, Material::Glow);
        b.add(box({s.size.x * 0.18f, 0.1f, 0.04f}, kTailLight),
              vec3{side * s.size.x * 0.32f, lowerY + 0.05f, -s.size.z * 0.5f}, Material::Glow);
    }
    wheels(b, c, {s.size.z * 0.32f, -s.size.z * 0.32f}, true);
    return b.done();
}

ModelForm policePost(const ModelSpec& s) {
    // A patrol car parked across its bay by the road, with a cone or two.
    Builder b;
    // The car will stand crosswise, so its length comes from the bay's x and its width from the
    // bay's z. A bay 4 wide and 3 deep gives a car 1.5 wide and 3.68 long instead of the full 1.9
    // by 4.6.
    const vec3 carSize{std::min(1.9f, s.size.z * 0.5f), std::min(1.5f, s.size.y),
                       std::min(4.6f, s.size.x * 0.92f)};
    const ModelForm car = policeCar({"policeCar", carSize, s.colour, 0});
    // A quarter turn about y points the car's front along +x; the shift to -z leaves the front of
    // the bay to the cones.
    const glm::mat4 across = turned(at({0, 0, -s.size.z * 0.18f}), 90.0f, kY);
    // Placing each copy by across * pin keeps the car's own layout and then moves the whole. Still
    // parts have one identity pin, so the same loop serves them and the wheels.
    for (const ModelPart& part : car.parts) {
        // Parked: its wheels are part of the still body.
        for (const glm::mat4& pin : part.pins) b.add(part.mesh, across * pin, part.material);
    }
    // Three cones, 0.7 tall and standing on the ground. The white band has a radius of 0.13 where
    // the cone has narrowed to about 0.106, so it shows all round.
    for (const float x : {-0.36f, 0.0f, 0.36f}) {
        b.add(frustum(0.22f, 0.03f, 0.7f, vec4{0.9f, 0.25f, 0.01f, 1}, 10),
              vec3{x * s.size.x, 0.35f, s.size.z * 0.36f});
        b.add(cylinder(0.13f, 0.1f, kWhite, 10), vec3{x * s.size.x, 0.42f, s.size.z * 0.36f});
    }
    return b.done();
}

// The blades are left out, being the separate kind "rotor". The radius is the smaller share of
// width and height, and the belly hangs at 0.12 of the height: for 3 by 3 the radius is 0.96 and
// the body's axis lies at 1.32.
ModelForm helicopter(const ModelSpec& s) {
    Builder b;
    const vec3 z = s.size;
    const float radius = std::min(z.x * 0.4f, z.y * 0.32f);
    const float bodyY = z.y * 0.12f + radius;
    b.add(capsule(radius, z.z * 0.5f, s.colour, 18, 4), lyingAlongZ({0, bodyY, z.z * 0.18f}));
    b.add(capsule(radius * 0.8f, z.z * 0.22f, kGlassTint, 14, 3),
          lyingAlongZ({0, bodyY + radius * 0.2f, z.z * 0.36f}), Material::Glass);
    // The tail boom: the narrow end comes first in the frustum and lyingAlongZ puts it at -z, so
    // the boom tapers toward the tail.
    b.add(frustum(radius * 0.22f, radius * 0.5f, z.z * 0.5f, s.colour, 10),
          lyingAlongZ({0, bodyY + radius * 0.35f, -z.z * 0.22f}));
    b.add(box({0.12f, radius * 1.6f, z.z * 0.08f}, s.colour), vec3{0, bodyY + radius * 1.0f, -z.z * 0.45f});
    b.add(box({0.05f, radius * 1.2f, 0.12f}, kDark), vec3{0.12f, bodyY + radius * 1.0f, -z.z * 0.45f});
    b.add(box({z.x * 0.5f, 0.06f, z.z * 0.08f}, s.colour), vec3{0, bodyY + radius * 0.4f, -z.z * 0.4f});
    for (const float side : {-1.0f, 1.0f}) {
        b.add(box({0.1f, 0.1f, z.z * 0.45f}, kDark), vec3{side * z.x * 0.38f, 0.05f, z.z * 0.12f});
        // The struts run from the ground to half a radius below the body's axis, which is inside
        // the body, so they need no exact contact point.
        for (const float strut : {-0.05f, 0.28f})
            b.add(box({0.06f, bodyY - radius * 0.5f, 0.06f}, kDark),
                  vec3{side * z.x * 0.34f, (bodyY - radius * 0.5f) * 0.5f, z.z * strut});
    }
    // The mast fills what is left between the top of the body and the full height. The body
    // reaches at most 0.12 + 0.64 = 0.76 of the height, so the mast's length stays positive.
    b.add(cylinder(0.15f, z.y - bodyY - radius, kDark, 8),
          vec3{0, (z.y + bodyY + radius) * 0.5f, z.z * 0.15f});
    b.add(box({0.3f, 0.12f, 0.3f}, kTailLight), vec3{0, bodyY - radius + 0.05f, z.z * 0.1f}, Material::Glow);
    return b.done();
}

// Two crossed blades as long as the larger of x and z, turning about the model's origin.
ModelForm rotor(const ModelSpec& s) {
    Builder b;
    const float span = std::max(s.size.x, s.size.z);
    b.add(cylinder(0.3f, s.size.y, kDark, 10), vec3{0, s.size.y * 0.5f, 0});
    b.add(box({span, s.size.y * 0.3f, 0.35f}, kDark), vec3{0, s.size.y * 0.5f, 0});
    b.add(box({0.35f, s.size.y * 0.3f, span}, kDark), vec3{0, s.size.y * 0.5f, 0});
    // Marks a single blade tip; without it the cross would look the same after each quarter turn.
    // The box is slightly thicker than the blade, so it covers the dark end instead of flickering
    // with it.
    b.add(box({0.36f, s.size.y * 0.31f, 0.5f}, kYellow), vec3{span * 0.5f - 0.25f, s.size.y * 0.5f, 0});
    return b.done();
}

ModelForm boat(const ModelSpec& s) {
    Builder b;
    const vec3 z = s.size;
    const float hull = z.y * 0.4f;
    // The hull's side outline (z forward, y up), made as deep as the boat is wide.
    const std::vector<vec2> side{
        {-z.z * 0.5f, 0.0f}, {z.z * 0.3f, 0.0f}, {z.z * 0.5f, hull}, {-z.z * 0.5f, hull}};
    // The outline was drawn with z as its first coordinate. Turning by -90 degrees about y takes
    // local x to +z, so the raked end becomes the bow and the extrusion's depth becomes the beam.
    b.add(extrusion(side, z.x, s.colour), turned(glm::mat4(1.0f), -90.0f, kY));
    b.add(box({z.x * 1.0f, 0.1f, z.z * 0.8f}, s.variant == 1 ? kWhite : kRed),
          vec3{0, hull * 0.3f, -z.z * 0.1f});
    b.add(box({z.x * 0.9f, 0.05f, z.z * 0.95f}, kWood), vec3{0, hull + 0.025f, -z.z * 0.02f});
    // Variant 1 lowers the cabin to make room for its blue lamp. At a height of 2 the hull is 0.8,
    // the cabin 0.9 and the roof at 1.7, with the lamp between 1.725 and 1.975.
    const float cabin = z.y - hull - (s.variant == 1 ? 0.3f : 0.05f);
    b.add(bevelledBox({z.x * 0.6f, cabin, z.z * 0.3f}, 0.1f, kWhite),
          vec3{0, hull + cabin * 0.5f, -z.z * 0.1f});
    // Wider than the cabin but shorter along z, so the glass shows on the two sides and not at the
    // front or back.
    b.add(box({z.x * 0.62f, cabin * 0.3f, z.z * 0.26f}, kGlassTint),
          vec3{0, hull + cabin * 0.68f, -z.z * 0.1f}, Material::Glass);
    if (s.variant == 1)
        b.add(box({0.5f, 0.25f, 0.3f}, vec4{0.05f, 0.1f, 1.0f, 1.0f}), vec3{0, z.y - 0.15f, -z.z * 0.1f},
              Material::Glow);
    return b.done();
}

// ---- people ------------------------------------------------------------------------------

ModelForm figure(const ModelSpec& s, std::string_view kind) {
    // Soldiers, civilians and prisoners share this body. The kind alters shirt, trousers and
    // headgear; a kind not tested for wears the spec's colour throughout.
    Builder b;
    const float w = s.size.x, h = s.size.y, d = s.size.z;
    const float hip = h * 0.48f;
    vec4 trousers = s.colour, shirt = s.colour, head = kDark;
    if (kind == "civilian") {
        constexpr std::array<vec4, 4> kShirts{
            {{0.5f, 0.1f, 0.05f, 1}, {0.1f, 0.25f, 0.5f, 1}, {0.6f, 0.5f, 0.2f, 1}, {0.2f, 0.35f, 0.15f, 1}}};
        // Wraps the variant around the four shirts, with abs making a negative one usable: 5 and
        // -5 both pick index 1.
        shirt = kShirts[static_cast<std::size_t>(std::abs(s.variant)) % kShirts.size()];
        trousers = shade(s.colour, 0.6f);
    }
    if (kind == "soldier") head = shade(s.colour, 0.7f);
    const float legWidth = w * 0.28f;
    const Mesh leg = box({legWidth, hip, d * 0.6f}, shade(trousers, 0.8f));
    Mesh legMesh;
    // The leg hangs from its origin down to -hip and is pinned at hip height, so a rotation about
    // the origin swings it from the hip while the boot's sole rests on the ground.
    append(legMesh, leg, at({0, -hip * 0.5f, 0}));
    append(legMesh, box({legWidth * 1.05f, h * 0.05f, d * 0.85f}, kDark),
           at({0, -hip + h * 0.025f, d * 0.1f}));
    b.moving(legMesh, Motion::LegLeft, {at({-w * 0.16f, hip, 0})});
    b.moving(legMesh, Motion::LegRight, {at({w * 0.16f, hip, 0})});
    const float torso = h * 0.32f;
    b.add(bevelledBox({w * 0.62f, torso, d * 0.8f}, 0.04f, shirt), vec3{0, hip + torso * 0.5f, 0});
    // Arms are pinned a little below the top of the torso. Their mesh hangs from its origin like
    // the legs, so they swing from the shoulder.
    const float shoulder = hip + torso * 0.92f;
    const float armLength = torso * 1.0f;
    Mesh arm;
    append(arm, box({w * 0.17f, armLength, d * 0.45f}, shade(shirt, 0.9f)), at({0, -armLength * 0.5f, 0}));
    append(arm, box({w * 0.15f, h * 0.05f, d * 0.4f}, kSkin), at({0, -armLength - h * 0.02f, 0}));
    b.moving(arm, Motion::ArmLeft, {at({-w * 0.41f, shoulder, 0})});
    b.moving(arm, Motion::ArmRight, {at({w * 0.41f, shoulder, 0})});
    // Limited by depth as well, so a thin figure does not get a head deeper than its body. At 1.8
    // tall and 0.4 deep it is min(0.135, 0.2) = 0.135, with the centre near 1.58.
    const float headRadius = std::min(h * 0.075f, d * 0.5f);
    const float headY = shoulder + h * 0.03f + headRadius;
    b.add(capsule(headRadius, headRadius * 2.2f, kSkin, 10, 3), vec3{0, headY, 0});
    if (kind == "soldier") {
        b.add(capsule(headRadius * 1.15f, headRadius * 2.3f, head, 10, 3),
              vec3{0, headY + headRadius * 0.35f, 0});
        // The pack's back face is flush with the figure's depth, at -d / 2, and its front half is
        // sunk into the torso.
        b.add(box({w * 0.42f, torso * 0.6f, d * 0.2f}, shade(s.colour, 0.6f)),
              vec3{0, hip + torso * 0.55f, -d * 0.5f + d * 0.1f});
    } else {
        // Hair: barely larger than the head, raised and shifted a little back, so the face stays
        // uncovered.
        b.add(capsule(headRadius * 1.02f, headRadius * 1.2f, head, 10, 3),
              vec3{0, headY + headRadius * 0.55f, -headRadius * 0.1f});
    }
    // Scales the step with the figure, 0.81 for one 1.8 tall, and like wheelRadius it travels on
    // the form beside the meshes.
    b.form().stride = h * 0.45f;
    return b.done();
}

ModelForm seatedSoldiers(const ModelSpec& s) {
    // Two rows facing each other across the bed, seated on its benches.
    Builder b;
    // One place for each 0.9 of length, rounded down but at least one. A bed 4 long seats four a
    // side at z = -1.5, -0.5, 0.5 and 1.5, since the places are spread over the full length.
    const int perRow = std::max(1, static_cast<int>(s.size.z / 0.9f));
    const float h = s.size.y;
    for (const float side : {-1.0f, 1.0f}) {
        for (int i = 0; i < perRow; ++i) {
            const float z =
                -s.size.z * 0.5f + (static_cast<float>(i) + 0.5f) * s.size.z / static_cast<float>(perRow);
            const float x = side * s.size.x * 0.3f;
            b.add(box({0.3f, h * 0.4f, 0.42f}, s.colour), vec3{x, h * 0.5f + 0.0f, z});
            // The thighs reach 0.25 toward the middle from either row; subtracting side * 0.25
            // makes the two rows face each other.
            b.add(box({0.3f, 0.15f, 0.4f}, shade(s.colour, 0.8f)), vec3{x - side * 0.25f, h * 0.3f, z});
            b.add(capsule(0.12f, 0.26f, kSkin, 8, 2), vec3{x, h * 0.78f, z});
            b.add(capsule(0.14f, 0.24f, shade(s.colour, 0.7f), 8, 2), vec3{x, h - 0.12f, z});
        }
    }
    return b.done();
}

// ---- barriers and markers ----------------------------------------------------------------

ModelForm barrier(const ModelSpec& s) {
    // The origin is the post and the boom reaches toward +x, so this model is not centred in x.
    // modelBounds has a special case that must follow any change to its reach.
    Builder b;
    const float length = s.size.x;
    // The pin is at 1 m unless the model is too low for the post's 0.15 above it: a height of 1
    // gives 0.85.
    const float pinHeight = std::min(1.0f, s.size.y - 0.15f);
    b.add(box({0.5f, pinHeight + 0.15f, 0.5f}, kConcrete), vec3{0, (pinHeight + 0.15f) * 0.5f, 0});
    b.add(box({0.54f, 0.2f, 0.54f}, kRed), vec3{0, pinHeight + 0.05f, 0});
    b.add(box({0.3f, 0.14f, 0.3f}, kTailLight), vec3{0, pinHeight + 0.22f, 0}, Material::Glow);
    // The rest the boom's tip lies on.
    b.add(box({0.15f, pinHeight - 0.05f, 0.15f}, kConcrete),
          vec3{length - 0.35f, (pinHeight - 0.05f) * 0.5f, 0});
    b.add(box({0.3f, 0.1f, 0.35f}, kDark), vec3{length - 0.35f, pinHeight - 0.1f, 0});
    Mesh boom;
    constexpr float kStripe = 1.0f;
    // Whole stripes of about a metre, at least one, then stretched to fit. A length of 6 leaves
    // 5.7 for the boom: five stripes of 1.14, from x = 0.3 to exactly 6, starting with red.
    const int stripes = std::max(1, static_cast<int>((length - 0.3f) / kStripe));
    const float stripe = (length - 0.3f) / static_cast<float>(stripes);
    for (int i = 0; i < stripes; ++i)
        append(boom, box({stripe, 0.14f, 0.12f}, i % 2 == 0 ? kRed : kWhite),
               at({0.3f + (static_cast<float>(i) + 0.5f) * stripe, 0, 0}));
    // The counterweight reaches from -0.4 to 0.3 around the pin; the -0.4 returns as the lower x
    // in modelBounds.
    append(boom, box({0.7f, 0.3f, 0.3f}, kDark), at({-0.05f, 0, 0}));
    // The boom's mesh has its origin at the pin, so turning it there lifts the tip off its rest.
    b.moving(boom, Motion::Boom, {at({0, pinHeight, 0})});
    return b.done();
}

ModelForm ring(const ModelSpec& s) {
    // A glowing hoop standing across the road to drive through.
    Builder b;
    const float thickness = std::max(0.15f, s.size.x * 0.025f);
    // Takes the tube's thickness off, so the outer edge fits both width and height. For 8 by 6 the
    // thickness is 0.2, the radius 2.8 and the centre at 3, and the hoop spans y from 0 to 6.
    const float radius = std::min(s.size.x, s.size.y) * 0.5f - thickness;
    b.add(torus(radius, thickness, s.colour, 40, 8), vec3{0, radius + thickness, 0}, Material::Glow);
    for (const float side : {-1.0f, 1.0f})
        b.add(box({0.5f, 0.05f, s.size.z * 0.9f}, s.colour), vec3{side * radius * 0.75f, 0.1f, 0},
              Material::Glow);
    return b.done();
}

// Four glowing strips along the inside of the rectangle. At the default height they begin at 0.08,
// just above the road's painted lines, which end at 0.07.
void groundFrame(Builder& b, vec3 size, vec4 colour, float y = 0.1f) {
    const float t = 0.35f;
    for (const float side : {-1.0f, 1.0f}) {
        b.add(box({size.x, 0.04f, t}, colour), vec3{0, y, side * (size.z * 0.5f - t * 0.5f)}, Material::Glow);
        // Shortened by the width of both other strips, so the corners are not drawn twice.
        b.add(box({t, 0.04f, size.z - 2 * t}, colour), vec3{side * (size.x * 0.5f - t * 0.5f), y, 0},
              Material::Glow);
    }
}

ModelForm stopLine(const ModelSpec& s) {
    Builder b;
    b.add(box({s.size.x * 0.9f, 0.04f, 0.6f}, s.colour), vec3{0, 0.1f, s.size.z * 0.3f}, Material::Glow);
    // Three chevrons, 0.6 apart, behind the line. Each is two strips turned opposite ways, their
    // inner ends meeting in the middle and swung toward +z, so they point at the line.
    for (int i = 0; i < 3; ++i) {
        const float z = -s.size.z * 0.3f + static_cast<float>(i) * 0.6f;
        for (const float side : {-1.0f, 1.0f})
            b.add(box({1.4f, 0.04f, 0.3f}, s.colour), turned(at({side * 0.5f, 0.1f, z}), side * 35.0f, kY),
                  Material::Glow);
    }
    return b.done();
}

ModelForm pickupPad(const ModelSpec& s) {
    Builder b;
    groundFrame(b, s.size, s.colour);
    for (const float sx : {-1.0f, 1.0f})
        for (const float sz : {-1.0f, 1.0f}) {
            // The posts stop 0.2 below the full height, where a glowing cap is centred on each.
            b.add(
                cylinder(0.12f, s.size.y - 0.2f, kWhite, 8),
                vec3{sx * (s.size.x * 0.5f - 0.2f), (s.size.y - 0.2f) * 0.5f, sz * (s.size.z * 0.5f - 0.2f)});
            b.add(capsule(0.2f, 0.4f, s.colour, 8, 2),
                  vec3{sx * (s.size.x * 0.5f - 0.2f), s.size.y - 0.2f, sz * (s.size.z * 0.5f - 0.2f)},
                  Material::Glow);
        }
    return b.done();
}

ModelForm finish(const ModelSpec& s) {
    // A glowing bay on the ground under a chequered banner on two flag poles.
    Builder b;
    groundFrame(b, s.size, s.colour);
    const float poleHeight = s.size.y - 0.1f;
    const float x = s.size.x * 0.5f - 0.2f;
    for (const float side : {-1.0f, 1.0f}) {
        b.add(cylinder(0.12f, poleHeight, kWhite, 8), vec3{side * x, poleHeight * 0.5f, 0});
        b.add(capsule(0.1f, 0.2f, kYellow, 6, 2), vec3{side * x, s.size.y - 0.1f, 0});
    }
    // About one square per metre of width, at least two. At a width of 6 the poles stand at 2.8
    // either side and six squares of 0.933 fill the span between them exactly.
    const int squares = std::max(2, static_cast<int>(s.size.x));
    const float square = (2 * x) / static_cast<float>(squares);
    for (int i = 0; i < squares; ++i)
        for (int row = 0; row < 2; ++row)
            b.add(box({square, 0.5f, 0.05f}, (i + row) % 2 == 0 ? kDark : kWhite),
                  vec3{-x + (static_cast<float>(i) + 0.5f) * square,
                       poleHeight - 0.35f - 0.5f * static_cast<float>(row), 0});
    // A coloured panel beside the +x pole, from 0.1 to 1.7 inside it and below the two chequered
    // rows.
    b.add(box({1.6f, 1.0f, 0.04f}, s.colour), vec3{x + 0.0f - 0.9f, poleHeight - 2.0f, 0.1f}, Material::Glow);
    return b.done();
}

ModelForm arrow(const ModelSpec& s) {
    Builder b;
    const float w = s.size.x * 0.5f, l = s.size.z * 0.5f;
    const std::vector<vec2> outline{{-w * 0.4f, -l}, {w * 0.4f, -l}, {w * 0.4f, l * 0.1f}, {w, l * 0.1f},
                                    {0, l},          {-w, l * 0.1f}, {-w * 0.4f, l * 0.1f}};
    // The outline points along its local +y; a quarter turn about x lays it flat with the tip
    // toward +z. It is 0.2 thick, so its upper face is at the model's full height.
    b.add(extrusion(outline, 0.2f, s.colour), turned(at({0, s.size.y - 0.1f, 0}), 90.0f, kX), Material::Glow);
    return b.done();
}

// ---- buildings and props -----------------------------------------------------------------

void windowRows(Builder& b, vec3 body, float base, float inset) {
    // One floor for each 3 m of wall, rounded down, at least one. A wall 7 high has two floors of
    // 3.5, with windows centred at 1.925 and 5.425 above base.
    const int floors = std::max(1, static_cast<int>(body.y / 3.0f));
    for (int f = 0; f < floors; ++f) {
        const float y = base + (static_cast<float>(f) + 0.55f) * body.y / static_cast<float>(floors);
        // Axis 0 stands for the two walls facing x, whose windows run along z, and axis 2 for the
        // walls facing z. Positions and pane sizes swap accordingly.
        for (int axis : {0, 2}) {
            const float along = axis == 0 ? body.z : body.x;
            const float across = axis == 0 ? body.x : body.z;
            const int count = std::max(1, static_cast<int>(along / 3.0f));
            for (int i = 0; i < count; ++i) {
                const float t =
                    -along * 0.5f + (static_cast<float>(i) + 0.5f) * along / static_cast<float>(count);
                for (const float side : {-1.0f, 1.0f}) {
                    // The value called inset is added to the half width, so a positive one moves
                    // the panes outward. At 0 a pane is centred on the wall and stands out by half
                    // its 0.06.
                    const vec3 p = axis == 0 ? vec3{side * (across * 0.5f + inset), y, t}
                                             : vec3{t, y, side * (across * 0.5f + inset)};
                    const vec3 size = axis == 0 ? vec3{0.06f, 1.1f, 1.2f} : vec3{1.2f, 1.1f, 0.06f};
                    b.add(box(size, kGlassTint), p, Material::Glass);
                }
            }
        }
    }
}

ModelForm building(const ModelSpec& s) {
    Builder b;
    const vec3 z = s.size;
    // Any variant maps to a roof: 0 is flat, 1 pitched, 2 a hangar's arch.
    const int roof = std::abs(s.variant) % 3;
    // A flat roof takes only its 0.3 slab from the height; the others leave 38 % for the roof to
    // rise in.
    const float bodyHeight = roof == 0 ? z.y - 0.3f : z.y * 0.62f;
    // The walls stand 0.2 inside the size on each side, so the roofs, built to the full size,
    // overhang them.
    const vec3 body{z.x - 0.4f, bodyHeight, z.z - 0.4f};
    b.add(box(body, s.colour), vec3{0, bodyHeight * 0.5f, 0});
    b.add(box({z.x - 0.3f, 0.3f, z.z - 0.3f}, shade(s.colour, 0.6f)), vec3{0, 0.15f, 0});
    windowRows(b, body, 0.0f, 0.0f);
    b.add(box({1.4f, 2.2f, 0.08f}, kWood), vec3{0, 1.1f, body.z * 0.5f + 0.02f});
    if (roof == 0) {
        b.add(box({z.x, 0.3f, z.z}, shade(s.colour, 0.7f)), vec3{0, z.y - 0.15f, 0});
        b.add(box({1.2f, 0.8f, 1.2f}, kSteel), vec3{z.x * 0.25f, z.y - 0.4f, -z.z * 0.2f});
    } else if (roof == 1) {
        const vec4 tiles{0.3f, 0.07f, 0.04f, 1.0f};
        const float rise = z.y - bodyHeight;
        b.add(wedge({z.x, rise, z.z * 0.5f}, tiles), vec3{0, bodyHeight + rise * 0.5f, z.z * 0.25f});
        // The same wedge turned half round, so the two slopes mirror each other across z = 0.
        b.add(wedge({z.x, rise, z.z * 0.5f}, tiles),
              turned(at({0, bodyHeight + rise * 0.5f, -z.z * 0.25f}), 180.0f, kY));
    } else {
        // A hangar's curved roof over its whole length.
        std::vector<vec2> arch;
        const float rise = z.y - bodyHeight;
        // Thirteen points over half an ellipse, from +x to -x, starting at wall height and
        // reaching the full height in the middle. The straight edge that closes the outline lies
        // on top of the walls.
        for (int i = 0; i <= 12; ++i) {
            const float a = std::numbers::pi_v<float> * static_cast<float>(i) / 12.0f;
            arch.push_back({z.x * 0.5f * std::cos(a), bodyHeight + rise * std::sin(a)});
        }
        b.add(extrusion(arch, z.z, shade(kSteel, 1.2f)), glm::mat4(1.0f));
        b.add(box({z.x - 0.35f, 0.6f, z.z - 0.35f}, kYellow), vec3{0, bodyHeight - 0.5f, 0});
    }
    return b.done();
}

ModelForm tent(const ModelSpec& s) {
    Builder b;
    const vec3 z = s.size;
    b.add(extrusion({{-z.x * 0.5f, 0}, {z.x * 0.5f, 0}, {0, z.y}}, z.z, s.colour), glm::mat4(1.0f));
    // The entrance is a smaller dark triangle that stands 0.035 out of the front face, so the two
    // do not share a plane.
    b.add(extrusion({{-z.x * 0.15f, 0}, {z.x * 0.15f, 0}, {0, z.y * 0.55f}}, 0.05f, kDark),
          vec3{0, 0, z.z * 0.5f + 0.01f});
    b.add(cylinder(0.06f, z.y * 0.15f, kWood, 6), vec3{0, z.y * 1.0f - z.y * 0.08f, z.z * 0.5f - 0.1f});
    return b.done();
}

ModelForm prison(const ModelSpec& s) {
    Builder b;
    const vec3 z = s.size;
    const vec4 grey{0.26f, 0.26f, 0.25f, 1.0f};
    const float blockHeight = z.y * 0.55f;
    const vec3 block{z.x * 0.8f, blockHeight, z.z * 0.7f};
    b.add(box(block, s.colour), vec3{0, blockHeight * 0.5f, 0});
    b.add(box({block.x + 0.3f, 0.3f, block.z + 0.3f}, grey), vec3{0, blockHeight + 0.15f, 0});
    // Barred slits along the long sides.
    const int slits = std::max(2, static_cast<int>(block.x / 2.0f));
    for (int i = 0; i < slits; ++i) {
        const float x =
            -block.x * 0.5f + (static_cast<float>(i) + 0.5f) * block.x / static_cast<float>(slits);
        for (const float side : {-1.0f, 1.0f})
            b.add(box({0.35f, 1.3f, 0.06f}, kDark), vec3{x, blockHeight * 0.6f, side * block.z * 0.5f});
    }
    b.add(box({3.0f, 2.8f, 0.1f}, kSteel), vec3{0, 1.4f, block.z * 0.5f + 0.02f});
    // Towers stand at the front corners. Variant 1 keeps the one at -x and other values give both.
    // Their centres lie 1.2 inside the edge, half the cabin's 2.4, so the cabin ends flush with
    // the size.
    const int towers = s.variant == 1 ? 1 : 2;
    for (int t = 0; t < towers; ++t) {
        const float x = t == 0 ? -z.x * 0.5f + 1.2f : z.x * 0.5f - 1.2f;
        const float zz = z.z * 0.5f - 1.2f;
        // Leaves 2.2 for the cabin's 1.4 and the roof's 0.8. At a height of 10 the shaft ends at
        // 7.8, the cabin at 9.2 and the roof at 10.
        const float shaft = z.y - 2.2f;
        b.add(box({1.2f, shaft, 1.2f}, grey), vec3{x, shaft * 0.5f, zz});
        b.add(box({2.4f, 1.4f, 2.4f}, s.colour), vec3{x, shaft + 0.7f, zz});
        // The band is 0.02 wider than the cabin both ways, so the glass shows on all four sides.
        b.add(box({2.42f, 0.6f, 2.42f}, kGlassTint), vec3{x, shaft + 0.8f, zz}, Material::Glass);
        b.add(wedge({2.4f, 0.8f, 1.2f}, kDark), vec3{x, z.y - 0.4f, zz + 0.6f});
        b.add(wedge({2.4f, 0.8f, 1.2f}, kDark), turned(at({x, z.y - 0.4f, zz - 0.6f}), 180.0f, kY));
        b.add(box({0.4f, 0.3f, 0.4f}, kHeadlight), vec3{x, shaft + 0.15f, zz + 1.25f - 0.05f},
              Material::Glow);
    }
    return b.done();
}

ModelForm wall(const ModelSpec& s) {
    Builder b;
    const vec3 z = s.size;
    b.add(box({z.x, z.y - 0.25f, z.z}, s.colour), vec3{0, (z.y - 0.25f) * 0.5f, 0});
    b.add(box({z.x, 0.25f, z.z}, shade(s.colour, 0.7f)), vec3{0, z.y - 0.125f, 0});
    return b.done();
}

ModelForm fence(const ModelSpec& s) {
    // Posts along its longer side, two rails between them.
    Builder b;
    const bool alongX = s.size.x >= s.size.z;
    const float length = alongX ? s.size.x : s.size.z;
    // At least two posts, which also keeps the division by posts - 1 below from being by zero. A
    // length of 10 gives five posts 2.46 apart, the end ones set 0.08 in so they stay inside.
    const int posts = std::max(2, static_cast<int>(length / 2.5f) + 1);
    // Turns a distance along the fence and a height into a position, so the code below is written
    // once for both directions.
    const auto place = [&](float t, float y) { return alongX ? vec3{t, y, 0} : vec3{0, y, t}; };
    for (int i = 0; i < posts; ++i) {
        const float t =
            -length * 0.5f + 0.08f + static_cast<float>(i) * (length - 0.16f) / static_cast<float>(posts - 1);
        b.add(box({0.15f, s.size.y, 0.15f}, s.colour), place(t, s.size.y * 0.5f));
    }
    for (const float y : {0.45f, 0.85f}) {
        const vec3 rail = alongX ? vec3{length, 0.08f, 0.06f} : vec3{0.06f, 0.08f, length};
        b.add(box(rail, shade(s.colour, 0.8f)), place(0, s.size.y * y));
    }
    return b.done();
}

ModelForm tree(const ModelSpec& s) {
    Builder b;
    const vec3 z = s.size;
    const int shape = std::abs(s.variant) % 3;
    const float radius = std::min(z.x, z.z) * 0.5f;
    constexpr std::array<vec4, 3> kLeaves{
        {{0.03f, 0.12f, 0.03f, 1}, {0.07f, 0.2f, 0.03f, 1}, {0.12f, 0.22f, 0.04f, 1}}};
    // The shape also picks the leaf colour, so the variant cannot set one without the other.
    const vec4 leaves = kLeaves[static_cast<std::size_t>(shape)];
    const float trunk = z.y * (shape == 0 ? 0.25f : 0.4f);
    // Few sides: a level has hundreds of trees, and a crown reads by its outline and its shading,
    // not its roundness.
    b.add(frustum(radius * 0.14f, radius * 0.09f, trunk + 0.3f, kWood, 5), vec3{0, (trunk + 0.3f) * 0.5f, 0});
    if (shape == 0) {  // a fir: three stacked cones
        // The cones are 1.2 tiers tall and start half a tier apart, so the third ends at 0.5 + 0.5
        // + 1.2 = 2.2 tiers. Dividing by 2.2 makes that the full height.
        const float tier = (z.y - trunk) / 2.2f;
        for (int i = 0; i < 3; ++i) {
            // Each cone is a quarter of the radius narrower than the one below it: 1, 0.75 and 0.5
            // of the full radius.
            const float r = radius * (1.0f - 0.25f * static_cast<float>(i));
            b.add(frustum(r, 0.0f, tier * 1.2f, shade(leaves, 1.0f + 0.12f * static_cast<float>(i)), 7),
                  vec3{0, trunk + tier * 0.6f + static_cast<float>(i) * tier * 0.5f, 0});
        }
    } else if (shape == 1) {  // a round crown
        b.add(capsule(radius, z.y - trunk, leaves, 8, 3), vec3{0, trunk + (z.y - trunk) * 0.5f, 0});
    } else {  // a crown in two lobes
        // One lobe is centred at 35 % of the crown's height and the other at 65 %, offset to
        // opposite sides. Sideways they reach 0.28 + 0.7 = 0.98 of the radius, so the crown keeps
        // within its size.
        b.add(capsule(radius * 0.7f, (z.y - trunk) * 0.7f, leaves, 7, 2),
              vec3{-radius * 0.28f, trunk + (z.y - trunk) * 0.35f, 0});
        b.add(capsule(radius * 0.7f, (z.y - trunk) * 0.7f, shade(leaves, 1.2f), 7, 2),
              vec3{radius * 0.28f, trunk + (z.y - trunk) * 0.65f, 0});
    }
    return b.done();
}

// A level's far edge: a belt of two staggered rows of trees just inside the rectangle its size
// spans (x by z), no taller than its height. Each of the three tree shapes is one mesh pinned where its trees
// stand, since a treeline is seen whole and hundreds of separate trees would each be drawn.
ModelForm treeline(const ModelSpec& s) {
    constexpr float kSpacing = 10.0f;
    constexpr float kRows[2] = {4.0f, 11.0f};  // how far inside the rectangle each row stands
    std::array<ModelForm, 3> shapes;
    for (int k = 0; k < 3; ++k)
        shapes[static_cast<std::size_t>(k)] = tree({"tree", {4, k == 0 ? 8.0f : 7.0f, 4}, s.colour, k});
    std::array<std::vector<glm::mat4>, 3> places;
    std::uint32_t state = static_cast<std::uint32_t>(s.variant) * 2246822519u + 7u;
    const auto random = [&] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    };
    const auto plant = [&](vec3 spot) {
        const auto shape = std::min<std::size_t>(2, static_cast<std::size_t>(random() * 3.0f));
        const float scale = s.size.y / (shape == 0 ? 8.0f : 7.0f) * (0.75f + 0.25f * random());
        const float turn = random() * 360.0f;
        const vec3 jitter{(random() - 0.5f) * 3.0f, 0.0f, (random() - 0.5f) * 3.0f};
        places[shape].push_back(turned(at(spot + jitter), turn, kY) *
                                glm::scale(glm::mat4(1.0f), vec3(scale)));
    };
    for (int row = 0; row < 2; ++row) {
        const float hx = s.size.x * 0.5f - kRows[row], hz = s.size.z * 0.5f - kRows[row];
        const float shift = row == 0 ? 0.0f : kSpacing * 0.5f;
        for (float x = -hx + shift; x <= hx; x += kSpacing) {
            plant({x, 0.0f, -hz});
            plant({x, 0.0f, hz});
        }
        for (float z = -hz + kSpacing - shift; z <= hz - kSpacing * 0.5f; z += kSpacing) {
            plant({-hx, 0.0f, z});
            plant({hx, 0.0f, z});
        }
    }
    ModelForm form;
    for (std::size_t k = 0; k < shapes.size(); ++k) {
        for (const ModelPart& part : shapes[k].parts) {
            ModelPart copies{part.mesh, part.material, part.motion, {}};
            for (const glm::mat4& where : places[k])
                for (const glm::mat4& pin : part.pins) copies.pins.push_back(where * pin);
            if (!copies.pins.empty()) form.parts.push_back(std::move(copies));
        }
    }
    return form;
}

// A spark thrown off a hard hit: a speck that shines by itself.
ModelForm spark(const ModelSpec& s) {
    Builder b;
    b.add(box(s.size, s.colour), vec3{0, s.size.y * 0.5f, 0}, Material::Glow);
    return b.done();
}

// A puff of dust from the wheels or a soft hit: a low, rounded cloud.
ModelForm dust(const ModelSpec& s) {
    Builder b;
    const float r = std::min({s.size.x, s.size.y, s.size.z}) * 0.5f;
    b.add(capsule(r, s.size.y, s.colour, 7, 2), vec3{0, s.size.y * 0.5f, 0});
    return b.done();
}

ModelForm fuelTank(const ModelSpec& s) {
    Builder b;
    const float radius = std::min(s.size.x, s.size.z) * 0.5f - 0.1f;
    const float wallHeight = s.size.y * 0.8f;
    b.add(cylinder(radius, wallHeight, s.colour, 24), vec3{0, wallHeight * 0.5f, 0});
    // The roof cone takes the upper fifth of the height and begins at the wall's radius, so the
    // two join without a step.
    b.add(frustum(radius, radius * 0.15f, s.size.y - wallHeight, s.colour, 24),
          vec3{0, wallHeight + (s.size.y - wallHeight) * 0.5f, 0});
    b.add(cylinder(radius + 0.05f, 0.4f, kRed, 24), vec3{0, wallHeight * 0.7f, 0});
    b.add(box({0.5f, wallHeight, 0.08f}, kDark), vec3{0, wallHeight * 0.5f, radius + 0.0f});
    return b.done();
}

ModelForm gantry(const ModelSpec& s) {
    // A canopy on four legs, with the pipe's arm reaching out over the lane.
    Builder b;
    const vec3 z = s.size;
    for (const float sx : {-1.0f, 1.0f})
        for (const float sz : {-1.0f, 1.0f})
            b.add(box({0.35f, z.y - 0.5f, 0.35f}, kYellow),
                  vec3{sx * (z.x * 0.5f - 0.3f), (z.y - 0.5f) * 0.5f, sz * (z.z * 0.5f - 0.3f)});
    // The canopy is 0.5 thick with its top at the full height; legs and standing pipe end at its
    // underside.
    b.add(bevelledBox({z.x, 0.5f, z.z}, 0.1f, s.colour), vec3{0, z.y - 0.25f, 0});
    b.add(box({z.x * 0.4f, 2.0f, 1.6f}, kSteel), vec3{0, 1.0f, 0});
    b.add(cylinder(0.2f, z.y - 0.5f, kDark, 8), vec3{-z.x * 0.5f + 0.3f, (z.y - 0.5f) * 0.5f, 0.8f});
    return b.done();
}

ModelForm pipe(const ModelSpec& s) {
    // The fuel pipe on its arm at the gantry's height, its spout hanging at the near end.
    Builder b;
    const float y = s.size.y - 0.3f;
    const float radius = std::min(0.25f, s.size.z * 0.3f);
    b.add(cylinder(radius, s.size.x, kDark, 10), lyingAlongX({0, y, 0}));
    b.add(cylinder(radius * 1.3f, 0.3f, kYellow, 10), lyingAlongX({-s.size.x * 0.5f + 0.15f, y, 0}));
    // The pieces at the near end share one x and are stacked downward. At a height of 5 the pipe
    // lies at 4.7, the drop ends at 2.95, the nozzle at 2.65 and the light at 2.5.
    const float drop = s.size.y * 0.35f;
    b.add(cylinder(radius * 0.8f, drop, kDark, 8), vec3{-s.size.x * 0.5f + 0.15f, y - drop * 0.5f, 0});
    b.add(frustum(radius * 0.5f, radius * 1.0f, 0.3f, kSteel, 8),
          vec3{-s.size.x * 0.5f + 0.15f, y - drop - 0.15f, 0});
    b.add(box({0.2f, 0.2f, 0.2f}, kYellow), vec3{-s.size.x * 0.5f + 0.15f, y - drop - 0.35f, 0},
          Material::Glow);
    return b.done();
}

// Variant 1 makes a quay, in concrete with yellow kerbs and bollards in place of painted lines.
// The traffic runs along z, and the slab's top at 0.06 is the height that painted lines build on.
ModelForm road(const ModelSpec& s) {
    Builder b;
    const vec3 z = s.size;
    const float slab = 0.06f;
    const bool quay = s.variant == 1;
    const vec4 surface = quay ? kConcrete : s.colour;
    b.add(box({z.x, slab, z.z}, surface), vec3{0, slab * 0.5f, 0}, Material::Ground);
    const float kerb = 0.3f;
    for (const float side : {-1.0f, 1.0f}) {
        b.add(box({kerb, 0.14f, z.z}, quay ? kYellow : kConcrete),
              vec3{side * (z.x * 0.5f - kerb * 0.5f), 0.07f, 0});
        // Painted lines rest on the slab as strips 0.01 thick, from 0.06 to 0.07, so they never
        // share a plane with its surface.
        if (!quay)
            b.add(box({0.14f, 0.01f, z.z - 1.0f}, kWhite), vec3{side * (z.x * 0.5f - 0.8f), slab + 0.005f, 0},
                  Material::Ground);
    }
    if (quay) {
        // Bollards along both edges.
        const int count = std::max(1, static_cast<int>(z.z / 12.0f));
        for (int i = 0; i < count; ++i)
            for (const float side : {-1.0f, 1.0f})
                b.add(capsule(0.2f, 0.6f, kDark, 8, 2),
                      vec3{side * (z.x * 0.5f - 0.6f), 0.35f,
                           -z.z * 0.5f + (static_cast<float>(i) + 0.5f) * z.z / static_cast<float>(count)});
        return b.done();
    }
    // Dashes down the middle, 3 m on and 3 m off.
    const int dashes = std::max(1, static_cast<int>(z.z / 6.0f));
    for (int i = 0; i < dashes; ++i)
        b.add(box({0.15f, 0.01f, 3.0f}, kWhite),
              vec3{0, slab + 0.005f,
                   -z.z * 0.5f + (static_cast<float>(i) + 0.5f) * z.z / static_cast<float>(dashes)},
              Material::Ground);
    return b.done();
}

ModelForm laneMarking(const ModelSpec& s) {
    Builder b;
    // The longer side is the direction of the lane and the shorter one is the width of the paint;
    // a square counts as running along z.
    const bool alongZ = s.size.z >= s.size.x;
    const float length = alongZ ? s.size.z : s.size.x;
    const float width = alongZ ? s.size.x : s.size.z;
    const int dashes = std::max(1, static_cast<int>(length / 6.0f));
    for (int i = 0; i < dashes; ++i) {
        const float t = -length * 0.5f + (static_cast<float>(i) + 0.5f) * length / static_cast<float>(dashes);
        // Lies from 0.07 to 0.08, directly above the lines that road() paints, so it can cover
        // them.
        b.add(box(alongZ ? vec3{width, 0.01f, 3.0f} : vec3{3.0f, 0.01f, width}, s.colour),
              alongZ ? vec3{0, 0.075f, t} : vec3{t, 0.075f, 0}, Material::Ground);
    }
    return b.done();
}

float noise(vec2 p) {
    // Two crossing ripples and a hash: a patchy field without a texture.
    const float hash = std::sin(p.x * 12.9898f + p.y * 78.233f) * 43758.5453f;
    // The ripples give -0.5 to 0.5 and the hash adds up to 0.15, so the result can go below zero.
    return 0.5f * std::sin(p.x * 0.045f + std::sin(p.y * 0.031f) * 2.0f) * std::cos(p.y * 0.052f) +
           0.15f * (hash - std::floor(hash));
}

vec4 grassShade(vec2 at, vec4 colour) {
    // The colour is scaled by the noise, each channel by its own amount, so patches shift in hue
    // as well as brightness. Red, for one, runs from 0.675 to about 1.08 times the given value.
    const float n = noise(at);
    return {colour.r * (0.85f + 0.35f * n), colour.g * (0.9f + 0.25f * n), colour.b * (0.85f + 0.2f * n),
            colour.a};
}

// Wide flat surfaces come in tiles of about this many metres, each a part of its own, so a
// renderer can leave out the tiles its view does not reach: a grid as fine as the grass wants is
// far more vertices than a software rasteriser can afford to shade off screen.
constexpr float kTile = 150.0f;

/// A level grid of `size` in cells of about `cell` metres, as tiles; the vertices are in model
/// space (every pin is the origin), so tiles that share an edge share its vertices exactly.
void addTiledGrid(ModelForm& form, vec3 size, float cell, vec4 colour, Shade shadeAt, Material material,
                  float y) {
    // Rounding up keeps a tile at or below kTile. A side of 400 gives three tiles of 133.3; with
    // cells of 12 each tile gets eleven, so the real cell is 12.12. The lower limit of one keeps
    // small surfaces drawable.
    const int tilesX = std::max(1, static_cast<int>(std::ceil(size.x / kTile)));
    const int tilesZ = std::max(1, static_cast<int>(std::ceil(size.z / kTile)));
    const int cellsX = std::max(1, static_cast<int>(std::lround(size.x / static_cast<float>(tilesX) / cell)));
    const int cellsZ = std::max(1, static_cast<int>(std::lround(size.z / static_cast<float>(tilesZ) / cell)));
    const int columns = tilesX * cellsX, rows = tilesZ * cellsZ;
    // Works from the grid-wide index and not from a tile's own corner, so two tiles compute a
    // shared edge from the same integers and get identical floats. Adding up per-tile offsets
    // could open hairline cracks.
    const auto point = [&](int i, int j) {
        return vec2{size.x * (static_cast<float>(i) / static_cast<float>(columns) - 0.5f),
                    size.z * (static_cast<float>(j) / static_cast<float>(rows) - 0.5f)};
    };
    for (int tz = 0; tz < tilesZ; ++tz) {
        for (int tx = 0; tx < tilesX; ++tx) {
            Mesh mesh;
            for (int j = 0; j <= cellsZ; ++j) {
                for (int i = 0; i <= cellsX; ++i) {
                    // With eleven cells a tile, the last column of tile 0 and the first of tile 1
                    // are both index 11.
                    const vec2 p = point(tx * cellsX + i, tz * cellsZ + j);
                    // A null shadeAt gives the surface one flat colour. The normal is straight up,
                    // as the grid is level.
                    mesh.vertices.push_back(
                        {{p.x, y, p.y}, {0, 1, 0}, shadeAt != nullptr ? shadeAt(p, colour) : colour});
                }
            }
            // Vertices per row, one more than the cells, and so the step from a vertex to the one
            // behind it in z.
            const auto n = static_cast<std::uint32_t>(cellsX + 1);
            for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(cellsZ); ++j) {
                for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(cellsX); ++i) {
                    // The corners of a cell: a and b on one row, c and d on the next. With eleven
                    // cells the first are 0, 1, 12 and 13. The order a, c, d and a, d, b runs
                    // counter-clockwise seen from above, so both triangles face up.
                    const std::uint32_t a = j * n + i, b = a + 1, c = a + n, d = c + 1;
                    mesh.indices.insert(mesh.indices.end(), {a, c, d, a, d, b});
                }
            }
            // Goes straight into the form, as a Builder would merge the tiles into one mesh again.
            form.parts.push_back({std::move(mesh), material, Motion::None, {glm::mat4(1.0f)}});
        }
    }
}

ModelForm ground(const ModelSpec& s) {
    ModelForm form;
    // The grass colour is computed per vertex, so the 12 m cells also set how fine the patches can
    // be.
    addTiledGrid(form, s.size, 12.0f, s.colour, grassShade, Material::Ground, 0.0f);
    return form;
}

ModelForm water(const ModelSpec& s) {
    ModelForm form;
    // Fine enough for the swell the renderer moves it in; the ripples are in its normals.
    addTiledGrid(form, s.size, 2.5f, s.colour, nullptr, Material::Water, std::min(0.04f, s.size.y));
    return form;
}

ModelForm pier(const ModelSpec& s) {
    Builder b;
    const vec3 z = s.size;
    b.add(box({z.x, 0.2f, z.z}, kWood), vec3{0, z.y - 0.1f, 0});
    // Three piles on each side, at both ends and the middle, reaching from y = 0 to the underside
    // of the planks.
    for (const float sx : {-1.0f, 1.0f})
        for (int i = 0; i < 3; ++i)
            b.add(cylinder(0.15f, z.y - 0.2f, shade(kWood, 0.6f), 8),
                  vec3{-z.x * 0.5f + 0.3f + static_cast<float>(i) * (z.x - 0.6f) * 0.5f, (z.y - 0.2f) * 0.5f,
                       sx * (z.z * 0.5f - 0.2f)});
    return b.done();
}

ModelForm quay(const ModelSpec& s) {
    // Works on a copy, so whatever variant the spec holds, road() takes its quay branch.
    ModelSpec slab = s;
    slab.variant = 1;
    return road(slab);
}

ModelForm crane(const ModelSpec& s) {
    Builder b;
    const vec3 z = s.size;
    const float post = 0.35f;
    // The same offset serves x and z, so the tower is square in plan and depends on the width
    // alone.
    const float leg = z.x * 0.3f;
    for (const float sx : {-1.0f, 1.0f})
        for (const float sz : {-1.0f, 1.0f})
            b.add(box({post, z.y - 2.0f, post}, s.colour), vec3{sx * leg, (z.y - 2.0f) * 0.5f, sz * leg});
    // Braces every 3 m from 2 m up to the cabin's underside. At a height of 20 they lie at 2, 5,
    // 8, 11, 14 and 17; at 4 or less there are none.
    for (float y = 2.0f; y < z.y - 2.0f; y += 3.0f)
        for (const float sz : {-1.0f, 1.0f}) {
            b.add(box({leg * 2, 0.15f, 0.15f}, s.colour), vec3{0, y, sz * leg});
            b.add(box({0.15f, 0.15f, leg * 2}, s.colour), vec3{sz * leg, y, 0});
        }
    b.add(box({z.x, 0.5f, z.z}, kConcrete), vec3{0, 0.25f, 0});
    b.add(bevelledBox({leg * 2.6f, 2.0f, leg * 2.6f}, 0.1f, s.colour), vec3{0, z.y - 1.0f, 0});
    // Just wider than the cabin in x and much shorter in z, so the windows show on the two sides
    // only.
    b.add(box({leg * 2.62f, 0.7f, leg * 1.4f}, kGlassTint), vec3{0, z.y - 0.8f, 0.1f}, Material::Glass);
    return b.done();
}

ModelForm craneArm(const ModelSpec& s) {
    Builder b;
    const vec3 z = s.size;
    b.add(box({z.x, z.y * 0.6f, 1.0f}, s.colour), vec3{0, z.y * 0.5f, 0});
    // The counterweight fills the -x end, from -0.5 to -0.34 of the length, and the dark block
    // near the +x end hangs down to y = 0.
    b.add(box({z.x * 0.16f, z.y, z.z}, kConcrete), vec3{-z.x * 0.42f, z.y * 0.5f, 0});
    b.add(box({0.6f, 0.4f, std::min(0.8f, z.z)}, kDark), vec3{z.x * 0.42f, 0.2f, 0});
    return b.done();
}

ModelForm pad(const ModelSpec& s) {
    // Helipad (0, round), station platform (1), garage floor (2).
    Builder b;
    const vec3 z = s.size;
    const int kind = std::abs(s.variant) % 3;
    // Only the platform uses the spec's height, up to 0.8; the other two are thin floors whatever
    // the size says.
    const float height = kind == 1 ? std::min(0.8f, z.y) : 0.08f;
    if (kind == 0) {  // round, as helipads are
        b.add(cylinder(std::min(z.x, z.z) * 0.5f, height, s.colour, 40), vec3{0, height * 0.5f, 0},
              Material::Ground);
    } else {
        b.add(box({z.x, height, z.z}, s.colour), vec3{0, height * 0.5f, 0},
              kind == 1 ? Material::Solid : Material::Ground);
    }
    if (kind == 0) {
        // The marks use 0.4 of the smaller side against the disc's 0.5, so ring and letter stay
        // inside its edge. Two bars at 0.3 r and a crossbar 0.6 r wide join into an H.
        const float r = std::min(z.x, z.z) * 0.4f;
        b.add(torus(r, 0.05f, kYellow, 32, 4), turned(at({0, height, 0}), 90.0f, kX), Material::Ground);
        b.add(box({0.6f, 0.02f, r * 1.0f}, kWhite), vec3{-r * 0.3f, height + 0.01f, 0}, Material::Ground);
        b.add(box({0.6f, 0.02f, r * 1.0f}, kWhite), vec3{r * 0.3f, height + 0.01f, 0}, Material::Ground);
        b.add(box({r * 0.6f, 0.02f, 0.5f}, kWhite), vec3{0, height + 0.01f, 0}, Material::Ground);
    } else if (kind == 1) {
        for (const float side : {-1.0f, 1.0f})
            b.add(box({z.x, 0.02f, 0.3f}, kYellow), vec3{0, height + 0.01f, side * (z.z * 0.5f - 0.3f)});
    }
    return b.done();
}

ModelForm crate(const ModelSpec& s) {
    Builder b;
    const vec3 z = s.size;
    // Shrunk by 0.02 on each side, so the straps, centred 0.02 inside the size and 0.04 thick, end
    // flush with it and stand out from the box.
    b.add(bevelledBox(z - vec3(0.04f), 0.05f, s.colour), vec3{0, z.y * 0.5f, 0});
    for (const float side : {-1.0f, 1.0f}) {
        b.add(box({z.x, 0.12f, 0.04f}, shade(s.colour, 0.55f)),
              vec3{0, z.y * 0.5f, side * (z.z * 0.5f - 0.02f)});
        b.add(box({0.04f, 0.12f, z.z}, shade(s.colour, 0.55f)),
              vec3{side * (z.x * 0.5f - 0.02f), z.y * 0.5f, 0});
    }
    return b.done();
}

ModelForm cargoLoad(const ModelSpec& s) {
    // Crates two by two, a tarp over the back pair.
    Builder b;
    const vec3 z = s.size;
    // Slightly under half the width and depth, with centres at the quarters, so a narrow gap
    // separates the crates. The product sx * sz shades diagonal pairs alike, which tells
    // neighbours apart.
    const vec3 one{z.x * 0.48f, z.y * 0.5f, z.z * 0.48f};
    for (const float sx : {-1.0f, 1.0f})
        for (const float sz : {-1.0f, 1.0f})
            b.add(bevelledBox(one, 0.04f, shade(s.colour, sx * sz > 0 ? 1.0f : 0.8f)),
                  vec3{sx * z.x * 0.25f, one.y * 0.5f, sz * z.z * 0.25f});
    b.add(bevelledBox({z.x * 0.9f, z.y * 0.45f, z.z * 0.45f}, 0.1f, kCanvas),
          vec3{0, z.y * 0.775f, -z.z * 0.25f});
    b.add(box({z.x * 0.4f, z.y * 0.45f, z.z * 0.4f}, s.colour), vec3{z.x * 0.2f, z.y * 0.775f, z.z * 0.25f});
    return b.done();
}

ModelForm radarDish(const ModelSpec& s) {
    Builder b;
    const vec3 z = s.size;
    const float radius = std::max(z.x, z.z) * 0.4f;
    const float centre = z.y * 0.5f;
    b.add(cylinder(0.2f, centre, kSteel, 8), vec3{0, centre * 0.5f, 0});
    // Tipped back toward the sky; it is its object that turns.
    b.add(frustum(0.3f, radius, z.y * 0.12f, kWhite, 20), turned(at({0, centre, 0}), 60.0f, kX));
    // Has the same 60 degree tilt as the dish, leaning toward +z, so it stays on the dish's axis;
    // change both angles together.
    b.add(cylinder(0.06f, radius * 0.7f, kDark, 6), turned(at({0, centre + 0.3f, radius * 0.2f}), 60.0f, kX));
    return b.done();
}

ModelForm gatePost(const ModelSpec& s) {
    Builder b;
    const vec3 z = s.size;
    b.add(box({z.x * 0.9f, z.y - 0.4f, z.z * 0.9f}, s.colour), vec3{0, (z.y - 0.4f) * 0.5f, 0});
    b.add(box({z.x, 0.25f, z.z}, shade(s.colour, 0.7f)), vec3{0, z.y - 0.275f, 0});
    // Capped so that a wide post keeps a modest lamp: for sides of 0.8 or more the radius is 0.16.
    // Its centre lies one radius below the full height.
    const float lamp = std::min({z.x, z.z, 0.8f}) * 0.2f;
    b.add(capsule(lamp, lamp * 2, kHeadlight, 8, 2), vec3{0, z.y - lamp, 0}, Material::Glow);
    return b.done();
}

ModelForm flag(const ModelSpec& s) {
    Builder b;
    const vec3 z = s.size;
    b.add(cylinder(0.08f, z.y, kWhite, 8), vec3{0, z.y * 0.5f, 0});
    // The cloth flies to +x only, from 0.1 off the pole's centre to half the width: at a width of
    // 2 it is 0.9 wide and centred at 0.55. The lower limit keeps a narrow size from giving a
    // negative width.
    b.add(box({std::max(0.1f, z.x * 0.5f - 0.1f), z.y * 0.18f, 0.03f}, s.colour),
          vec3{z.x * 0.25f + 0.05f, z.y * 0.85f, 0});
    return b.done();
}

ModelForm turntable(const ModelSpec& s) {
    Builder b;
    const float r = std::min(s.size.x, s.size.z) * 0.5f;
    // Three discs share a centre, each narrower one 0.005 higher on top than the last. That leaves
    // a darker ring between 0.9 and 0.96 of the radius without faces in one plane.
    b.add(cylinder(r, s.size.y, s.colour, 40), vec3{0, s.size.y * 0.5f, 0});
    b.add(cylinder(r * 0.96f, s.size.y + 0.01f, shade(s.colour, 0.7f), 40), vec3{0, s.size.y * 0.5f, 0});
    b.add(cylinder(r * 0.9f, s.size.y + 0.02f, s.colour, 40), vec3{0, s.size.y * 0.5f, 0});
    return b.done();
}

using Maker = std::function<ModelForm(const ModelSpec&)>;

/// Markers are made for a road along z (wide across x, shallow along it). One that is
/// deeper than it is wide lies across a road along x: made turned a quarter.
Maker acrossTheRoad(ModelForm (*make)(const ModelSpec&)) {
    // Wraps a maker without changing it. A spec of 4 x 3 x 10 is built as 10 x 3 x 4 and then
    // turned, so it fills 4 along x and 10 along z again, and its front faces +x. A square one is
    // built as it is.
    return [make](const ModelSpec& s) {
        if (s.size.z <= s.size.x) return make(s);
        ModelSpec turnedSpec = s;
        turnedSpec.size = {s.size.z, s.size.y, s.size.x};
        ModelForm form = make(turnedSpec);
        const glm::mat4 quarter = turned(glm::mat4(1.0f), 90.0f, kY);
        // Turning the pins is enough, for still parts have one too; multiplying on the left turns
        // the whole model about its origin instead of each part about its own.
        for (ModelPart& part : form.parts)
            for (glm::mat4& pin : part.pins) pin = quarter * pin;
        return form;
    };
}

const std::map<std::string_view, Maker, std::less<>>& makers() {
    static const std::map<std::string_view, Maker, std::less<>> table = {
        {"arrow", arrow},
        {"barrier", barrier},
        {"boat", boat},
        {"building", building},
        {"cargoLoad", cargoLoad},
        {"cargoTruck", [](const ModelSpec& s) { return truck(s, "cargo"); }},
        {"checkpoint", acrossTheRoad(ring)},
        {"civilian", [](const ModelSpec& s) { return figure(s, "civilian"); }},
        {"crane", crane},
        {"craneArm", craneArm},
        {"crate", crate},
        {"dust", dust},
        {"fence", fence},
        {"finish", acrossTheRoad(finish)},
        {"flag", flag},
        {"fuelTank", fuelTank},
        {"gantry", gantry},
        {"gatePost", gatePost},
        {"ground", ground},
        {"helicopter", helicopter},
        {"laneMarking", laneMarking},
        {kDrawnByParent, [](const ModelSpec&) { return ModelForm{}; }},
        {"pad", pad},
        {"pickupPad", pickupPad},
        {"pier", pier},
        {"pipe", pipe},
        {"policeCar", policeCar},
        {"policePost", acrossTheRoad(policePost)},
        {"prison", prison},
        {"prisonVan", [](const ModelSpec& s) { return truck(s, "prison"); }},
        {"prisoner", [](const ModelSpec& s) { return figure(s, "prisoner"); }},
        {"quay", quay},
        {"radarDish", radarDish},
        {"road", road},
        {"rotor", rotor},
        {"seatedSoldiers", seatedSoldiers},
        {"spark", spark},
        {"soldier", [](const ModelSpec& s) { return figure(s, "soldier"); }},
        {"stopLine", acrossTheRoad(stopLine)},
        {"tanker", [](const ModelSpec& s) { return truck(s, "tanker"); }},
        {"tent", tent},
        {"tree", tree},
        {"treeline", treeline},
        {"troopTruck", [](const ModelSpec& s) { return truck(s, "troop"); }},
        {"turntable", turntable},
        {"wall", wall},
        {"water", water},
    };
    return table;
}

}  // namespace

// The names come out in the map's sorted order. The vector is static, so the span stays valid
// after the call.
std::span<const std::string_view> modelKinds() {
    static const std::vector<std::string_view> kinds = [] {
        std::vector<std::string_view> out;
        for (const auto& [kind, make] : makers()) out.push_back(kind);
        return out;
    }();
    return kinds;
}

bool isModelKind(std::string_view kind) {
    return makers().contains(kind);
}

// An unknown kind throws std::invalid_argument with its name in the message; isModelKind answers
// the same question without throwing.
ModelForm buildModel(const ModelSpec& spec) {
    const auto found = makers().find(spec.kind);
    if (found == makers().end()) throw std::invalid_argument(fmt::format("no model of kind '{}'", spec.kind));
    return found->second(spec);
}

// Uses the size alone, so it is cheap, but it does not look at the geometry or check that the kind
// exists. The height runs from 0 and not from -h.y, because models stand on the ground.
Bounds modelBounds(const ModelSpec& spec) {
    const vec3 h = spec.size * 0.5f;
    // The barrier reaches from its counterweight's end at -0.4 to the boom's tip at size.x, so
    // halving the width would misplace the box.
    if (spec.kind == "barrier") return {{-0.4f, 0.0f, -h.z}, {spec.size.x, spec.size.y, h.z}};
    return {{-h.x, 0.0f, -h.z}, {h.x, spec.size.y, h.z}};
}

}  // namespace convoy::models
