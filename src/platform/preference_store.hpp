#pragma once
// The persistent key-value store of integers the game keeps its progress in.
// A read of a missing key gives 0. Every value stored must still be there in the
// next run, whatever ends this one.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace convoy::platform {

/// What the player is told, on screen once a run and in SETTINGS, while the store cannot save.
inline constexpr std::string_view kNotSavingText = "YOUR PROGRESS CANNOT BE SAVED";

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    virtual bool hasKey(std::string_view key) const = 0;
    virtual std::int32_t getInt(std::string_view key) const = 0;  ///< 0 when missing
    virtual void setInt(std::string_view key, std::int32_t value) = 0;

    /// Everything stored, by key; for tools, tests and scenarios.
    virtual std::map<std::string, std::int32_t> entries() const = 0;
    /// Forgets every key; for tools, tests and scenarios (the game never deletes).
    virtual void clear() = 0;
    /// A moment when writing out costs nobody a frame (scene loads, quit).
    virtual void checkpoint() {}
    /// False while what is stored would be lost at exit: the place refuses writes and the store
    /// keeps them in memory, retrying. A store kept in memory by choice says true.
    virtual bool saving() const { return true; }
};

/// The store tests and scenarios use: lives as long as the object.
class MemoryPreferenceStore final : public PreferenceStore {
public:
    bool hasKey(std::string_view key) const override { return values_.find(key) != values_.end(); }
    std::int32_t getInt(std::string_view key) const override {
        auto it = values_.find(key);
        return it == values_.end() ? 0 : it->second;
    }
    void setInt(std::string_view key, std::int32_t value) override { values_[std::string(key)] = value; }
    std::map<std::string, std::int32_t> entries() const override { return {values_.begin(), values_.end()}; }
    void clear() override { values_.clear(); }

private:
    std::map<std::string, std::int32_t, std::less<>> values_;
};

}  // namespace convoy::platform
