#include "engine/scene_loader.hpp"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>

#include "engine/component_registry.hpp"
#include "engine/physics_world.hpp"
#include "engine/scene_json.hpp"
#include "engine/world.hpp"

namespace convoy::engine {

namespace {

// ---------------------------------------------------------------------------
// Where a value sits in the file. The pointer's text is only built for an
// error, so a clean load does no string work for it; each Where lives on the
// stack of the walk that made it, or is rebuilt from a part's recorded origin.

class Where {
public:
    Where() = default;  // the whole document
    // Starts from an object or component already entered in the scene's origins; for an unknown
    // address the text would be empty, which means the whole document.
    Where(const SceneFile& scene, const void* part) : scene_(&scene), part_(part) {}
    // Keeps the parent's address and a view of the key, so both must outlive this object. A
    // temporary passed as an argument lives until the call returns, which is long enough for the
    // walk below it.
    Where(const Where& parent, std::string_view key) : parent_(&parent), key_(key), step_(Step::Key) {}
    Where(const Where& parent, std::size_t index) : parent_(&parent), index_(index), step_(Step::Index) {}

    // Recurses to the outermost step first, then appends its own. The steps "objects", 2 and
    // "name" below the document give "/objects/2/name".
    std::string str() const {
        std::string out = parent_ ? parent_->str() : scene_ ? scene_->pointerOf(part_) : std::string();
        if (step_ == Step::Key) {
            out += '/';
            out += jsonPointerToken(key_);
        } else if (step_ == Step::Index) {
            out += '/';
            out += std::to_string(index_);
        }
        return out;
    }

private:
    enum class Step : std::uint8_t { None, Key, Index };
    const Where* parent_ = nullptr;
    const SceneFile* scene_ = nullptr;
    const void* part_ = nullptr;
    std::string_view key_;
    std::size_t index_ = 0;
    Step step_ = Step::None;
};

// ---------------------------------------------------------------------------
// Reading values

std::string joined(std::span<const std::string_view> names) {
    std::string out;
    for (const auto n : names) {
        if (!out.empty()) out += ", ";
        out += n;
    }
    return out;
}

// Compares in 64 bits before narrowing: 2147483647 and -2147483648 pass, 2147483648 does not. A
// number the parser read as a float is refused even when it is whole, so 3.0 is not an integer
// here.
std::optional<std::int32_t> asInt32(const JsonValue& v) {
    if (v.kind() == JsonValue::Kind::Unsigned) {
        const std::uint64_t u = v.asUint64();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return std::nullopt;
        return static_cast<std::int32_t>(u);
    }
    if (v.kind() == JsonValue::Kind::Integer) {
        const std::int64_t i = v.asInt64();
        if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max()) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(i);
    }
    return std::nullopt;
}

// Fills `out` from an array of exactly `n` numbers.
bool asFloats(const JsonValue& v, std::size_t n, float* out) {
    // The size is checked before the loop because `out` has room for only `n` numbers. On false
    // `out` may be partly filled, as with [1, 2, "x"], so callers must drop it.
    if (!v.isArray() || v.size() != n) return false;
    std::size_t i = 0;
    for (const JsonValue e : v) {
        if (!e.isNumber()) return false;
        out[i++] = static_cast<float>(e.asDouble());
    }
    return true;
}

std::optional<glm::vec3> asVec3(const JsonValue& v) {
    float f[3];
    if (!asFloats(v, 3, f)) return std::nullopt;
    return glm::vec3(f[0], f[1], f[2]);
}

// All four numbers are required: [1, 0, 0] is refused rather than given a default fourth value.
std::optional<Colour> asColour(const JsonValue& v) {
    float f[4];
    if (!asFloats(v, 4, f)) return std::nullopt;
    return Colour{f[0], f[1], f[2], f[3]};
}

// Decides the phase: readComponent queues fields of these kinds for wireAll and reads all others
// at once. A new kind that names objects must be added here, or it would be handled before its
// targets exist.
bool isReference(FieldKind kind) {
    return kind == FieldKind::ObjectRef || kind == FieldKind::ComponentRef ||
           kind == FieldKind::ObjectRefList || kind == FieldKind::ComponentRefList ||
           kind == FieldKind::Commands;
}

bool isRefList(FieldKind kind) {
    return kind == FieldKind::ObjectRefList || kind == FieldKind::ComponentRefList;
}

// Objects found by parent and name; the names are views into the document.
struct ChildKey {
    // Null for the scene root, so root objects are siblings of each other in the index.
    const Object* parent;
    std::string_view name;
    bool operator==(const ChildKey&) const = default;
};
struct ChildKeyHash {
    std::size_t operator()(const ChildKey& k) const {
        // The parent is mixed in so that a name used under many parents does not land in one
        // bucket.
        return std::hash<std::string_view>()(k.name) ^ (std::hash<const void*>()(k.parent) * 31u);
    }
};
struct ChildEntry {
    // The first sibling of that name; resolve hands it out only while count is 1.
    Object* object = nullptr;
    int count = 0;  // siblings of that name
};

// ---------------------------------------------------------------------------
// The parsed text of the last few files. A session loads the same three scenes again at each
// return to the menu or start of a level, and a run of scenario files boots a new world for
// each file: parsing the gameplay scene was the largest part of such a load. The text is the
// key, whole (comparing it costs a small part of parsing it), so an edited file is parsed
// anew. Only text that parsed is kept, one set for each thread.
std::shared_ptr<const JsonDocument> parsedDocument(std::string_view text) {
    struct Parsed {
        std::string text;
        std::shared_ptr<const JsonDocument> document;
    };
    constexpr std::size_t kKept = 3;  // the startup, menu and gameplay scenes
    thread_local std::array<Parsed, kKept> kept;
    thread_local std::size_t oldest = 0;
    for (const Parsed& p : kept) {
        if (p.document && p.text == text) return p.document;
    }
    auto document = std::make_shared<const JsonDocument>(JsonDocument::parse(text));
    Parsed& slot = kept[oldest];
    oldest = (oldest + 1) % kKept;
    slot.text.assign(text);
    slot.document = document;
    return document;
}

// ---------------------------------------------------------------------------
// The loader of one file

class Loader {
public:
    Loader(World& world, std::string file) : world_(world), registry_(world.registry()) {
        scene_.file = std::move(file);
    }

