#pragma once
// Every mesh the world shows, each made once and named by what it is, so that
// a renderer uploads a mesh once and draws all the objects that share it in one
// instanced call.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "models/mesh.hpp"

namespace convoy::models {

using MeshId = std::uint32_t;

class MeshLibrary {
public:
    /// The id of the mesh called `key`, made by `make` the first time it is asked for.
    MeshId get(const std::string& key, const std::function<Mesh()>& make);

    const Mesh& mesh(MeshId id) const { return meshes_.at(id); }
    std::size_t size() const { return meshes_.size(); }

private:
    std::unordered_map<std::string, MeshId> ids_;
    std::vector<Mesh> meshes_;
};

}  // namespace convoy::models
