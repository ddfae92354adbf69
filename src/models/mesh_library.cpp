/*
 * Turns a key into an index into a vector that only grows, so an id handed out stays valid.
 */
#include "models/mesh_library.hpp"

namespace convoy::models {

MeshId MeshLibrary::get(const std::string& key, const std::function<Mesh()>& make) {
    if (auto found = ids_.find(key); found != ids_.end()) {
        return found->second;
    }
    const auto id = static_cast<MeshId>(meshes_.size());
    meshes_.push_back(make());
    ids_.emplace(key, id);
    return id;
}

}  // namespace convoy::models
