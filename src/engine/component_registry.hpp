#pragma once
// The registry of component classes by name: how to make one, its fields (the
// scene file's keys) and its operations (what buttons, delayed calls and
// scenarios may call). Each class registers once, and its field names are part
// of the scene file format.
//
//     registry.add<TANKERSUPLY>("TANKERSUPLY")
//         .field("drivecam", &TANKERSUPLY::drivecam)
//         .sequence("br1", &TANKERSUPLY::br1);

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/colour.hpp"
#include "engine/command_binding.hpp"
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ref.hpp"
#include "engine/sequence.hpp"

namespace convoy::engine {

enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Vec3,
    Colour,
    StringList,
    IntList,
    FloatList,
    ObjectRef,
    ComponentRef,
    ObjectRefList,
    ComponentRefList,
    Commands,
};

std::string_view fieldKindName(FieldKind kind);

namespace detail {
/// The kind of a plain-value field of type M.
template <class M>
constexpr FieldKind valueKindOf() {
    if constexpr (std::is_same_v<M, bool>) {
        return FieldKind::Bool;
    } else if constexpr (std::is_same_v<M, std::int32_t>) {
        return FieldKind::Int;
    } else if constexpr (std::is_same_v<M, float>) {
        return FieldKind::Float;
    } else if constexpr (std::is_same_v<M, std::string>) {
        return FieldKind::String;
    } else if constexpr (std::is_same_v<M, glm::vec3>) {
        return FieldKind::Vec3;
    } else if constexpr (std::is_same_v<M, Colour>) {
        return FieldKind::Colour;
    } else if constexpr (std::is_same_v<M, std::vector<std::string>>) {
        return FieldKind::StringList;
    } else if constexpr (std::is_same_v<M, std::vector<std::int32_t>>) {
        return FieldKind::IntList;
    } else if constexpr (std::is_same_v<M, std::vector<float>>) {
        return FieldKind::FloatList;
    } else {
        static_assert(sizeof(M) == 0, "not a plain-value field type");
    }
}
}  // namespace detail

struct FieldInfo {
    std::string name;
    FieldKind kind;
    /// The member inside a component of the owning type.
    std::function<void*(Component&)> address;
    /// Component refs: the target's class name, and how to find it on an object.
    std::string targetType;
    std::function<Component*(const Object&)> findTarget;
    /// Component refs: stores a found target into the member (list: appends).
    std::function<void(void* member, Component* target)> assignComponent;
    /// Component refs and lists: the live target (entry `index` of a list), or null.
    std::function<Component*(void* member, std::size_t index)> readComponent;
    /// Ref lists: how many entries the list holds.
    std::function<std::size_t(void* member)> listSize;
    /// Refs and ref lists: names the field in fault messages.
    std::function<void(void* member, const Component* owner, std::string_view field)> bindSite;

    /// The member as an M when the field holds an M, else null: the typed way to a plain value.
    template <class M>
    M* as(Component& component) const {
        return kind == detail::valueKindOf<M>() ? static_cast<M*>(address(component)) : nullptr;
    }
    template <class M>
    const M* as(const Component& component) const {
        return as<M>(const_cast<Component&>(component));
    }
    /// Stores `value` when the field holds an M; false (nothing stored) for a field of another kind.
    template <class M>
    bool set(Component& component, M value) const {
        M* member = as<M>(component);
        if (member) *member = std::move(value);
        return member != nullptr;
    }
};

enum class ArgKind { None, String, Int };

struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    bool isPublic = true;
    bool isSequence = false;
    bool returnsBool = false;
    /// Calls the operation; a bool operation's answer is returned, others give nullopt.
    std::function<std::optional<bool>(Component&, const CommandArg&)> call;
};

/// What a component's trigger handlers route by the other object's tag: a
/// mission script's static routing table, as the scene checks read it.
struct TriggerRouting {
    std::vector<std::string_view> enterTags;  ///< in table order
    std::vector<std::string_view> exitTags;
    std::string_view completionTag;  ///< the marker its level finishes at; "" for none
    bool deactivatesOther = false;   ///< an entry switches off the object it routed
};

struct TypeInfo {
    std::string name;
    std::type_index type{typeid(void)};
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    std::optional<TriggerRouting> triggerRouting;  ///< none: it routes nothing by tag

