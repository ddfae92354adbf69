#include "engine/scene_build_list.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/scene_loader.hpp"

namespace convoy::engine {

using nlohmann::json;

std::vector<SceneInfo> loadBuildList(const std::filesystem::path& path) {
    const std::string file = path.string();
    const std::string text = readSceneText(path);
    std::vector<SceneError> errors;
    const auto fail = [&](std::string pointer, std::string problem) {
        errors.push_back(SceneError{file, std::move(pointer), std::move(problem)});
    };

    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        throw SceneLoadError({SceneError{file, "", malformedJsonMessage(text, e.byte, e.what())}});
    }
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        throw SceneLoadError(
            {SceneError{file, "", "a build list is {\"scenes\": [{\"name\": ..., \"file\": ...}, ...]}"}});
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() != "scenes")
            fail("/" + jsonPointerToken(it.key()), fmt::format("unknown key '{}'", it.key()));
    }

    const std::filesystem::path folder = path.parent_path();
    std::vector<SceneInfo> scenes;
    const json& list = doc["scenes"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& entry = list[i];
        const std::string pointer = fmt::format("/scenes/{}", i);
        if (!entry.is_object()) {
            fail(pointer, "a scene entry is {\"name\": ..., \"file\": ...}");
            continue;
        }
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            if (it.key() != "name" && it.key() != "file") {
                fail(pointer + "/" + jsonPointerToken(it.key()),
                     fmt::format("unknown key '{}' (a scene entry has name and file)", it.key()));
            }
        }
        SceneInfo info;
        bool ok = true;
        for (const char* key : {"name", "file"}) {
            const auto v = entry.find(key);
            if (v == entry.end() || !v->is_string() || v->get_ref<const std::string&>().empty()) {
                fail(v == entry.end() ? pointer : pointer + "/" + key,
                     fmt::format("a scene entry needs a \"{}\" that is a non-empty string", key));
                ok = false;
            }
        }
        if (!ok) continue;
        info.name = entry["name"].get<std::string>();
        info.path = (folder / entry["file"].get<std::string>()).string();
        for (std::size_t j = 0; j < scenes.size(); ++j) {
            if (scenes[j].name == info.name) {
                fail(pointer + "/name",
                     fmt::format("the scene name '{}' is already used by build index {}", info.name, j));
            }
        }
        scenes.push_back(std::move(info));
    }
    if (!errors.empty()) throw SceneLoadError(std::move(errors));
    return scenes;
}

SceneBuilder makeFileSceneBuilder() {
    return [](World& world, const SceneInfo& info) -> std::vector<std::unique_ptr<Object>> {
        if (info.path.empty()) {
            throw SceneLoadError({SceneError{info.name, "", "the build list gives this scene no file"}});
        }
        SceneFile scene = loadSceneFile(world, info.path);
        if (!scene.name.empty() && scene.name != info.name) {
            throw SceneLoadError(
                {SceneError{scene.file, "/name",
                            fmt::format("the file calls its scene '{}' but the build list calls it '{}'",
                                        scene.name, info.name)}});
        }
        // Nothing can fail past this point, so the old scene's matrix is only replaced
        // when its objects are about to go.
        applyLayerMatrix(world, scene);
        return std::move(scene.roots);
    };
}

}  // namespace convoy::engine
