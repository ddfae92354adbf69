#pragma once
// ActiveComponents<T>: the components of kind T on objects active in the
// hierarchy, in scene order, kept from one look to the next. A script that
// looks for something by kind every frame (the player's truck, the nearest
// marker, the driving controls on screen) would otherwise walk the whole tree
// and test the type of every component each time. The list is walked again
// only under the roots where the tree changed since the last look (an active
// flag, a component added or started; a load, an adoption or a destroy walks
// every root), which on a level being driven is a few frames in a thousand.
//
// An object whose destroy is pending stays in the tree, and so in the list,
// until the end of the frame: `goingAway` tells, for a caller that must not
// see it.

#include <cstdint>
#include <vector>

#include "engine/world.hpp"

namespace convoy::engine {

/// An object waiting for its end-of-frame destroy, itself or through an ancestor.
inline bool goingAway(const Object& object) {
    for (const Object* at = &object; at; at = at->parent()) {
        if (at->destroyPending()) return true;
    }
    return false;
}

template <class T>
class ActiveComponents {
public:
    /// The list as the world stands now. Valid until the next call or the next change of the tree.
    const std::vector<T*>& of(const World& world) {
        const std::uint64_t version = world.structureVersion();
        if (walked_ && version == version_) return all_;
        const auto& roots = world.roots();
        bool sameRoots = parts_.size() == roots.size();
        for (std::size_t i = 0; sameRoots && i < roots.size(); ++i)
            sameRoots = parts_[i].root == roots[i].get();
        if (!sameRoots) {
            parts_.resize(roots.size());
            for (std::size_t i = 0; i < roots.size(); ++i) {
                parts_[i].root = roots[i].get();
                parts_[i].walked = false;
            }
        }
        all_.clear();
        for (std::size_t i = 0; i < roots.size(); ++i) {
            Part& part = parts_[i];
            if (!part.walked || world.structureVersionOf(*roots[i]) > part.version) {
                part.found.clear();
                collect(*roots[i], part.found);
                part.walked = true;
            }
            part.version = version;
            all_.insert(all_.end(), part.found.begin(), part.found.end());
        }
        walked_ = true;
        version_ = version;
        return all_;
    }

private:
    struct Part {
        const Object* root = nullptr;
        bool walked = false;
        std::uint64_t version = 0;
        std::vector<T*> found;
    };

    static void collect(const Object& o, std::vector<T*>& out) {
        if (!o.activeSelf()) return;
        for (const auto& c : o.components()) {
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        for (const auto& child : o.children()) collect(*child, out);
    }

    std::vector<Part> parts_;
    std::vector<T*> all_;
    std::uint64_t version_ = 0;
    bool walked_ = false;
};

}  // namespace convoy::engine
