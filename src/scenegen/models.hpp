#pragma once
// The 3D look of the scenes: which model of the model set each visible object
// shows, and where the cut-scene cameras stand. Both are applied to a finished
// scene document, so the descriptions of what the levels are (objects, tags,
// scripts, the flat shapes of the mini-map) stay apart from how they look.

#include "scenegen/json_writer.hpp"

namespace convoy::scenegen {

/// Adds a `Model` to every object of `scene` that the player is meant to see; an object
/// with a `Shape` for which no model is chosen is an error naming its path.
void addModels(Json& scene);

/// Adds trees to each level's scenery, beside its roads and clear of everything else, and a
/// fence around a camp.
void plantTrees(Json& scene);

/// Gives the scene's cut-scene, barrier and completion cameras a pose looking at what
/// their sequence is about, and a field of view.
void placeCameras(Json& scene);

/// `scene` with its models and its cameras' poses.
Json in3D(Json scene);

}  // namespace convoy::scenegen
