#pragma once
// The device services a world runs with (preference store, application
// services, vehicle input, ad SDK, ...), looked up by interface type. The
// executable or the test chooses the implementations; the game only asks.

#include <any>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace convoy::engine {

class Services {
public:
    /// Makes `service` the implementation of T; the caller keeps ownership.
    template <class T>
    void provide(T& service) {
        map_[std::type_index(typeid(T))] = Entry{&service, nullptr};
    }
    /// Makes `service` the implementation of T and owns it.
    template <class T>
    void provide(std::shared_ptr<T> service) {
        T* raw = service.get();
        map_[std::type_index(typeid(T))] = Entry{raw, std::move(service)};
    }
    template <class T>
    T* find() const {
        auto it = map_.find(std::type_index(typeid(T)));
        return it == map_.end() ? nullptr : static_cast<T*>(it->second.raw);
    }
    template <class T>
    T& get() const {
        if (T* s = find<T>()) return *s;
        throw std::logic_error(std::string("no service provided for ") + typeid(T).name());
    }

private:
    struct Entry {
        void* raw = nullptr;
        std::shared_ptr<void> owned;
    };
    std::unordered_map<std::type_index, Entry> map_;
};

}  // namespace convoy::engine
