#include "engine/scene_build_list.hpp"

#include <optional>

#include <fmt/format.h>

#include "engine/scene_json.hpp"
#include "engine/scene_loader.hpp"

namespace convoy::engine {

std::vector<SceneInfo> loadBuildList(const std::filesystem::path& path) {
    const std::string file = path.string();
    const std::string text = readSceneText(path);
    std::vector<SceneError> errors;
    const auto fail = [&](std::string pointer, std::string problem) {
        errors.push_back(SceneError{file, std::move(pointer), std::move(problem)});
    };

    // The optional lets the document be built inside the try and still outlive it, since root and
    // list are read until the end.
    std::optional<JsonDocument> doc;
    try {
        doc.emplace(JsonDocument::parse(text));
    } catch (const JsonSyntaxError& e) {
        throw SceneLoadError({SceneError{file, "", malformedJsonMessage(text, e.byte(), e.what())}});
    }
    const JsonValue root = doc->root();
    const JsonValue list = root.isObject() ? root.find("scenes") : JsonValue();
    if (!list || !list.isArray()) {
        throw SceneLoadError(
            {SceneError{file, "", "a build list is {\"scenes\": [{\"name\": ..., \"file\": ...}, ...]}"}});
    }
    for (const JsonValue member : root) {
        if (member.key() != "scenes") {
            fail(fmt::format("/{}", jsonPointerToken(member.key())),
                 fmt::format("unknown key '{}'", member.key()));
        }
    }

    const std::filesystem::path folder = path.parent_path();
    std::vector<SceneInfo> scenes;
    std::size_t i = 0;
    for (const JsonValue entry : list) {
        // The counter advances before any continue, so pointers match positions in the file even
        // after a refused entry: if entry 0 is bad, the next is still /scenes/1.
        const std::string pointer = fmt::format("/scenes/{}", i++);
        if (!entry.isObject()) {
            fail(pointer, "a scene entry is {\"name\": ..., \"file\": ...}");
            continue;
        }
        for (const JsonValue member : entry) {
            if (member.key() != "name" && member.key() != "file") {
                fail(pointer + "/" + jsonPointerToken(member.key()),
                     fmt::format("unknown key '{}' (a scene entry has name and file)", member.key()));
            }
        }
        bool ok = true;
        for (const char* key : {"name", "file"}) {
            const JsonValue v = entry.find(key);
            if (!v || !v.isString() || v.asString().empty()) {
                // A missing key has no place of its own, so the entry is named (/scenes/2); a
                // present but bad value is named itself (/scenes/2/file).
                fail(v ? pointer + "/" + key : pointer,
                     fmt::format("a scene entry needs a \"{}\" that is a non-empty string", key));
                ok = false;
            }
        }
        if (!ok) continue;
        SceneInfo info;
        info.name = std::string(entry.find("name").asString());
        // By the rules of path's operator/, an absolute file replaces the folder instead of
        // extending it.
        info.path = (folder / std::string(entry.find("file").asString())).string();
        for (std::size_t j = 0; j < scenes.size(); ++j) {
            if (scenes[j].name == info.name) {
                fail(pointer + "/name",
                     fmt::format("the scene name '{}' is already used by build index {}", info.name, j));
            }
        }
        // A duplicate is pushed too, which does no harm because its recorded error makes the throw
        // below certain.
        scenes.push_back(std::move(info));
    }
    if (!errors.empty()) throw SceneLoadError(std::move(errors));
    return scenes;
}

namespace {

class FileBuild : public SceneBuild {
public:
    FileBuild(World& world, const SceneInfo& info)
        : world_(world), info_(info), file_(world, checked(info)) {}

    bool step() override { return file_.step(); }
    void stepAll() override { file_.stepAll(); }
    float fraction() const override { return file_.fraction(); }

    std::vector<std::unique_ptr<Object>> finish() override {
        SceneFile scene = file_.take();
        if (!scene.name.empty() && scene.name != info_.name) {
            throw SceneLoadError(
                {SceneError{scene.file, "/name",
                            fmt::format("the file calls its scene '{}' but the build list calls it '{}'",
                                        scene.name, info_.name)}});
        }
        // Nothing can fail past this point, so the old scene's matrix is only replaced
        // when its objects are about to go.
        applyLayerMatrix(world_, scene);
        return std::move(scene.roots);
    }

private:
    static const std::string& checked(const SceneInfo& info) {
        if (info.path.empty()) {
            throw SceneLoadError({SceneError{info.name, "", "the build list gives this scene no file"}});
        }
        return info.path;
    }

    World& world_;
    SceneInfo info_;
    SceneFileBuild file_;
};

}  // namespace

SteppedSceneBuilder makeSteppedFileSceneBuilder() {
    return [](World& world, const SceneInfo& info) -> std::unique_ptr<SceneBuild> {
        return std::make_unique<FileBuild>(world, info);
    };
}

SceneBuilder makeFileSceneBuilder() {
    return [](World& world, const SceneInfo& info) -> std::vector<std::unique_ptr<Object>> {
        FileBuild build(world, info);
        while (!build.step()) {
        }
        return build.finish();
    };
}

}  // namespace convoy::engine
