#include "engine/component.hpp"

#include <typeinfo>

#include <fmt/format.h>

#include "engine/component_registry.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"

namespace convoy::engine {

Component::~Component() = default;

std::string_view Component::typeName() const {
    if (type_) return type_->name;
    // Without registered type info, this falls back to the dynamic type's implementation-defined
    // name.
    return typeid(*this).name();
}

void Component::startSequence(std::string_view name, Sequence sequence) {
    world().scheduler().start(*this, name, std::move(sequence));
}

void Component::stopAllSequences() {
    world().scheduler().stopAll(*this);
}

bool Component::stopSequence(std::string_view name) {
    return world().scheduler().stop(*this, name);
}

std::size_t Component::runningSequences() const {
    return world().scheduler().running(*this);
}

void Component::invoke(std::string_view name, double delaySeconds) {
    const OperationInfo* op = type_ ? type_->operation(name) : nullptr;
    if (!op) {
        world().log().error(
            fmt::format("{} on {}: no operation '{}' to invoke", typeName(), object_->path(), name));
        return;
    }
    // The operation is looked up before the delay and runs with an empty argument. The callback
    // holds plain pointers, so the component and its type info must still exist when it runs.
    world().scheduler().invoke(*this, name, delaySeconds, [this, op] { op->call(*this, CommandArg{}); });
}

void Component::cancelInvoke(std::string_view name) {
    world().scheduler().cancelInvoke(*this, name);
}

bool Component::isInvoking(std::string_view name) const {
    return world().scheduler().isInvoking(*this, name);
}

void throwRefFault(const RefSite& site, std::string_view problem) {
    // A site without an owner gives empty object and component names.
    std::string object = site.owner ? site.owner->object().path() : std::string();
    std::string component = site.owner ? std::string(site.owner->typeName()) : std::string();
    throw SceneFault(std::move(object), std::move(component), std::string(site.field), std::string(problem));
}

void throwIndexFault(const RefSite& site, std::ptrdiff_t index, std::size_t size) {
    // Index 3 in a list of 2 reads "has no entry 3 (it holds 2)".
    throwRefFault(site, fmt::format("has no entry {} (it holds {})", index, size));
}

}  // namespace convoy::engine