    /// The load in one go, as headless runs and tests make it: the whole file parsed, or its parse
    /// of an earlier load taken again.
    SceneFile load(std::string_view text) {
        try {
            doc_ = parsedDocument(text);
        } catch (const JsonSyntaxError& e) {
            error(Where(), malformedJsonMessage(text, e.byte(), e.what()));
            throw SceneLoadError(std::move(errors_));
        }
        startReading();
        while (readNextRoot()) {
        }
        return finish();
    }

    // The load in its steps: the file's top, each root object with everything below it, then the
    // wiring. Problems gather until the last step, so a file's errors are all told at once. Each root
    // object's text is parsed in its own step where the file can be cut into them; a file that cannot
    // is parsed whole in the first step, and a syntax error is always told as the whole file's parse
    // tells it.
    void begin(std::string text) {
        if (const auto cut = cutAtRoots(text)) {
            std::string top(text.substr(0, cut->open + 1));
            top.append(text.substr(cut->close));
            try {
                doc_ = std::make_shared<const JsonDocument>(JsonDocument::parse(top));
                text_ = std::move(text);
                roots_ = cut->roots;
                topBytes_ = top.size();
            } catch (const JsonSyntaxError&) {
                doc_.reset();
            }
        }
        if (!doc_) {
            try {
                doc_ = std::make_shared<const JsonDocument>(JsonDocument::parse(text));
            } catch (const JsonSyntaxError& e) {
                error(Where(), malformedJsonMessage(text, e.byte(), e.what()));
                throw SceneLoadError(std::move(errors_));
            }
        }
        startReading();
    }
    void startReading() {
        objects_ = readTop(doc_->root());
        if (objects_) nextRoot_ = objects_.begin();
        // The document's values to be built, and the file's values in all.
        values_ = doc_->root().extent();
        rootValues_ = objects_ ? objects_.extent() - 1 : 0;
    }
    bool cut() const { return !text_.empty(); }
    /// Reads the next root object; false once none is left.
    bool readNextRoot() {
        if (!rootsLeft()) return false;
        const Where top;
        const Where list(top, "objects");
        if (cut()) {
            const auto [from, to] = roots_[rootIndex_];
            try {
                rootDocs_.push_back(std::make_unique<JsonDocument>(
                    JsonDocument::parse(std::string_view(text_).substr(from, to - from))));
            } catch (const JsonSyntaxError& e) {
                throwSyntaxError(from + e.byte(), e.what());
            }
            readObject(rootDocs_.back()->root(), Where(list, rootIndex_), nullptr, rootIndex_, 1);
            builtBytes_ += to - from;
        } else {
            const JsonValue object = **nextRoot_;
            readObject(object, Where(list, rootIndex_), nullptr, rootIndex_, 1);
            builtValues_ += object.extent();
            ++*nextRoot_;
        }
        ++rootIndex_;
        return true;
    }
    bool rootsLeft() const {
        return cut() ? rootIndex_ < roots_.size() : objects_ && rootIndex_ < objects_.size();
    }
    SceneFile finish() {
        wireAll();
        if (!errors_.empty()) throw SceneLoadError(std::move(errors_));
        promoteKeptChildren();
        return std::move(scene_);
    }
    /// The share of the work done: by the bytes of the root objects read where the file is cut into
    /// them, else by the values built, the parse counted as its part; the wiring counts as its part.
    float fraction() const {
        if (!doc_) return 0.0f;
        if (cut()) {
            // Measured on the game's gameplay scene (release build): reading the file and finding its
            // roots costs about a quarter of parsing and building them, the wiring a twentieth.
            const double total = static_cast<double>(text_.size()), reading = 0.25 * total,
                         wiring = 0.05 * total;
            return static_cast<float>((reading + static_cast<double>(topBytes_ + builtBytes_)) /
                                      (reading + total + wiring));
        }
        // Measured on the game's gameplay scene (release build): reading and parsing the file costs
        // about 2.3 times as much a value as building it, the wiring about a tenth as much.
        const double parse = 2.3 * static_cast<double>(values_), wiring = 0.1 * static_cast<double>(values_);
        const double total = parse + static_cast<double>(rootValues_) + wiring;
        return static_cast<float>((parse + static_cast<double>(builtValues_)) / total);
    }

private:
    // Where the root objects' texts lie in the file: `open` and `close` are the list's brackets.
    struct Cut {
        std::size_t open = 0, close = 0;
        std::vector<std::pair<std::size_t, std::size_t>> roots;  // from, to (past the end)
    };

