#pragma once
// Ref<T>: a checked handle to a scene object or a component, as a script's
// wired field holds it. Dereferencing an unwired or dead Ref throws a
// SceneFault naming the owner's object, its component and the field, so a
// script never touches freed memory and a sequence re-checks its refs after
// every wait for free.

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/liveness.hpp"

namespace convoy::engine {

class Component;

/// Where a Ref lives, for fault messages: the owning component and the field name.
struct RefSite {
    const Component* owner = nullptr;
    std::string_view field;
};

[[noreturn]] void throwRefFault(const RefSite& site, std::string_view problem);

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* target) { reset(target); }   // NOLINT: implicit from a raw target, as wiring does
    Ref(T& target) { reset(&target); }  // NOLINT
    /// A copy remembers the field it came from, so a fault through a local copy names it.
    Ref(const Ref&) = default;
    /// Assigning to a wired field changes its target, never which field it is:
    /// `truck = GameManager::_INSTANCE->ARMYTRUCKS[CARSNO]` still faults as `truck`.
    Ref& operator=(const Ref& other) {
        ptr_ = other.ptr_;
        handle_ = other.handle_;
        if (!site_.owner && site_.field.empty()) site_ = other.site_;
        return *this;
    }

    /// A live target: wired and not destroyed.
    bool live() const { return ptr_ != nullptr && handle_.alive(); }
    bool wired() const { return ptr_ != nullptr; }
    explicit operator bool() const { return live(); }

    T& get() const {
        if (ptr_ == nullptr) throwRefFault(site_, "is not wired");
        if (!handle_.alive()) throwRefFault(site_, "refers to a destroyed object");
        return *ptr_;
    }
    T* operator->() const { return &get(); }
    T& operator*() const { return get(); }

    /// The target when live, else null; never throws.
    T* tryGet() const { return live() ? ptr_ : nullptr; }
    /// The raw target pointer whether live or not; for identity tests only.
    const void* identity() const { return ptr_; }

    void reset(T* target = nullptr) {
        ptr_ = target;
        handle_ = target ? target->liveHandle() : LiveHandle();
    }
    Ref& operator=(T* target) {
        reset(target);
        return *this;
    }
    Ref& operator=(T& target) {
        reset(&target);
        return *this;
    }

    void setSite(RefSite site) { site_ = site; }
    const RefSite& site() const { return site_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.ptr_ == b.ptr_; }

private:
    T* ptr_ = nullptr;
    LiveHandle handle_;
    RefSite site_;
};

/// A wired list of Refs. Indexing outside it is a scene fault, like an unwired Ref.
template <class T>
class RefArray {
public:
    RefArray() = default;
    RefArray(std::initializer_list<Ref<T>> refs) : refs_(refs) {}
    RefArray(const RefArray&) = default;
    /// Like a Ref, a wired list keeps naming itself when another list is assigned to it.
    RefArray& operator=(const RefArray& other) {
        if (this == &other) return *this;
        refs_ = other.refs_;
        if (!site_.owner && site_.field.empty()) site_ = other.site_;
        for (auto& r : refs_) r.setSite(site_);
        return *this;
    }

    const Ref<T>& operator[](std::ptrdiff_t index) const {
        if (index < 0 || static_cast<std::size_t>(index) >= refs_.size()) throwIndexFault(index);
        return refs_[static_cast<std::size_t>(index)];
    }
    Ref<T>& operator[](std::ptrdiff_t index) {
        if (index < 0 || static_cast<std::size_t>(index) >= refs_.size()) throwIndexFault(index);
        return refs_[static_cast<std::size_t>(index)];
    }
    bool contains(std::ptrdiff_t index) const {
        return index >= 0 && static_cast<std::size_t>(index) < refs_.size();
    }

    std::size_t size() const { return refs_.size(); }
    bool empty() const { return refs_.empty(); }
    void clear() { refs_.clear(); }
    void push_back(Ref<T> ref) {
        ref.setSite(site_);
        refs_.push_back(std::move(ref));
    }
    void resize(std::size_t n) {
        refs_.resize(n);
        for (auto& r : refs_) r.setSite(site_);
    }
    auto begin() const { return refs_.begin(); }
    auto end() const { return refs_.end(); }
    auto begin() { return refs_.begin(); }
    auto end() { return refs_.end(); }

    void setSite(RefSite site) {
        site_ = site;
        for (auto& r : refs_) r.setSite(site);
    }
    const RefSite& site() const { return site_; }

private:
    [[noreturn]] void throwIndexFault(std::ptrdiff_t index) const;

    std::vector<Ref<T>> refs_;
    RefSite site_;
};

[[noreturn]] void throwIndexFault(const RefSite& site, std::ptrdiff_t index, std::size_t size);

template <class T>
void RefArray<T>::throwIndexFault(std::ptrdiff_t index) const {
    convoy::engine::throwIndexFault(site_, index, refs_.size());
}

}  // namespace convoy::engine
