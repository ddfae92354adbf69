/*
 * Answers lookups of component classes, fields and operations by name, and runs an operation on a
 * component. A class enters through insert(), whose entry the header's builder then fills in;
 * find() hands the same entry out read-only. Running an operation skips the maps and starts from
 * the type entry the component carries.
 */
#include "engine/component_registry.hpp"

#include <stdexcept>

namespace convoy::engine {

std::string_view fieldKindName(FieldKind kind) {
    switch (kind) {
        case FieldKind::Bool:
            return "a boolean";
        case FieldKind::Int:
            return "an integer";
        case FieldKind::Float:
            return "a number";
        case FieldKind::String:
            return "a string";
        case FieldKind::Vec3:
            return "a vector [x, y, z]";
        case FieldKind::Colour:
            return "a colour [r, g, b, a]";
        case FieldKind::StringList:
            return "a list of strings";
        case FieldKind::IntList:
            return "a list of integers";
        case FieldKind::FloatList:
            return "a list of numbers";
        case FieldKind::ObjectRef:
            return "an object path";
        case FieldKind::ComponentRef:
            return "an object path";
        case FieldKind::ObjectRefList:
            return "a list of object paths";
        case FieldKind::ComponentRefList:
            return "a list of object paths";
        case FieldKind::Commands:
            return "a list of commands";
    }
    // Reached only by a value outside the enum, as every enumerator returns above.
    return "?";
}

// Scans in registration order, so the first of two equal names wins. The pointer aims into the
// vector and may dangle once another field is added.
const FieldInfo* TypeInfo::field(std::string_view fieldName) const {
    for (const auto& f : fields) {
        if (f.name == fieldName) return &f;
    }
    return nullptr;
}

const OperationInfo* TypeInfo::operation(std::string_view opName) const {
    for (const auto& o : operations) {
        if (o.name == opName) return &o;
    }
    return nullptr;
}

TypeInfo& ComponentRegistry::insert(std::string name, std::type_index type) {
    // Checked before anything is stored, so a throw leaves the registry unchanged.
    if (byName_.count(name) != 0) throw std::logic_error("component type registered twice: " + name);
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->type = type;
    // Both maps and the builder keep this address; it survives growth of types_ because each entry
    // has its own heap allocation.
    TypeInfo& ref = *info;
    byName_.emplace(ref.name, &ref);
    byType_.emplace(type, &ref);
    types_.push_back(std::move(info));
    return ref;
}

const TypeInfo* ComponentRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* ComponentRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// Sorted by name, the map's order.
std::vector<std::string> ComponentRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& [name, info] : byName_) out.push_back(name);
    return out;
}

// True means the operation was found and ran, not that it answered true. A void operation sets the
// answer to nullopt; on false the answer is untouched.
bool ComponentRegistry::call(Component& target, std::string_view operation, const CommandArg& arg,
                             std::optional<bool>* answer) {
    const TypeInfo* info = target.typeInfo();
    if (!info) return false;
    const OperationInfo* op = info->operation(operation);
    if (!op) return false;
    auto result = op->call(target, arg);
    if (answer) *answer = result;
    return true;
}

}  // namespace convoy::engine
