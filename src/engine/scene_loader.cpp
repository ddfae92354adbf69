#include "engine/scene_loader.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/component_registry.hpp"
#include "engine/physics_world.hpp"
#include "engine/world.hpp"

namespace convoy::engine {

using nlohmann::json;

namespace {

// ---------------------------------------------------------------------------
// Describing values in messages

std::string describe(const json& v) {
    switch (v.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return v.get<bool>() ? "true" : "false";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return "the integer " + v.dump();
        case json::value_t::number_float:
            return "the number " + v.dump();
        case json::value_t::string: {
            std::string s = v.dump();
            if (s.size() > 40) s = s.substr(0, 37) + "...\"";
            return "the string " + s;
        }
        case json::value_t::array:
            return fmt::format("an array of {}", v.size());
        case json::value_t::object:
            return "an object";
        default:
            return "an unreadable value";
    }
}

std::string joined(const std::vector<std::string_view>& names) {
    std::string out;
    for (const auto n : names) {
        if (!out.empty()) out += ", ";
        out += n;
    }
    return out;
}

std::optional<std::int32_t> asInt32(const json& v) {
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return std::nullopt;
        return static_cast<std::int32_t>(u);
    }
    if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max()) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(i);
    }
    return std::nullopt;
}

std::optional<glm::vec3> asVec3(const json& v) {
    if (!v.is_array() || v.size() != 3) return std::nullopt;
    for (const auto& e : v) {
        if (!e.is_number()) return std::nullopt;
    }
    return glm::vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
}

