#pragma once
// What every solid the models are made of must be: its triangles wound so that
// they face the way its normals point, closed (no edge left without the
// neighbour that runs back along it), with unit normals.

#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "models/mesh.hpp"

namespace convoy::models::testing {

/// The volume the mesh encloses: positive when its triangles face outward.
inline double signedVolume(const Mesh& mesh) {
    double volume = 0.0;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const glm::dvec3 a = mesh.vertices[mesh.indices[i]].position;
        const glm::dvec3 b = mesh.vertices[mesh.indices[i + 1]].position;
        const glm::dvec3 c = mesh.vertices[mesh.indices[i + 2]].position;
        volume += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return volume;
}

/// Edges that have no twin running the other way, counted over positions (so the seams
/// of flat-shaded faces, which repeat a corner once per face, still join).
inline int openEdges(const Mesh& mesh) {
    using Key = std::tuple<long, long, long>;
    const auto key = [](glm::vec3 p) {
        return Key{std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)};
    };
    std::map<std::pair<Key, Key>, int> directed;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        for (int e = 0; e < 3; ++e) {
            const Key from = key(mesh.vertices[mesh.indices[i + static_cast<std::size_t>(e)]].position);
            const Key to =
                key(mesh.vertices[mesh.indices[i + static_cast<std::size_t>((e + 1) % 3)]].position);
            if (from != to) ++directed[{from, to}];
        }
    }
    int open = 0;
    for (const auto& [edge, count] : directed) {
        const auto back = directed.find({edge.second, edge.first});
        const int twins = back == directed.end() ? 0 : back->second;
        if (twins < count) open += count - twins;
    }
    return open;
}

/// Every triangle faces the way its vertices' normals point, and every normal is a unit.
inline void expectFacesAgreeWithNormals(const Mesh& mesh, const std::string& what) {
    ASSERT_EQ(mesh.indices.size() % 3, 0u) << what;
    int disagreeing = 0;
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
        const auto& a = mesh.vertices[mesh.indices[i]];
        const auto& b = mesh.vertices[mesh.indices[i + 1]];
        const auto& c = mesh.vertices[mesh.indices[i + 2]];
        const glm::vec3 facing = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::dot(facing, a.normal + b.normal + c.normal) <= 0.0f) ++disagreeing;
    }
    EXPECT_EQ(disagreeing, 0) << what << ": triangles wound against their normals";
    for (const auto& v : mesh.vertices) {
        ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << what;
    }
}

}  // namespace convoy::models::testing