    // The file's one "objects" list of objects, found without parsing; none when the file is not
    // plainly an object holding one (its parse will tell what is wrong).
    static std::optional<Cut> cutAtRoots(std::string_view t) {
        std::size_t i = 0;
        const auto blank = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
        const auto skipBlanks = [&] {
            while (i < t.size() && blank(t[i])) ++i;
        };
        const auto at = [&](char c) { return i < t.size() && t[i] == c; };
        const auto skipString = [&] {  // at the opening quote
            for (++i; i < t.size(); ++i) {
                if (t[i] == '\\') {
                    ++i;
                } else if (t[i] == '"') {
                    ++i;
                    return true;
                }
            }
            return false;
        };
        // Any value, by its brackets alone; a scalar runs to the next delimiter.
        const auto skipValue = [&] {
            skipBlanks();
            if (at('"')) return skipString();
            if (!at('{') && !at('[')) {
                const std::size_t from = i;
                while (i < t.size() && !blank(t[i]) && t[i] != ',' && t[i] != '}' && t[i] != ']') ++i;
                return i > from;
            }
            int depth = 0;
            while (i < t.size()) {
                if (at('"')) {
                    if (!skipString()) return false;
                    continue;
                }
                if (at('{') || at('[')) ++depth;
                if (at('}') || at(']')) {
                    if (--depth == 0) {
                        ++i;
                        return true;
                    }
                }
                ++i;
            }
            return false;
        };
        std::optional<Cut> cut;
        skipBlanks();
        if (!at('{')) return std::nullopt;
        ++i;
        skipBlanks();
        if (!at('}')) {
            while (true) {
                skipBlanks();
                if (!at('"')) return std::nullopt;
                const std::size_t keyFrom = i;
                if (!skipString()) return std::nullopt;
                const std::string_view key = t.substr(keyFrom, i - keyFrom);
                skipBlanks();
                if (!at(':')) return std::nullopt;
                ++i;
                skipBlanks();
                if (key == "\"objects\"") {
                    if (cut || !at('[')) return std::nullopt;
                    cut.emplace();
                    cut->open = i++;
                    while (true) {
                        skipBlanks();
                        if (at(']')) break;
                        if (!cut->roots.empty()) {
                            if (!at(',')) return std::nullopt;
                            ++i;
                            skipBlanks();
                        }
                        if (!at('{')) return std::nullopt;
                        const std::size_t from = i;
                        if (!skipValue()) return std::nullopt;
                        cut->roots.emplace_back(from, i);
                    }
                    cut->close = i++;
                } else if (!skipValue()) {
                    return std::nullopt;
                }
                skipBlanks();
                if (at(',')) {
                    ++i;
                    continue;
                }
                if (at('}')) break;
                return std::nullopt;
            }
        }
        ++i;
        skipBlanks();
        if (i != t.size()) return std::nullopt;
        return cut;
    }

    // A root object's text that does not parse: told as the whole file's parse tells it.
    [[noreturn]] void throwSyntaxError(std::size_t byte, const std::string& what) {
        errors_.clear();
        try {
            (void)JsonDocument::parse(text_);
            error(Where(), malformedJsonMessage(text_, byte, what));
        } catch (const JsonSyntaxError& e) {
            error(Where(), malformedJsonMessage(text_, e.byte(), e.what()));
        }
        throw SceneLoadError(std::move(errors_));
    }

    // A reference field waiting for phase two, when every object exists.
    struct PendingField {
        Component* owner;
        const TypeInfo* type;
        const FieldInfo* field;
        // A handle into the document held by load, not a copy of the value.
        JsonValue value;
    };

    void error(const Where& where, std::string problem) {
        // The pointer's text is built here, at once, because the Where objects it is made from are
        // gone when the walk returns.
        errors_.push_back(SceneError{scene_.file, where.str(), std::move(problem)});
    }

    // The members of a JSON object by the keys it may have, in the order of
    // `keys`. Unknown and repeated keys are errors: a misspelt key would otherwise
    // be dropped without a word, and of a repeated one only the first would count.
    template <std::size_t N>
    std::array<JsonValue, N> members(const JsonValue& v, const Where& where, std::string_view what,
                                     const std::array<std::string_view, N>& keys, bool* clean = nullptr) {
        // Starts as invalid handles, so a key missing from the file tests false in the caller.
        // Callers unpack the result by position, so the names they bind must stay in the order of
        // `keys`.
        std::array<JsonValue, N> found{};
        for (const JsonValue member : v) {
            // Ends at N if no allowed key matches.
            std::size_t k = 0;
            while (k < N && keys[k] != member.key()) ++k;
            if (k == N) {
                error(Where(where, member.key()),
                      fmt::format("unknown key '{}' ({} has {})", member.key(), what, joined(keys)));
            } else if (found[k]) {
                // The first value stays in its slot; the later one is dropped after being
                // reported.
                error(Where(where, member.key()), fmt::format("the key '{}' is written twice", member.key()));
            } else {
                found[k] = member;
                continue;
            }
            // Reached for unknown and repeated keys only, as a good member has gone on to the next
            // round. readCommand uses the flag to give up on the command; the other callers carry
            // on with the members that are valid.
            if (clean) *clean = false;
        }
        return found;
    }

    // Does for component fields what members does for fixed keys, since the allowed names differ
    // by type. Each member is compared with those before it and the inner loop stops at the first
    // match, so a key written three times gives two errors.
    bool checkRepeats(const JsonValue& v, const Where& where) {
        bool clean = true;
        for (auto i = v.begin(); i != v.end(); ++i) {
            for (auto j = v.begin(); j != i; ++j) {
                if ((*j).key() == (*i).key()) {
                    error(Where(where, (*i).key()), fmt::format("the key '{}' is written twice", (*i).key()));
                    clean = false;
                    break;
                }
            }
        }
        return clean;
    }

    // --- Phase one: objects, components and plain fields ----------------------

    // The scene's own keys; the list of root objects, which the steps read, or an invalid value.
    JsonValue readTop(const JsonValue& doc) {
        const Where top;
        if (!doc.isObject()) {
            error(top,
                  fmt::format("a scene file holds a JSON object with \"objects\", not {}", doc.describe()));
            return {};
        }
        const auto [name, physics, objects] = members<3>(doc, top, "a scene", {"name", "physics", "objects"});
        if (name) {
            if (name.isString()) {
                scene_.name = std::string(name.asString());
            } else {
                error(Where(top, "name"),
                      fmt::format("the scene's name must be a string, not {}", name.describe()));
            }
        }
        if (physics) readPhysics(physics, Where(top, "physics"));
        const Where at(top, "objects");
        if (!objects) {
            error(top, "a scene file needs \"objects\", the list of its root objects");
            return {};
        }
        if (!objects.isArray()) {
            error(at, fmt::format("\"objects\" must be a list of objects, not {}", objects.describe()));
            return {};
        }
        return objects;
    }