std::optional<Colour> asColour(const json& v) {
    if (!v.is_array() || v.size() != 4) return std::nullopt;
    for (const auto& e : v) {
        if (!e.is_number()) return std::nullopt;
    }
    return Colour{v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
}

// ---------------------------------------------------------------------------
// The loader of one file

class Loader {
  public:
    Loader(World& world, std::string file) : world_(world), registry_(world.registry()) {
        scene_.file = std::move(file);
    }

    SceneFile load(std::string_view text) {
        json doc;
        try {
            doc = json::parse(text.begin(), text.end());
        } catch (const json::parse_error& e) {
            error("", malformedJsonMessage(text, e.byte, e.what()));
            throw SceneLoadError(std::move(errors_));
        }
        readTop(doc);
        wireAll();
        if (!errors_.empty()) throw SceneLoadError(std::move(errors_));
        promoteKeptChildren();
        return std::move(scene_);
    }

  private:
    // A reference field waiting for phase two, when every object exists.
    struct PendingField {
        Component* owner;
        const TypeInfo* type;
        const FieldInfo* field;
        const json* value;
        std::string pointer;
    };
    // Every object path of the file, with how many objects share it.
    struct PathEntry {
        Object* object = nullptr;
        int count = 0;
    };

    void error(std::string pointer, std::string problem) {
        errors_.push_back(SceneError{scene_.file, std::move(pointer), std::move(problem)});
    }

    // Unknown keys are errors: a misspelt key would otherwise be dropped without a word.
    bool checkKeys(const json& v, const std::string& pointer, std::string_view what,
                   const std::vector<std::string_view>& allowed) {
        bool clean = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            bool known = false;
            for (const auto a : allowed) known = known || it.key() == a;
            if (!known) {
                error(pointer + "/" + jsonPointerToken(it.key()),
                      fmt::format("unknown key '{}' ({} has {})", it.key(), what, joined(allowed)));
                clean = false;
            }
        }
        return clean;
    }

    // --- Phase one: objects, components and plain fields ----------------------

    void readTop(const json& doc) {
        if (!doc.is_object()) {
            error("",
                  fmt::format("a scene file holds a JSON object with \"objects\", not {}", describe(doc)));
            return;
        }
        checkKeys(doc, "", "a scene", {"name", "physics", "objects"});
        if (const auto it = doc.find("name"); it != doc.end()) {
            if (it->is_string()) {
                scene_.name = it->get<std::string>();
            } else {
                error("/name", fmt::format("the scene's name must be a string, not {}", describe(*it)));
            }
        }
        if (const auto it = doc.find("physics"); it != doc.end()) readPhysics(*it);
        const auto objects = doc.find("objects");
        if (objects == doc.end()) {
            error("", "a scene file needs \"objects\", the list of its root objects");
            return;
        }
        if (!objects->is_array()) {
            error("/objects",
                  fmt::format("\"objects\" must be a list of objects, not {}", describe(*objects)));
            return;
        }
        for (std::size_t i = 0; i < objects->size(); ++i) {
            readObject((*objects)[i], fmt::format("/objects/{}", i), nullptr, "");
        }
    }

    void readPhysics(const json& physics) {
        if (!physics.is_object()) {
            error("/physics", fmt::format("\"physics\" must be an object, not {}", describe(physics)));
            return;
        }
        checkKeys(physics, "/physics", "physics", {"ignore"});
        const auto ignore = physics.find("ignore");
        if (ignore == physics.end()) return;
        if (!ignore->is_array()) {
            error("/physics/ignore",
                  fmt::format("\"ignore\" must be a list of layer pairs [a, b], not {}", describe(*ignore)));
            return;
        }
        for (std::size_t i = 0; i < ignore->size(); ++i) {
            const json& pair = (*ignore)[i];
            const std::string pointer = fmt::format("/physics/ignore/{}", i);
            if (!pair.is_array() || pair.size() != 2) {
                error(pointer, fmt::format("expected a layer pair [a, b], got {}", describe(pair)));
                continue;
            }
            int layers[2] = {0, 0};
            bool ok = true;
            for (std::size_t k = 0; k < 2; ++k) {
                const auto layer = asInt32(pair[k]);
                if (!layer || *layer < 0 || *layer >= PhysicsWorld::kLayers) {
                    error(fmt::format("{}/{}", pointer, k),
                          fmt::format("expected a layer from 0 to {}, got {}", PhysicsWorld::kLayers - 1,
                                      describe(pair[k])));
                    ok = false;
                } else {
                    layers[k] = *layer;
                }
            }
            if (ok) scene_.ignoredLayerPairs.emplace_back(layers[0], layers[1]);
        }
    }

    // `parentPath` is empty for roots, and null-like ("\0") below an object whose
    // name is unusable, whose subtree then has no paths.
    void readObject(const json& v, const std::string& pointer, Object* parent,
                    const std::string& parentPath) {
        if (!v.is_object()) {
            error(pointer, fmt::format("expected an object with at least a \"name\", got {}", describe(v)));
            return;
        }
        checkKeys(v, pointer, "an object",
                  {"name", "tag", "active", "keepAcrossLoads", "transform", "components", "children"});

        std::string name;
        bool named = false;
        if (const auto it = v.find("name"); it == v.end()) {
            error(pointer, "an object needs a \"name\"");
        } else if (!it->is_string()) {
            error(pointer + "/name", fmt::format("an object's name must be a string, not {}", describe(*it)));
        } else if (it->get_ref<const std::string&>().empty()) {
            error(pointer + "/name", "an object's name must not be empty");
        } else if (it->get_ref<const std::string&>().find('/') != std::string::npos) {
            error(pointer + "/name",
                  fmt::format("the name \"{}\" holds a '/', which object paths use between names",
                              it->get_ref<const std::string&>()));
        } else {
            name = it->get<std::string>();
            named = true;
        }

        Object* object = nullptr;
        if (parent) {
            object = &world_.createObject(name, parent);
        } else {
            scene_.roots.push_back(std::make_unique<Object>(world_, name));
            object = scene_.roots.back().get();
        }
        scene_.pointers.emplace(object, pointer);

        const bool pathable = named && parentPath != kNoPath;
        const std::string path = pathable ? parentPath + "/" + name : kNoPath;
        if (pathable) {
            PathEntry& entry = paths_[path];
            if (entry.count++ == 0) entry.object = object;
        }

        if (const auto it = v.find("tag"); it != v.end()) {
            if (it->is_string()) {
                object->setTag(it->get<std::string>());
            } else {
                error(pointer + "/tag", fmt::format("a tag must be a string, not {}", describe(*it)));
            }
        }
        if (const auto it = v.find("active"); it != v.end()) {
            if (it->is_boolean()) {
                object->setActive(it->get<bool>());
            } else {
                error(pointer + "/active",
                      fmt::format("\"active\" must be true or false, not {}", describe(*it)));
            }
        }
        if (const auto it = v.find("keepAcrossLoads"); it != v.end()) {
            if (!it->is_boolean()) {
                error(pointer + "/keepAcrossLoads",
                      fmt::format("\"keepAcrossLoads\" must be true or false, not {}", describe(*it)));
            } else if (it->get<bool>()) {
                // A kept child moves to the root as the engine does, but only once the
                // load has succeeded: until then its parent's paths must still hold.
                if (parent) {
                    keptChildren_.push_back(object);
                } else {
                    object->keepAcrossLoads();
                }
            }
        }
        if (const auto it = v.find("transform"); it != v.end())
            readTransform(*it, pointer + "/transform", *object);
        if (const auto it = v.find("components"); it != v.end()) {
            if (!it->is_array()) {
                error(pointer + "/components",
                      fmt::format("\"components\" must be a list, not {}", describe(*it)));
            } else {
                for (std::size_t i = 0; i < it->size(); ++i) {
                    readComponent((*it)[i], fmt::format("{}/components/{}", pointer, i), *object);
                }
            }
        }
        if (const auto it = v.find("children"); it != v.end()) {
            if (!it->is_array()) {
                error(pointer + "/children",
                      fmt::format("\"children\" must be a list, not {}", describe(*it)));
            } else {
                for (std::size_t i = 0; i < it->size(); ++i) {
                    readObject((*it)[i], fmt::format("{}/children/{}", pointer, i), object, path);
                }
            }
        }
    }

    void readTransform(const json& v, const std::string& pointer, Object& object) {
        if (!v.is_object()) {
            error(pointer, fmt::format("a transform must be an object, not {}", describe(v)));
            return;
        }
        checkKeys(v, pointer, "a transform", {"position", "rotation", "scale"});
        const auto vec = [&](const char* key) -> std::optional<glm::vec3> {
            const auto it = v.find(key);
            if (it == v.end()) return std::nullopt;
            auto value = asVec3(*it);
            if (!value) {
                error(pointer + "/" + key, fmt::format("expected a vector [x, y, z], got {}", describe(*it)));
            }
            return value;
        };
        Transform& t = object.transform();
        if (const auto p = vec("position")) t.localPosition = *p;
        if (const auto r = vec("rotation")) t.rotateLocalEuler(*r);
        if (const auto s = vec("scale")) t.localScale = *s;
    }

    void readComponent(const json& v, const std::string& pointer, Object& object) {
        if (!v.is_object()) {
            error(pointer, fmt::format("expected a component {{\"type\", \"fields\"}}, got {}", describe(v)));
            return;
        }
        checkKeys(v, pointer, "a component", {"type", "fields"});
        const auto typeIt = v.find("type");
        if (typeIt == v.end()) {
            error(pointer, "a component needs a \"type\"");
            return;
        }
        if (!typeIt->is_string()) {
            error(pointer + "/type",
                  fmt::format("a component's type must be a string, not {}", describe(*typeIt)));
            return;
        }
        const std::string& typeName = typeIt->get_ref<const std::string&>();
        const TypeInfo* type = registry_.find(typeName);
        if (!type) {
            error(pointer + "/type", fmt::format("unknown component type '{}'", typeName));
            return;
        }
        if (!type->create) {
            error(pointer + "/type",
                  fmt::format("component type '{}' cannot be made from a scene file", typeName));
            return;
        }
        Component& component = object.addComponent(type->create());
        scene_.pointers.emplace(&component, pointer);

        const auto fieldsIt = v.find("fields");
        if (fieldsIt == v.end()) return;
        if (!fieldsIt->is_object()) {
            error(pointer + "/fields",
                  fmt::format("\"fields\" must be an object, not {}", describe(*fieldsIt)));
            return;
        }
        for (auto it = fieldsIt->begin(); it != fieldsIt->end(); ++it) {
            const std::string fieldPointer = pointer + "/fields/" + jsonPointerToken(it.key());
            const FieldInfo* field = type->field(it.key());
            if (!field) {
                std::vector<std::string_view> names;
                for (const auto& f : type->fields) names.push_back(f.name);
                error(fieldPointer, fmt::format("component type '{}' has no field '{}'{}", typeName, it.key(),
                                                names.empty() ? std::string(" (it has no fields)")
                                                              : " (its fields: " + joined(names) + ")"));
                continue;
            }
            if (isReference(field->kind)) {
                pending_.push_back(PendingField{&component, type, field, &it.value(), fieldPointer});
            } else {
                readPlainField(*it, fieldPointer, *type, *field, field->address(component));
            }
        }
    }

    static bool isReference(FieldKind kind) {
        return kind == FieldKind::ObjectRef || kind == FieldKind::ComponentRef ||
               kind == FieldKind::ObjectRefList || kind == FieldKind::ComponentRefList ||
               kind == FieldKind::Commands;
    }

    void wrongKind(const std::string& pointer, const TypeInfo& type, const FieldInfo& field, const json& v) {
        error(pointer, fmt::format("field '{}' of {} expects {}, got {}", field.name, type.name,
                                   fieldKindName(field.kind), describe(v)));
    }

    // Lists report the offending element by its own pointer.
    template <class T, class Convert>
    void readList(const json& v, const std::string& pointer, const TypeInfo& type, const FieldInfo& field,
                  std::string_view elementKind, void* member, Convert convert) {
        if (!v.is_array()) return wrongKind(pointer, type, field, v);
        std::vector<T> values;
        values.reserve(v.size());
        bool ok = true;
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (auto value = convert(v[i])) {
                values.push_back(std::move(*value));
            } else {
                error(fmt::format("{}/{}", pointer, i),
                      fmt::format("field '{}' of {} expects {}: {} here, got {}", field.name, type.name,
                                  fieldKindName(field.kind), elementKind, describe(v[i])));
                ok = false;
            }
        }
        if (ok) *static_cast<std::vector<T>*>(member) = std::move(values);
    }

    void readPlainField(const json& v, const std::string& pointer, const TypeInfo& type,
                        const FieldInfo& field, void* member) {
        switch (field.kind) {
            case FieldKind::Bool:
                if (!v.is_boolean()) return wrongKind(pointer, type, field, v);
                *static_cast<bool*>(member) = v.get<bool>();
                return;
            case FieldKind::Int: {
                const auto value = asInt32(v);
                if (!value) {
                    if (v.is_number_integer()) {
                        error(pointer, fmt::format("field '{}' of {} expects a 32-bit integer, got {}",
                                                   field.name, type.name, describe(v)));
                        return;
                    }
                    return wrongKind(pointer, type, field, v);
                }
                *static_cast<std::int32_t*>(member) = *value;
                return;
            }
            case FieldKind::Float:
                if (!v.is_number()) return wrongKind(pointer, type, field, v);
                *static_cast<float*>(member) = v.get<float>();
                return;
            case FieldKind::String:
                if (!v.is_string()) return wrongKind(pointer, type, field, v);
                *static_cast<std::string*>(member) = v.get<std::string>();
                return;
            case FieldKind::Vec3: {
                const auto value = asVec3(v);
                if (!value) return wrongKind(pointer, type, field, v);
                *static_cast<glm::vec3*>(member) = *value;
                return;
            }
            case FieldKind::Colour: {
                const auto value = asColour(v);
                if (!value) return wrongKind(pointer, type, field, v);
                *static_cast<Colour*>(member) = *value;
                return;
            }
            case FieldKind::StringList:
                return readList<std::string>(v, pointer, type, field, "a string", member,
                                             [](const json& e) -> std::optional<std::string> {
                                                 if (!e.is_string()) return std::nullopt;
                                                 return e.get<std::string>();
                                             });
            case FieldKind::IntList:
                return readList<std::int32_t>(v, pointer, type, field, "an integer", member,
                                              [](const json& e) { return asInt32(e); });
            case FieldKind::FloatList:
                return readList<float>(v, pointer, type, field, "a number", member,
                                       [](const json& e) -> std::optional<float> {
                                           if (!e.is_number()) return std::nullopt;
                                           return e.get<float>();
                                       });
            case FieldKind::ObjectRef:
            case FieldKind::ComponentRef:
            case FieldKind::ObjectRefList:
            case FieldKind::ComponentRefList:
            case FieldKind::Commands:
                return;  // wired in phase two
        }
    }

    // --- Phase two: references -------------------------------------------------

    void wireAll() {
        for (const PendingField& p : pending_) wire(p);
    }

    // Resolves a path within this file; errors name the pointer of the value holding it.
    Object* resolve(const json& v, const std::string& pointer) {
        const std::string& path = v.get_ref<const std::string&>();
        if (path.size() < 2 || path.front() != '/' || path.back() == '/' ||
            path.find("//") != std::string::npos) {
            error(pointer,
                  fmt::format("\"{}\" is not an object path (write /Root/Child from the scene root)", path));
            return nullptr;
        }
        // Walk every prefix so the message says which step fails.
        std::size_t end = 0;
        while (end != std::string::npos) {
            end = path.find('/', end + 1);
            const std::string prefix = path.substr(0, end);
            const auto it = paths_.find(prefix);
            const std::size_t slash = prefix.rfind('/');
            const std::string parentText =
                slash == 0 ? std::string("the scene root") : "'" + prefix.substr(0, slash) + "'";
            const std::string leaf = prefix.substr(slash + 1);
            if (it == paths_.end()) {
                error(pointer,
                      fmt::format("no object at \"{}\": {} has no child named '{}'", path, parentText, leaf));
                return nullptr;
            }
            if (it->second.count > 1) {
                error(pointer, fmt::format("the path \"{}\" is ambiguous: {} has {} children named '{}'",
                                           path, parentText, it->second.count, leaf));
                return nullptr;
            }
            if (end == std::string::npos) return it->second.object;
        }
        return nullptr;
    }

    // A path or null; anything else is the wrong kind for the field.
    bool pathOrNull(const json& v, const std::string& pointer, const PendingField& p, Object*& out) {
        out = nullptr;
        if (v.is_null()) return true;
        if (!v.is_string()) {
            error(pointer,
                  fmt::format("field '{}' of {} expects {} or null, got {}", p.field->name, p.type->name,
                              isList(p.field->kind) ? "an object path" : fieldKindName(p.field->kind),
                              describe(v)));
            return false;
        }
        out = resolve(v, pointer);
        return out != nullptr;
    }

    static bool isList(FieldKind kind) {
        return kind == FieldKind::ObjectRefList || kind == FieldKind::ComponentRefList;
    }

    Component* componentOn(Object& target, const PendingField& p, const std::string& pointer) {
        Component* found = p.field->findTarget(target);
        if (!found) {
            error(pointer, fmt::format("field '{}' of {} wants a {} but \"{}\" has none", p.field->name,
                                       p.type->name, p.field->targetType, target.path()));
        }
        return found;
    }

    void wire(const PendingField& p) {
        const json& v = *p.value;
        void* member = p.field->address(*p.owner);
        switch (p.field->kind) {
            case FieldKind::ObjectRef: {
                Object* target = nullptr;
                if (pathOrNull(v, p.pointer, p, target)) static_cast<Ref<Object>*>(member)->reset(target);
                return;
            }
            case FieldKind::ComponentRef: {
                Object* target = nullptr;
                if (!pathOrNull(v, p.pointer, p, target) || !target) return;
                if (Component* c = componentOn(*target, p, p.pointer)) p.field->assignComponent(member, c);
                return;
            }
            case FieldKind::ObjectRefList:
            case FieldKind::ComponentRefList: {
                if (!v.is_array()) {
                    return error(p.pointer,
                                 fmt::format("field '{}' of {} expects {}, got {}", p.field->name,
                                             p.type->name, fieldKindName(p.field->kind), describe(v)));
                }
                const bool objects = p.field->kind == FieldKind::ObjectRefList;
                if (objects) static_cast<RefArray<Object>*>(member)->clear();
                for (std::size_t i = 0; i < v.size(); ++i) {
                    const std::string pointer = fmt::format("{}/{}", p.pointer, i);
                    Object* target = nullptr;
                    if (!pathOrNull(v[i], pointer, p, target)) continue;
                    if (objects) {
                        static_cast<RefArray<Object>*>(member)->push_back(Ref<Object>(target));
                    } else if (!target) {
                        p.field->assignComponent(member, nullptr);  // an unwired entry keeps its slot
                    } else if (Component* c = componentOn(*target, p, pointer)) {
                        p.field->assignComponent(member, c);
                    }
                }
                return;
            }
            case FieldKind::Commands:
                return wireCommands(v, p, *static_cast<std::vector<CommandBinding>*>(member));
            default:
                return;
        }
    }

    void wireCommands(const json& v, const PendingField& p, std::vector<CommandBinding>& out) {
        if (!v.is_array()) {
            return error(p.pointer, fmt::format("field '{}' of {} expects {}, got {}", p.field->name,
                                                p.type->name, fieldKindName(p.field->kind), describe(v)));
        }
        out.clear();
        for (std::size_t i = 0; i < v.size(); ++i) {
            const std::string pointer = fmt::format("{}/{}", p.pointer, i);
            if (auto binding = readCommand(v[i], pointer, p)) out.push_back(std::move(*binding));
        }
    }

    std::optional<CommandBinding> readCommand(const json& v, const std::string& pointer,
                                              const PendingField& p) {
        if (!v.is_object()) {
            error(pointer,
                  fmt::format("a command is {{\"target\": PATH, \"op\": NAME, \"arg\": VALUE}}, not {}",
                              describe(v)));
            return std::nullopt;
        }
        const bool keysOk = checkKeys(v, pointer, "a command", {"target", "op", "arg"});
        const auto targetIt = v.find("target");
        const auto opIt = v.find("op");
        bool ok = keysOk;
        if (targetIt == v.end()) {
            error(pointer, "a command needs a \"target\" object path");
            ok = false;
        } else if (!targetIt->is_string()) {
            error(pointer + "/target",
                  fmt::format("a command's target must be an object path, not {}", describe(*targetIt)));
            ok = false;
        }
        if (opIt == v.end()) {
            error(pointer, "a command needs an \"op\", the operation to call");
            ok = false;
        } else if (!opIt->is_string()) {
            error(pointer + "/op",
                  fmt::format("a command's op must be an operation name, not {}", describe(*opIt)));
            ok = false;
        }
        if (!ok) return std::nullopt;

        Object* target = resolve(*targetIt, pointer + "/target");
        if (!target) return std::nullopt;
        const std::string& opName = opIt->get_ref<const std::string&>();
        Component* component = nullptr;
        const OperationInfo* op = nullptr;
        const OperationInfo* hidden = nullptr;
        for (const auto& c : target->components()) {
            const TypeInfo* info = c->typeInfo();
            const OperationInfo* found = info ? info->operation(opName) : nullptr;
            if (!found) continue;
            if (!found->isPublic) {
                if (!hidden) hidden = found;
                continue;
            }
            component = c.get();
            op = found;
            break;
        }
        if (!op) {
            error(pointer + "/op",
                  hidden
                      ? fmt::format("operation '{}' on \"{}\" is private: a command cannot call it", opName,
                                    target->path())
                      : fmt::format("no component on \"{}\" has an operation '{}'", target->path(), opName));
            return std::nullopt;
        }

        CommandBinding binding;
        binding.operation = opName;
        const auto argIt = v.find("arg");
        const std::string argPointer = pointer + "/arg";
        const std::string typeName = std::string(component->typeName());
        switch (op->arg) {
            case ArgKind::None:
                if (argIt != v.end() && !argIt->is_null()) {
                    error(argPointer,
                          fmt::format("{}.{} takes no argument, got {}", typeName, opName, describe(*argIt)));
                    return std::nullopt;
                }
                break;
            case ArgKind::String:
                if (argIt == v.end() || !argIt->is_string()) {
                    error(argIt == v.end() ? pointer : argPointer,
                          fmt::format("{}.{} takes a string argument, got {}", typeName, opName,
                                      argIt == v.end() ? std::string("none") : describe(*argIt)));
                    return std::nullopt;
                }
                binding.argument = argIt->get<std::string>();
                break;
            case ArgKind::Int: {
                const auto value = argIt == v.end() ? std::nullopt : asInt32(*argIt);
                if (!value) {
                    error(argIt == v.end() ? pointer : argPointer,
                          fmt::format("{}.{} takes an integer argument, got {}", typeName, opName,
                                      argIt == v.end() ? std::string("none") : describe(*argIt)));
                    return std::nullopt;
                }
                binding.argument = *value;
                break;
            }
        }
        binding.target.reset(component);
        // Names the button's field if the target is gone when it is pressed.
        binding.target.setSite(RefSite{p.owner, p.field->name});
        return binding;
    }

    // Kept children leave their parents last, after every path has been resolved.
    void promoteKeptChildren() {
        for (Object* object : keptChildren_) {
            const glm::vec3 position = object->transform().position();
            std::unique_ptr<Object> owned = world_.detach(*object);
            owned->transform().localPosition = position;
            owned->keepAcrossLoads();
            scene_.roots.push_back(std::move(owned));
        }
    }

    static inline const std::string kNoPath{"\0", 1};

    World& world_;
    const ComponentRegistry& registry_;
    SceneFile scene_;
    std::vector<SceneError> errors_;
    std::vector<PendingField> pending_;
    std::unordered_map<std::string, PathEntry> paths_;
    std::vector<Object*> keptChildren_;
};

}  // namespace

