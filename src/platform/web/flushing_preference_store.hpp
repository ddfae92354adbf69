#pragma once
// The browser's preference store. The page's files live in memory and are
// mirrored into the browser's database only when asked, so a store that has
// committed a write has not kept it yet: this one wraps the SQLite store and
// asks for the mirror after every write, clear and checkpoint, once the write
// is in the file. Reads never touch it.

#include <functional>
#include <memory>

#include "platform/preference_store.hpp"

namespace convoy::web {

class FlushingPreferenceStore final : public platform::PreferenceStore {
public:
    /// Called after a change has reached the store's file.
    using Flush = std::function<void()>;

    FlushingPreferenceStore(std::unique_ptr<platform::PreferenceStore> inner, Flush flush);

    bool hasKey(std::string_view key) const override { return inner_->hasKey(key); }
    std::int32_t getInt(std::string_view key) const override { return inner_->getInt(key); }
    void setInt(std::string_view key, std::int32_t value) override;
    std::map<std::string, std::int32_t> entries() const override { return inner_->entries(); }
    void clear() override;
    void checkpoint() override;

    platform::PreferenceStore& inner() { return *inner_; }

private:
    std::unique_ptr<platform::PreferenceStore> inner_;
    Flush flush_;
};

}  // namespace convoy::web