    // Only stores the pairs in the scene; the world's physics is not touched while loading, so a
    // failed load leaves its layers as they were.
    void readPhysics(const JsonValue& physics, const Where& where) {
        if (!physics.isObject()) {
            error(where, fmt::format("\"physics\" must be an object, not {}", physics.describe()));
            return;
        }
        const auto [ignore] = members<1>(physics, where, "physics", {"ignore"});
        if (!ignore) return;
        const Where at(where, "ignore");
        if (!ignore.isArray()) {
            error(at,
                  fmt::format("\"ignore\" must be a list of layer pairs [a, b], not {}", ignore.describe()));
            return;
        }
        std::size_t i = 0;
        for (const JsonValue pair : ignore) {
            // Counts before any `continue`, so a bad pair does not shift the numbers of those
            // after it.
            const Where pairAt(at, i++);
            if (!pair.isArray() || pair.size() != 2) {
                error(pairAt, fmt::format("expected a layer pair [a, b], got {}", pair.describe()));
                continue;
            }
            int layers[2] = {0, 0};
            // Both layers are checked before the pair is dropped: [-1, -2] as the first pair gives
            // two errors, at /physics/ignore/0/0 and /physics/ignore/0/1.
            bool ok = true;
            std::size_t k = 0;
            for (const JsonValue value : pair) {
                const auto layer = asInt32(value);
                if (!layer || *layer < 0 || *layer >= PhysicsWorld::kLayers) {
                    error(Where(pairAt, k), fmt::format("expected a layer from 0 to {}, got {}",
                                                        PhysicsWorld::kLayers - 1, value.describe()));
                    ok = false;
                } else {
                    layers[k] = *layer;
                }
                ++k;
            }
            if (ok) scene_.ignoredLayerPairs.emplace_back(layers[0], layers[1]);
        }
    }

    // `where` names the value until the object exists; from then on the object's
    // recorded origin does.
    void readObject(const JsonValue& v, const Where& where, Object* parent, std::uint32_t index, int depth) {
        // Every walk over a tree (this one, the world's frame phases, destruction)
        // recurses: a file must not be able to run the stack out.
        if (depth > kMaxSceneDepth) {
            error(where, fmt::format("objects nest deeper than {} levels here (children of children ...)",
                                     kMaxSceneDepth));
            return;
        }
        if (!v.isObject()) {
            error(where, fmt::format("expected an object with at least a \"name\", got {}", v.describe()));
            return;
        }
        const auto [nameValue, tag, active, keep, transform, components, children] =
            members<7>(v, where, "an object",
                       {"name", "tag", "active", "keepAcrossLoads", "transform", "components", "children"});
        std::string_view name;
        bool named = false;
        if (!nameValue) {
            error(where, "an object needs a \"name\"");
        } else if (!nameValue.isString()) {
            error(Where(where, "name"),
                  fmt::format("an object's name must be a string, not {}", nameValue.describe()));
        } else if (nameValue.asString().empty()) {
            error(Where(where, "name"), "an object's name must not be empty");
        } else if (nameValue.asString().find('/') != std::string_view::npos) {
            error(Where(where, "name"),
                  fmt::format("the name \"{}\" holds a '/', which object paths use between names",
                              nameValue.asString()));
        } else {
            name = nameValue.asString();
            named = true;
        }

        Object* object = nullptr;
        if (parent) {
            object = &world_.createObject(std::string(name), parent);
        } else {
            scene_.roots.push_back(std::make_unique<Object>(world_, std::string(name)));
            object = scene_.roots.back().get();
        }
        scene_.origins.emplace(object, SceneFile::Origin{parent, index, false});
        // An object whose name is unusable is left out, and so is everything below it:
        // no path can reach them.
        if (named && (!parent || indexed_.count(parent) != 0)) {
            ChildEntry& entry = children_[ChildKey{parent, name}];
            if (entry.count++ == 0) entry.object = object;
            indexed_.insert(object);
        }

        const Where at(scene_, object);
        if (tag) {
            if (tag.isString()) {
                object->setTag(std::string(tag.asString()));
            } else {
                error(Where(at, "tag"), fmt::format("a tag must be a string, not {}", tag.describe()));
            }
        }
        if (active) {
            if (active.isBool()) {
                object->setActive(active.asBool());
            } else {
                error(Where(at, "active"),
                      fmt::format("\"active\" must be true or false, not {}", active.describe()));
            }
        }
        if (keep) {
            if (!keep.isBool()) {
                error(Where(at, "keepAcrossLoads"),
                      fmt::format("\"keepAcrossLoads\" must be true or false, not {}", keep.describe()));
            } else if (keep.asBool()) {
                // A kept child moves to the root as the engine does, but only once the
                // load has succeeded: until then its parent's paths must still hold.
                if (parent) {
                    keptChildren_.push_back(object);
                } else {
                    object->keepAcrossLoads();
                }
            }
        }
        if (transform) readTransform(transform, Where(at, "transform"), *object);
        if (components) {
            const Where list(at, "components");
            if (!components.isArray()) {
                error(list, fmt::format("\"components\" must be a list, not {}", components.describe()));
            } else {
                std::uint32_t i = 0;
                for (const JsonValue c : components) {
                    readComponent(c, Where(list, i), *object, i);
                    ++i;
                }
            }
        }
        if (children) {
            const Where list(at, "children");
            if (!children.isArray()) {
                error(list, fmt::format("\"children\" must be a list, not {}", children.describe()));
            } else {
                std::uint32_t i = 0;
                for (const JsonValue c : children) {
                    readObject(c, Where(list, i), object, i, depth + 1);
                    ++i;
                }
            }
        }
    }

