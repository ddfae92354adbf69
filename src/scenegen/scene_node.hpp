#pragma once
// The building blocks of a scene description: objects with their pose, tag,
// components and children, written out in the scene file format. Defaults are
// left out of the file (an active object, the identity pose, the "Untagged"
// tag), so what a file states is what its author chose.

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "scenegen/json_writer.hpp"

namespace convoy::scenegen {

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

/// A point on the ground plane: x to the right, z up the screen.
struct Vec2 {
    double x = 0, z = 0;
};

struct Rgba {
    double r = 1, g = 1, b = 1, a = 1;
};

Json toJson(const Vec3& v);
Json toJson(const Rgba& c);

/// A component: its type (the class's scene name) and its fields in the order set.
class Component {
public:
    explicit Component(std::string type) : type_(std::move(type)) {}

    Component& set(std::string_view field, Json value);
    Component& set(std::string_view field, const Vec3& value) { return set(field, scenegen::toJson(value)); }
    Component& set(std::string_view field, const Rgba& value) { return set(field, scenegen::toJson(value)); }
    Component& set(std::string_view field, double value) { return set(field, num(value)); }
    Component& set(std::string_view field, int value) { return set(field, Json(value)); }
    Component& set(std::string_view field, bool value) { return set(field, Json(value)); }
    Component& set(std::string_view field, const char* value) { return set(field, Json(value)); }
    Component& set(std::string_view field, const std::string& value) { return set(field, Json(value)); }
    /// An object-path reference; "" writes null (left unwired).
    Component& ref(std::string_view field, std::string_view path);
    /// A list of object paths.
    Component& refs(std::string_view field, const std::vector<std::string>& paths);

    Json toJson() const;

private:
    std::string type_;
    Json fields_ = Json::object();
};

/// A button command: the operation `op` of the component at `target`, with its argument.
Json command(std::string_view target, std::string_view op);
Json command(std::string_view target, std::string_view op, std::string_view arg);
Json command(std::string_view target, std::string_view op, int arg);

class Node {
public:
    explicit Node(std::string name) : name_(std::move(name)) {}

    Node& tag(std::string tag);
    Node& inactive();
    Node& keepAcrossLoads();
    /// Local position; y is height (for a camera: how far it looks down from).
    Node& at(const Vec3& position);
    Node& at(const Vec2& ground, double height = 0) { return at(Vec3{ground.x, height, ground.z}); }
    /// Heading in degrees about +y (0 looks up the screen along +z, 90 along +x).
    Node& heading(double degrees);
    Node& scale(const Vec3& s);
    Node& add(Component component);
    Node& add(Node child);
    Node& add(std::vector<Node> children);

    const std::string& name() const { return name_; }
    Json toJson() const;

private:
    std::string name_;
    std::string tag_;
    bool active_ = true;
    bool keep_ = false;
    Vec3 position_;
    double heading_ = 0;
    Vec3 scale_{1, 1, 1};
    std::vector<Component> components_;
    std::vector<Node> children_;
};

/// "/A/B" + "C" -> "/A/B/C".
std::string join(std::string_view parent, std::string_view child);

/// A whole scene file: its name, the layer pairs that never meet, and its root objects.
Json sceneDocument(std::string_view name, const std::vector<std::pair<int, int>>& ignoredLayers,
                   const std::vector<Node>& roots);

}  // namespace convoy::scenegen