    const FieldInfo* field(std::string_view fieldName) const;
    const OperationInfo* operation(std::string_view opName) const;
};

template <class T>
class TypeBuilder;

class ComponentRegistry {
public:
    template <class T>
    TypeBuilder<T> add(std::string name);

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    std::vector<std::string> names() const;

    /// Calls a registered operation by name on a component; false when there is none.
    static bool call(Component& target, std::string_view operation, const CommandArg& arg,
                     std::optional<bool>* answer = nullptr);

private:
    TypeInfo& insert(std::string name, std::type_index type);
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::map<std::string, TypeInfo*, std::less<>> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
};

// ---------------------------------------------------------------------------

namespace detail {
template <class>
struct IsRef : std::false_type {};
template <class U>
struct IsRef<Ref<U>> : std::true_type {
    using Target = U;
};
template <class... A>
struct FirstArg {
    using type = void;
};
template <class A>
struct FirstArg<A> {
    using type = std::remove_cvref_t<A>;
};
template <class>
struct IsRefArray : std::false_type {};
template <class U>
struct IsRefArray<RefArray<U>> : std::true_type {
    using Target = U;
};
}  // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class M, class C>
    TypeBuilder& field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the field must be a member of the type or of a base");
        return fieldOf<M>(std::move(name),
                          [member](Component& c) -> void* { return &(static_cast<T&>(c).*member); });
    }

    /// A field that is no member of its own but is reached through `get` (T& to
    /// the value's reference): an entry of an array member, registered in a loop.
    template <class Get>
    TypeBuilder& fieldAt(std::string name, Get get) {
        using M = std::remove_reference_t<std::invoke_result_t<Get&, T&>>;
        return fieldOf<M>(std::move(name), [get](Component& c) -> void* { return &get(static_cast<T&>(c)); });
    }

    template <class M>
    TypeBuilder& fieldOf(std::string name, std::function<void*(Component&)> address) {
        FieldInfo f;
        f.name = std::move(name);
        f.address = std::move(address);
        if constexpr (std::is_same_v<M, bool>) {
            f.kind = FieldKind::Bool;
        } else if constexpr (std::is_same_v<M, std::int32_t>) {
            f.kind = FieldKind::Int;
        } else if constexpr (std::is_same_v<M, float>) {
            f.kind = FieldKind::Float;
        } else if constexpr (std::is_same_v<M, std::string>) {
            f.kind = FieldKind::String;
        } else if constexpr (std::is_same_v<M, glm::vec3>) {
            f.kind = FieldKind::Vec3;
        } else if constexpr (std::is_same_v<M, Colour>) {
            f.kind = FieldKind::Colour;
        } else if constexpr (std::is_same_v<M, std::vector<std::string>>) {
            f.kind = FieldKind::StringList;
        } else if constexpr (std::is_same_v<M, std::vector<std::int32_t>>) {
            f.kind = FieldKind::IntList;
        } else if constexpr (std::is_same_v<M, std::vector<float>>) {
            f.kind = FieldKind::FloatList;
        } else if constexpr (std::is_same_v<M, std::vector<CommandBinding>>) {
            f.kind = FieldKind::Commands;
        } else if constexpr (detail::IsRef<M>::value) {
            using U = typename detail::IsRef<M>::Target;
            bindRefSite<M>(f);
            if constexpr (std::is_same_v<U, Object>) {
                f.kind = FieldKind::ObjectRef;
            } else {
                f.kind = FieldKind::ComponentRef;
                setComponentTarget<U>(f, [](void* m, Component* target) {
                    static_cast<M*>(m)->reset(dynamic_cast<U*>(target));
                });
                f.readComponent = [](void* m, std::size_t) -> Component* {
                    return static_cast<M*>(m)->tryGet();
                };
            }
        } else if constexpr (detail::IsRefArray<M>::value) {
            using U = typename detail::IsRefArray<M>::Target;
            bindRefSite<M>(f);
            f.listSize = [](void* m) { return static_cast<M*>(m)->size(); };
            if constexpr (std::is_same_v<U, Object>) {
                f.kind = FieldKind::ObjectRefList;
            } else {
                f.kind = FieldKind::ComponentRefList;
                setComponentTarget<U>(f, [](void* m, Component* target) {
                    static_cast<M*>(m)->push_back(Ref<U>(dynamic_cast<U*>(target)));
                });
                f.readComponent = [](void* m, std::size_t i) -> Component* {
                    auto& list = *static_cast<M*>(m);
                    return i < list.size() ? list[static_cast<std::ptrdiff_t>(i)].tryGet() : nullptr;
                };
            }
        } else {
            static_assert(sizeof(M) == 0, "this member type is not a scene field kind");
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    /// void op(), void op(std::string), void op(int), bool op()
    template <class R, class... A>
    TypeBuilder& op(std::string name, R (T::*fn)(A...), bool isPublic = true) {
        OperationInfo o;
        o.name = std::move(name);
        o.isPublic = isPublic;
        if constexpr (sizeof...(A) == 0) {
            o.arg = ArgKind::None;
        } else {
            static_assert(sizeof...(A) == 1, "operations take at most one argument");
            using Arg = typename detail::FirstArg<A...>::type;
            static_assert(std::is_same_v<Arg, std::string> || std::is_same_v<Arg, std::int32_t>,
                          "an operation's argument is a string or a 32-bit integer");
            o.arg = std::is_same_v<Arg, std::string> ? ArgKind::String : ArgKind::Int;
        }
        o.returnsBool = std::is_same_v<R, bool>;
        static_assert(std::is_same_v<R, void> || std::is_same_v<R, bool>, "operations return void or bool");
        o.call = [fn](Component& c, const CommandArg& arg) -> std::optional<bool> {
            T& self = static_cast<T&>(c);
            if constexpr (sizeof...(A) == 0) {
                if constexpr (std::is_same_v<R, bool>)
                    return (self.*fn)();
                else
                    (self.*fn)();
            } else {
                using Arg = typename detail::FirstArg<A...>::type;
                Arg value{};
                if (auto* p = std::get_if<Arg>(&arg)) value = *p;
                if constexpr (std::is_same_v<R, bool>)
                    return (self.*fn)(value);
                else
                    (self.*fn)(value);
            }
            return std::nullopt;
        };
        info_.operations.push_back(std::move(o));
        return *this;
    }

    TypeBuilder& privateOp(std::string name, void (T::*fn)()) { return op(std::move(name), fn, false); }

    TypeBuilder& triggerRouting(TriggerRouting routing) {
        info_.triggerRouting = std::move(routing);
        return *this;
    }

    /// A sequence operation: calling it starts a new copy, as a scene or a scenario would.
    TypeBuilder& sequence(std::string name, Sequence (T::*fn)(), bool isPublic = true) {
        OperationInfo o;
        o.name = name;
        o.isPublic = isPublic;
        o.isSequence = true;
        o.call = [fn, name = std::string(name)](Component& c, const CommandArg&) -> std::optional<bool> {
            T& self = static_cast<T&>(c);
            c.startSequence(name, (self.*fn)());
            return std::nullopt;
        };
        info_.operations.push_back(std::move(o));
        return *this;
    }

private:
    template <class M>
    static void bindRefSite(FieldInfo& f) {
        f.bindSite = [](void* m, const Component* owner, std::string_view field) {
            static_cast<M*>(m)->setSite(RefSite{owner, field});
        };
    }
    template <class U>
    void setComponentTarget(FieldInfo& f, std::function<void(void*, Component*)> assign) {
        f.findTarget = [](const Object& o) -> Component* { return o.getComponent<U>(); };
        f.assignComponent = std::move(assign);
        f.targetType = componentTypeName<U>();
    }
    template <class U>
    static std::string componentTypeName() {
        if constexpr (requires { U::kTypeName; }) {
            return std::string(U::kTypeName);
        } else {
            return "Component";
        }
    }

    TypeInfo& info_;
};

template <class T>
TypeBuilder<T> ComponentRegistry::add(std::string name) {
    TypeInfo& info = insert(std::move(name), std::type_index(typeid(T)));
    if constexpr (std::is_default_constructible_v<T>) {
        info.create = [] {
            auto c = std::make_unique<T>();
            c->template noteOwnMoments<T>();
            return c;
        };
    }
    return TypeBuilder<T>(info);
}

}  // namespace convoy::engine