    void readTransform(const JsonValue& v, const Where& where, Object& object) {
        if (!v.isObject()) {
            error(where, fmt::format("a transform must be an object, not {}", v.describe()));
            return;
        }
        const auto [position, rotation, scale] =
            members<3>(v, where, "a transform", {"position", "rotation", "scale"});
        // Gives no value both for a missing part and for a malformed one, but records an error
        // only for the second. Either way the caller leaves that part of the transform as it was.
        const auto vec = [&](const JsonValue& value, std::string_view key) -> std::optional<glm::vec3> {
            if (!value) return std::nullopt;
            auto result = asVec3(value);
            if (!result) {
                error(Where(where, key),
                      fmt::format("expected a vector [x, y, z], got {}", value.describe()));
            }
            return result;
        };
        Transform& t = object.transform();
        if (const auto p = vec(position, "position")) t.localPosition = *p;
        if (const auto r = vec(rotation, "rotation")) t.rotateLocalEuler(*r);
        if (const auto s = vec(scale, "scale")) t.localScale = *s;
    }

    // A problem with the component itself skips just that component; the caller goes on with the
    // next one in the list.
    void readComponent(const JsonValue& v, const Where& where, Object& object, std::uint32_t index) {
        if (!v.isObject()) {
            error(where, fmt::format("expected a component {{\"type\", \"fields\"}}, got {}", v.describe()));
            return;
        }
        const auto [typeValue, fields] = members<2>(v, where, "a component", {"type", "fields"});
        if (!typeValue) {
            error(where, "a component needs a \"type\"");
            return;
        }
        if (!typeValue.isString()) {
            error(Where(where, "type"),
                  fmt::format("a component's type must be a string, not {}", typeValue.describe()));
            return;
        }
        const std::string_view typeName = typeValue.asString();
        const TypeInfo* type = registry_.find(typeName);
        if (!type) {
            error(Where(where, "type"), fmt::format("unknown component type '{}'", typeName));
            return;
        }
        // The registry can know a type that has no create function; a scene may not ask for one.
        if (!type->create) {
            error(Where(where, "type"),
                  fmt::format("component type '{}' cannot be made from a scene file", typeName));
            return;
        }
        // The component is made before its fields are read, because each field is written straight
        // into it through its address.
        Component& component = object.addComponent(type->create());
        // Lets phase two rebuild the component's pointer once the Where objects of this walk no
        // longer exist.
        scene_.origins.emplace(&component, SceneFile::Origin{&object, index, true});

        // Without "fields" the component keeps the values it was created with.
        if (!fields) return;
        const Where fieldsAt(where, "fields");
        if (!fields.isObject()) {
            error(fieldsAt, fmt::format("\"fields\" must be an object, not {}", fields.describe()));
            return;
        }
        // The loop below still reads both copies of a repeated field. That does no harm, as the
        // recorded error already stops the scene from being returned.
        checkRepeats(fields, fieldsAt);
        for (const JsonValue value : fields) {
            const FieldInfo* field = type->field(value.key());
            if (!field) {
                std::vector<std::string_view> names;
                for (const auto& f : type->fields) names.push_back(f.name);
                error(Where(fieldsAt, value.key()),
                      fmt::format("component type '{}' has no field '{}'{}", typeName, value.key(),
                                  names.empty() ? std::string(" (it has no fields)")
                                                : fmt::format(" (its fields: {})", joined(names))));
                continue;
            }
            if (isReference(field->kind)) {
                // Queued in file order, so errors in references come out in file order too. The
                // value's kind is not checked until then.
                pending_.push_back(PendingField{&component, type, field, value});
            } else {
                readPlainField(value, Where(fieldsAt, value.key()), *type, *field, field->address(component));
            }
        }
    }

    void wrongKind(const Where& where, const TypeInfo& type, const FieldInfo& field, const JsonValue& v) {
        error(where, fmt::format("field '{}' of {} expects {}, got {}", field.name, type.name,
                                 fieldKindName(field.kind), v.describe()));
    }

    // Lists report the offending element by its own pointer.
    template <class T, class Convert>
    void readList(const JsonValue& v, const Where& where, const TypeInfo& type, const FieldInfo& field,
                  std::string_view elementKind, void* member, Convert convert) {
        if (!v.isArray()) return wrongKind(where, type, field, v);
        // Collected apart so that the component's list is replaced as a whole or not at all. For a
        // list of integers [1, "x", 2.5] reports elements 1 and 2 and leaves the member as it was.
        std::vector<T> values;
        values.reserve(v.size());
        bool ok = true;
        std::size_t i = 0;
        for (const JsonValue e : v) {
            if (auto value = convert(e)) {
                values.push_back(std::move(*value));
            } else {
                error(Where(where, i),
                      fmt::format("field '{}' of {} expects {}: {} here, got {}", field.name, type.name,
                                  fieldKindName(field.kind), elementKind, e.describe()));
                ok = false;
            }
            ++i;
        }
        if (ok) *static_cast<std::vector<T>*>(member) = std::move(values);
    }