// ---------------------------------------------------------------------------

const std::string& SceneFile::pointerOf(const void* objectOrComponent) const {
    static const std::string kNone;
    const auto it = pointers.find(objectOrComponent);
    return it == pointers.end() ? kNone : it->second;
}

Object* SceneFile::find(std::string_view path) const {
    if (path.size() < 2 || path.front() != '/') return nullptr;
    path.remove_prefix(1);
    const std::vector<std::unique_ptr<Object>>* level = &roots;
    Object* found = nullptr;
    while (true) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        found = nullptr;
        for (const auto& o : *level) {
            if (o->name() == name) {
                found = o.get();
                break;
            }
        }
        if (!found || slash == std::string_view::npos) return found;
        level = &found->children();
        path.remove_prefix(slash + 1);
    }
}

namespace {
void visitTree(Object& object, const std::function<void(Object&)>& visit) {
    visit(object);
    for (const auto& child : object.children()) visitTree(*child, visit);
}
}  // namespace

void SceneFile::forEachObject(const std::function<void(Object&)>& visit) const {
    for (const auto& root : roots) visitTree(*root, visit);
}

std::string readSceneText(const std::filesystem::path& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        throw SceneLoadError(
            {SceneError{path.string(), "", fmt::format("cannot open the file: {}", std::strerror(errno))}});
    }
    std::string text;
    char buffer[1 << 16];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) throw SceneLoadError({SceneError{path.string(), "", "cannot read the file"}});
    return text;
}

SceneFile loadSceneFile(World& world, const std::filesystem::path& path) {
    const std::string text = readSceneText(path);
    return loadSceneText(world, text, path.string());
}

SceneFile loadSceneText(World& world, std::string_view text, std::string file) {
    return Loader(world, std::move(file)).load(text);
}

void applyLayerMatrix(World& world, const SceneFile& scene) {
    PhysicsWorld& physics = world.physics();
    for (int a = 0; a < PhysicsWorld::kLayers; ++a) {
        for (int b = a; b < PhysicsWorld::kLayers; ++b) physics.setLayersMeet(a, b, true);
    }
    for (const auto& [a, b] : scene.ignoredLayerPairs) physics.setLayersMeet(a, b, false);
}

}  // namespace convoy::engine
