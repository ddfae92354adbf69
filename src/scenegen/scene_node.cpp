/*
 * Builds a scene description in memory as a tree of nodes and components, then turns it into the
 * Json of a scene file. The setters change the object and return it, so calls chain, and a tree is
 * written out when sceneDocument asks the root nodes for their Json. Node::toJson then recurses
 * through components and children, leaving out what still has its default value. Nodes hold their
 * children by value, so a child should be finished before it is added.
 */
#include "scenegen/scene_node.hpp"

#include <stdexcept>

namespace convoy::scenegen {

Json toJson(const Vec3& v) {
    return Json::array({num(v.x), num(v.y), num(v.z)});
}

Json toJson(const Rgba& c) {
    return Json::array({num(c.r), num(c.g), num(c.b), num(c.a)});
}

// The ref and refs methods and the typed overloads in the header end up here, so the check for
// repeated names covers them too.
Component& Component::set(std::string_view field, Json value) {
    const std::string key(field);
    // A field written twice is a slip in a description: the loader refuses repeated keys.
    if (fields_.contains(key)) throw std::logic_error(type_ + "." + key + " is set twice");
    fields_[key] = std::move(value);
    return *this;
}

Component& Component::ref(std::string_view field, std::string_view path) {
    return set(field, path.empty() ? Json(nullptr) : Json(std::string(path)));
}

Component& Component::refs(std::string_view field, const std::vector<std::string>& paths) {
    Json list = Json::array();
    for (const auto& p : paths) list.push_back(p);
    return set(field, std::move(list));
}

Json Component::toJson() const {
    Json out = Json::object();
    out["type"] = type_;
    if (!fields_.empty()) out["fields"] = fields_;
    return out;
}

Json command(std::string_view target, std::string_view op) {
    Json c = Json::object();
    c["target"] = std::string(target);
    c["op"] = std::string(op);
    return c;
}

Json command(std::string_view target, std::string_view op, std::string_view arg) {
    Json c = command(target, op);
    c["arg"] = std::string(arg);
    return c;
}

Json command(std::string_view target, std::string_view op, int arg) {
    Json c = command(target, op);
    c["arg"] = arg;
    return c;
}

Node& Node::tag(std::string tag) {
    tag_ = std::move(tag);
    return *this;
}

Node& Node::inactive() {
    active_ = false;
    return *this;
}

Node& Node::keepAcrossLoads() {
    keep_ = true;
    return *this;
}

Node& Node::at(const Vec3& position) {
    position_ = position;
    return *this;
}

Node& Node::heading(double degrees) {
    heading_ = degrees;
    return *this;
}

Node& Node::scale(const Vec3& s) {
    scale_ = s;
    return *this;
}

Node& Node::add(Component component) {
    components_.push_back(std::move(component));
    return *this;
}

Node& Node::add(Node child) {
    children_.push_back(std::move(child));
    return *this;
}

Node& Node::add(std::vector<Node> children) {
    for (auto& c : children) children_.push_back(std::move(c));
    return *this;
}

Json Node::toJson() const {
    Json out = Json::object();
    out["name"] = name_;
    if (!tag_.empty()) out["tag"] = tag_;
    if (!active_) out["active"] = false;
    if (keep_) out["keepAcrossLoads"] = true;
    // These are exact comparisons with the defaults: a position of 0.001 counts as moved, and a
    // heading of 360 is not folded to 0 and is written out.
    const bool moved = position_.x != 0 || position_.y != 0 || position_.z != 0;
    const bool scaled = scale_.x != 1 || scale_.y != 1 || scale_.z != 1;
    if (moved || heading_ != 0 || scaled) {
        Json t = Json::object();
        // The qualifier is needed because the member toJson, which takes no arguments, hides the
        // free functions of that name inside the class.
        if (moved) t["position"] = scenegen::toJson(position_);
        if (heading_ != 0) t["rotation"] = Json::array({0, num(heading_), 0});
        if (scaled) t["scale"] = scenegen::toJson(scale_);
        out["transform"] = std::move(t);
    }
    if (!components_.empty()) {
        Json list = Json::array();
        for (const auto& c : components_) list.push_back(c.toJson());
        out["components"] = std::move(list);
    }
    if (!children_.empty()) {
        Json list = Json::array();
        for (const auto& c : children_) list.push_back(c.toJson());
        out["children"] = std::move(list);
    }
    return out;
}

std::string join(std::string_view parent, std::string_view child) {
    // Adds one slash without looking at either part: an empty parent and "C" give "/C", and a
    // parent that ends in a slash gives two in a row.
    std::string out(parent);
    out += '/';
    out += child;
    return out;
}

Json sceneDocument(std::string_view name, const std::vector<std::pair<int, int>>& ignoredLayers,
                   const std::vector<Node>& roots) {
    Json doc = Json::object();
    doc["name"] = std::string(name);
    if (!ignoredLayers.empty()) {
        Json pairs = Json::array();
        for (const auto& [a, b] : ignoredLayers) pairs.push_back(Json::array({a, b}));
        doc["physics"] = Json::object({{"ignore", std::move(pairs)}});
    }
    // Unlike a node's children, the list of objects is written even when it is empty.
    Json objects = Json::array();
    for (const auto& r : roots) objects.push_back(r.toJson());
    doc["objects"] = std::move(objects);
    return doc;
}

}  // namespace convoy::scenegen