    void readPlainField(const JsonValue& v, const Where& where, const TypeInfo& type, const FieldInfo& field,
                        void* member) {
        // `member` has no type of its own; the kind alone picks the cast. The kind registered for
        // a field must therefore match the member's real type, or the write would corrupt the
        // component.
        switch (field.kind) {
            case FieldKind::Bool:
                if (!v.isBool()) return wrongKind(where, type, field, v);
                *static_cast<bool*>(member) = v.asBool();
                return;
            case FieldKind::Int: {
                const auto value = asInt32(v);
                if (!value) {
                    // 3000000000 is an integer, only too large, so the general message about the
                    // wrong kind would mislead; this one names the 32-bit limit.
                    if (v.isInteger()) {
                        error(where, fmt::format("field '{}' of {} expects a 32-bit integer, got {}",
                                                 field.name, type.name, v.describe()));
                        return;
                    }
                    return wrongKind(where, type, field, v);
                }
                *static_cast<std::int32_t*>(member) = *value;
                return;
            }
            case FieldKind::Float:
                // Integers are accepted as well, so an author may write 3 for 3.0.
                if (!v.isNumber()) return wrongKind(where, type, field, v);
                *static_cast<float*>(member) = static_cast<float>(v.asDouble());
                return;
            case FieldKind::String:
                if (!v.isString()) return wrongKind(where, type, field, v);
                *static_cast<std::string*>(member) = std::string(v.asString());
                return;
            case FieldKind::Vec3: {
                const auto value = asVec3(v);
                if (!value) return wrongKind(where, type, field, v);
                *static_cast<glm::vec3*>(member) = *value;
                return;
            }
            case FieldKind::Colour: {
                const auto value = asColour(v);
                if (!value) return wrongKind(where, type, field, v);
                *static_cast<Colour*>(member) = *value;
                return;
            }
            case FieldKind::StringList:
                return readList<std::string>(v, where, type, field, "a string", member,
                                             [](const JsonValue& e) -> std::optional<std::string> {
                                                 if (!e.isString()) return std::nullopt;
                                                 return std::string(e.asString());
                                             });
            case FieldKind::IntList:
                return readList<std::int32_t>(v, where, type, field, "an integer", member,
                                              [](const JsonValue& e) { return asInt32(e); });
            case FieldKind::FloatList:
                return readList<float>(v, where, type, field, "a number", member,
                                       [](const JsonValue& e) -> std::optional<float> {
                                           if (!e.isNumber()) return std::nullopt;
                                           return static_cast<float>(e.asDouble());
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
        for (const PendingField& p : pending_) {
            // Rebuilds the place from the recorded origin, for instance
            // /objects/0/components/1/fields/door for a field "door" of the second component of
            // the first object.
            const Where component(scene_, p.owner);
            const Where fields(component, "fields");
            wire(p, Where(fields, p.value.key()));
        }
    }

    // Resolves a path within this file, name by name from the scene root.
    Object* resolve(std::string_view path, const Where& where) {
        // Only full paths from the root pass. "Root", "/", "/Root/" and "/Root//Child" are all
        // refused here, so the loop below never meets an empty name.
        if (path.size() < 2 || path.front() != '/' || path.back() == '/' ||
            path.find("//") != std::string::npos) {
            error(where,
                  fmt::format("\"{}\" is not an object path (write /Root/Child from the scene root)", path));
            return nullptr;
        }
        // Null stands for the scene root, the same key readObject uses for objects without a
        // parent.
        const Object* parent = nullptr;
        std::size_t start = 1;
        while (true) {
            // Takes one name per round. For "/Truck/Wheel" start is 1 and slash is 6, which gives
            // "Truck"; then start is 7, no slash is left, and "Wheel" is the object returned.
            const std::size_t slash = path.find('/', start);
            const std::string_view name =
                path.substr(start, slash == std::string_view::npos ? slash : slash - start);
            const auto it = children_.find(ChildKey{parent, name});
            // A lambda, so the text is made only for an error. In the second round of
            // "/Truck/Wheel" it gives '/Truck', the part already found.
            const auto parentText = [&] {
                return start == 1 ? std::string("the scene root")
                                  : fmt::format("'{}'", path.substr(0, start - 1));
            };
            if (it == children_.end()) {
                error(where, fmt::format("no object at \"{}\": {} has no child named '{}'", path,
                                         parentText(), name));
                return nullptr;
            }
            // Checked at every level, not just the last: with two roots named "A", "/A/B" is
            // refused even if only one of them has a child "B".
            if (it->second.count > 1) {
                error(where, fmt::format("the path \"{}\" is ambiguous: {} has {} children named '{}'", path,
                                         parentText(), it->second.count, name));
                return nullptr;
            }
            if (slash == std::string_view::npos) return it->second.object;
            parent = it->second.object;
            start = slash + 1;
        }
    }

    // A path or null; anything else is the wrong kind for the field.
    bool pathOrNull(const JsonValue& v, const Where& where, const PendingField& p, Object*& out) {
        // True with a null `out` means the file says null; false means an error has been recorded.
        // `out` is null in both cases, so callers must look at the result to tell them apart.
        out = nullptr;
        if (v.isNull()) return true;
        if (!v.isString()) {
            error(where,
                  fmt::format("field '{}' of {} expects {} or null, got {}", p.field->name, p.type->name,
                              isRefList(p.field->kind) ? "an object path" : fieldKindName(p.field->kind),
                              v.describe()));
            return false;
        }
        out = resolve(v.asString(), where);
        return out != nullptr;
    }

    // The field knows which component type it wants and looks for it on the object. Null means
    // there is none and that the error has been recorded, so callers simply skip the assignment.
    Component* componentOn(Object& target, const PendingField& p, const Where& where) {
        Component* found = p.field->findTarget(target);
        if (!found) {
            error(where, fmt::format("field '{}' of {} wants a {} but \"{}\" has none", p.field->name,
                                     p.type->name, p.field->targetType, target.path()));
        }
        return found;
    }

    void wire(const PendingField& p, const Where& where) {
        const JsonValue& v = p.value;
        void* member = p.field->address(*p.owner);
        switch (p.field->kind) {
            case FieldKind::ObjectRef: {
                Object* target = nullptr;
                // A null in the file clears the reference, while a bad path leaves it alone.
                if (pathOrNull(v, where, p, target)) static_cast<Ref<Object>*>(member)->reset(target);
                return;
            }
            case FieldKind::ComponentRef: {
                Object* target = nullptr;
                // A null path is valid and ends here without an assignment, so the field stays as
                // the component's creation left it.
                if (!pathOrNull(v, where, p, target) || !target) return;
                if (Component* c = componentOn(*target, p, where)) p.field->assignComponent(member, c);
                return;
            }
            case FieldKind::ObjectRefList:
            case FieldKind::ComponentRefList: {
                if (!v.isArray()) {
                    return error(
                        where, fmt::format("field '{}' of {} expects {}, got {}", p.field->name, p.type->name,
                                           fieldKindName(p.field->kind), v.describe()));
                }
                const bool objects = p.field->kind == FieldKind::ObjectRefList;
                if (objects) static_cast<RefArray<Object>*>(member)->clear();
                std::size_t i = 0;
                for (const JsonValue e : v) {
                    // Numbers every element, whether or not it can be wired, so that an error
                    // points at the right entry.
                    const Where at(where, i++);
                    Object* target = nullptr;
                    // Skipping a bad entry shortens the list, but its error makes the load throw,
                    // so no caller sees the shorter list.
                    if (!pathOrNull(e, at, p, target)) continue;
                    if (objects) {
                        // A null entry becomes an empty reference and keeps its place, so the
                        // indexes of later entries match the file.
                        static_cast<RefArray<Object>*>(member)->push_back(Ref<Object>(target));
                    } else if (!target) {
                        p.field->assignComponent(member, nullptr);  // an unwired entry keeps its slot
                    } else if (Component* c = componentOn(*target, p, at)) {
                        p.field->assignComponent(member, c);
                    }
                }
                return;
            }
            case FieldKind::Commands:
                return wireCommands(v, where, p, *static_cast<std::vector<CommandBinding>*>(member));
            default:
                return;
        }
    }

    void wireCommands(const JsonValue& v, const Where& where, const PendingField& p,
                      std::vector<CommandBinding>& out) {
        if (!v.isArray()) {
            return error(where, fmt::format("field '{}' of {} expects {}, got {}", p.field->name,
                                            p.type->name, fieldKindName(p.field->kind), v.describe()));
        }
        // The file's list replaces any commands the component was created with.
        out.clear();
        std::size_t i = 0;
        for (const JsonValue c : v) {
            if (auto binding = readCommand(c, Where(where, i++), p)) out.push_back(std::move(*binding));
        }
    }

    std::optional<CommandBinding> readCommand(const JsonValue& v, const Where& where, const PendingField& p) {
        if (!v.isObject()) {
            error(where,
                  fmt::format("a command is {{\"target\": PATH, \"op\": NAME, \"arg\": VALUE}}, not {}",
                              v.describe()));
            return std::nullopt;
        }
        bool ok = true;
        const auto [targetValue, opValue, arg] =
            members<3>(v, where, "a command", {"target", "op", "arg"}, &ok);
        if (!targetValue) {
            error(where, "a command needs a \"target\" object path");
            ok = false;
        } else if (!targetValue.isString()) {
            error(Where(where, "target"),
                  fmt::format("a command's target must be an object path, not {}", targetValue.describe()));
            ok = false;
        }
        if (!opValue) {
            error(where, "a command needs an \"op\", the operation to call");
            ok = false;
        } else if (!opValue.isString()) {
            error(Where(where, "op"),
                  fmt::format("a command's op must be an operation name, not {}", opValue.describe()));
            ok = false;
        }
        if (!ok) return std::nullopt;

        Object* target = resolve(targetValue.asString(), Where(where, "target"));
        if (!target) return std::nullopt;
        const std::string_view opName = opValue.asString();
        Component* component = nullptr;
        const OperationInfo* op = nullptr;
        bool hidden = false;
        for (const auto& c : target->components()) {
            const TypeInfo* info = c->typeInfo();
            const OperationInfo* found = info ? info->operation(opName) : nullptr;
            if (!found) continue;
            if (!found->isPublic) {
                hidden = true;
                continue;
            }
            component = c.get();
            op = found;
            break;
        }
        if (!op) {
            error(Where(where, "op"),
                  hidden
                      ? fmt::format("operation '{}' on \"{}\" is private: a command cannot call it", opName,
                                    target->path())
                      : fmt::format("no component on \"{}\" has an operation '{}'", target->path(), opName));
            return std::nullopt;
        }

        CommandBinding binding;
        binding.operation = std::string(opName);
        const Where argAt(where, "arg");
        const std::string_view typeName = component->typeName();
        // Clang 14 cannot capture a structured binding: the lambda takes a copy of the handle.
        const auto given = [value = JsonValue(arg)] {
            return value ? value.describe() : std::string("none");
        };
        switch (op->arg) {
            case ArgKind::None:
                if (arg && !arg.isNull()) {
                    error(argAt, fmt::format("{}.{} takes no argument, got {}", typeName, opName, given()));
                    return std::nullopt;
                }
                break;
            case ArgKind::String:
                if (!arg || !arg.isString()) {
                    error(arg ? argAt : where,
                          fmt::format("{}.{} takes a string argument, got {}", typeName, opName, given()));
                    return std::nullopt;
                }
                binding.argument = std::string(arg.asString());
                break;
            case ArgKind::Int: {
                const auto value = arg ? asInt32(arg) : std::nullopt;
                if (!value) {
                    error(arg ? argAt : where,
                          fmt::format("{}.{} takes an integer argument, got {}", typeName, opName, given()));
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
            // Read while the object still hangs under its parent. After the detach its local
            // position is its place in the world, so the value is written back as the local one to
            // keep the object where it was.
            const glm::vec3 position = object->transform().position();
            std::unique_ptr<Object> owned = world_.detach(*object);
            owned->transform().localPosition = position;
            owned->keepAcrossLoads();
            // The scene takes over ownership; kept children come after the roots written in the
            // file.
            scene_.roots.push_back(std::move(owned));
        }
    }

    World& world_;
    const ComponentRegistry& registry_;
    /// The file's top, or the whole file where it cannot be cut or is loaded in one go (then perhaps
    /// shared with the parse kept from an earlier load).
    std::shared_ptr<const JsonDocument> doc_;
    std::string text_;  ///< the whole file, where it is cut at its root objects
    std::vector<std::pair<std::size_t, std::size_t>> roots_;
    std::vector<std::unique_ptr<JsonDocument>> rootDocs_;  // the names of what they built point into them
    std::size_t topBytes_ = 0, builtBytes_ = 0;
    JsonValue objects_;
    std::optional<JsonValue::Iterator> nextRoot_;
    std::uint32_t rootIndex_ = 0;
    std::size_t values_ = 0, rootValues_ = 0, builtValues_ = 0;
    // The scene being built. It is handed out only if no error was recorded, and is otherwise
    // destroyed with the loader.
    SceneFile scene_;
    std::vector<SceneError> errors_;
    std::vector<PendingField> pending_;
    // Filled in phase one and only read in phase two; a missing entry means that no object of that
    // name can be reached there.
    std::unordered_map<ChildKey, ChildEntry, ChildKeyHash> children_;
    std::unordered_set<const Object*> indexed_;  // objects a path can reach
    // In file order with parents first, so of two nested kept objects the outer one leaves before
    // the inner one.
    std::vector<Object*> keptChildren_;
};

// Visits an object before its children, and those in list order. The visitor must not change a
// child list that is being walked, for example by detaching the object it is given from its
// parent.
void visitTree(Object& object, const std::function<void(Object&)>& visit) {
    visit(object);
    for (const auto& child : object.children()) visitTree(*child, visit);
}

}  // namespace

// ---------------------------------------------------------------------------

std::string SceneFile::pointerOf(const void* objectOrComponent) const {
    // Climbs from the part to its root through the recorded parents. The second component of the
    // first child of the third root gives /objects/2/children/0/components/1. It uses the origins
    // and not the live tree, so a kept child that has moved to the root still reports its place in
    // the file.
    const auto it = origins.find(objectOrComponent);
    if (it == origins.end()) return {};
    const Origin& o = it->second;
    if (o.component) return fmt::format("{}/components/{}", pointerOf(o.parent), o.index);
    if (!o.parent) return fmt::format("/objects/{}", o.index);
    return fmt::format("{}/children/{}", pointerOf(o.parent), o.index);
}

// Unlike the loader's resolve, this searches the tree as it now stands, takes the first of several
// siblings with one name, and returns null for a bad or unknown path without an error. A kept
// child is found at the root here, not under the parent it had in the file.
Object* SceneFile::find(std::string_view path) const {
    if (path.size() < 2 || path.front() != '/') return nullptr;
    path.remove_prefix(1);
    // A pointer to the list being searched, since lists of unique_ptr cannot be copied.
    const std::vector<std::unique_ptr<Object>>* level = &roots;
    while (true) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        Object* found = nullptr;
        for (const auto& o : *level) {
            if (o->name() == name) {
                found = o.get();
                break;
            }
        }
        // Stops before the step below when no slash is left, as there is then no further name to
        // cut off.
        if (!found || slash == std::string_view::npos) return found;
        level = &found->children();
        path.remove_prefix(slash + 1);
    }
}

void SceneFile::forEachObject(const std::function<void(Object&)>& visit) const {
    for (const auto& root : roots) visitTree(*root, visit);
}

std::string readSceneText(const std::filesystem::path& path) {
    // Binary mode keeps the bytes as they are in the file, so the parser's byte offsets fit it.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        // Failures to open or read use the same exception as bad content, with an empty pointer
        // for the whole file, so callers need to handle just one type.
        throw SceneLoadError(
            {SceneError{path.string(), "", fmt::format("cannot open the file: {}", std::strerror(errno))}});
    }
    std::string text;
    char buffer[1 << 16];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    // fread returns 0 both at the end of the file and on an error, so the stream must be asked,
    // and before it is closed. The throw comes after the close so that the handle is not leaked.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) throw SceneLoadError({SceneError{path.string(), "", "cannot read the file"}});
    return text;
}

struct SceneFileBuild::Steps {
    Steps(World& world, std::string file) : loader(world, std::move(file)) {}
    Loader loader;
};

SceneFileBuild::SceneFileBuild(World& world, std::filesystem::path path)
    : world_(world), path_(std::move(path)) {}

SceneFileBuild::~SceneFileBuild() = default;

bool SceneFileBuild::step() {
    if (finished_) return true;
    if (!steps_) {
        std::string text = readSceneText(path_);
        steps_ = std::make_unique<Steps>(world_, path_.string());
        steps_->loader.begin(std::move(text));
        return false;
    }
    if (steps_->loader.readNextRoot() && steps_->loader.rootsLeft()) return false;
    built_.emplace(steps_->loader.finish());
    steps_.reset();
    finished_ = true;
    return true;
}

void SceneFileBuild::stepAll() {
    if (!finished_ && !steps_) {
        built_.emplace(loadSceneFile(world_, path_));
        finished_ = true;
        return;
    }
    while (!step()) {
    }
}

float SceneFileBuild::fraction() const {
    return finished_ ? 1.0f : steps_ ? steps_->loader.fraction() : 0.0f;
}

SceneFile SceneFileBuild::take() {
    SceneFile scene = std::move(built_.value());
    built_.reset();
    return scene;
}

SceneFile loadSceneFile(World& world, const std::filesystem::path& path) {
    return Loader(world, path.string()).load(readSceneText(path));
}

// `file` is just the name shown in errors; nothing is opened here. Each call makes a fresh Loader,
// as one can load only once.
SceneFile loadSceneText(World& world, std::string_view text, std::string file) {
    return Loader(world, std::move(file)).load(text);
}

// First lets all layers meet, then switches off the scene's pairs, so pairs ignored by an earlier
// scene do not linger. The order matters: the other way round the reset would undo the scene's own
// pairs.
void applyLayerMatrix(World& world, const SceneFile& scene) {
    PhysicsWorld& physics = world.physics();
    for (int a = 0; a < PhysicsWorld::kLayers; ++a) {
        // Starting at `a` takes each pair once, a layer with itself included: three layers would
        // need six calls.
        for (int b = a; b < PhysicsWorld::kLayers; ++b) physics.setLayersMeet(a, b, true);
    }
    for (const auto& [a, b] : scene.ignoredLayerPairs) physics.setLayersMeet(a, b, false);
}

}  // namespace convoy::engine
