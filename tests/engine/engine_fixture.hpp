#pragma once
// A bare world for engine tests, and Probe: a component that writes every
// engine moment it receives into a shared journal and runs an optional hook
// at each, so a test can act at an exact moment and read back the order.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/component_registry.hpp"
#include "engine/world.hpp"

namespace convoy::engine::testing {

inline constexpr double kFrame = 1.0 / 60.0;

/// What happened, in order: "label moment" entries.
struct Journal {
    std::vector<std::string> entries;
    void add(std::string entry) { entries.push_back(std::move(entry)); }
    void clear() { entries.clear(); }
};

class Probe : public Component {
public:
    static constexpr std::string_view kTypeName = "Probe";
    using Hook = std::function<void(Probe&)>;

    Probe() = default;
    Probe(Journal& journal, std::string label) : journal_(&journal), label_(std::move(label)) {}

    const std::string& label() const { return label_; }

    void awake() override { moment("awake", onAwake); }
    void start() override { moment("start", onStart); }
    void update() override { moment("update", onUpdate); }
    void onApplicationPause(bool paused) override { moment(paused ? "pause" : "resume", {}); }
    void onDestroy() override { moment("destroy", onDestroyed); }

    /// Writes "label what" into the journal.
    void note(const std::string& what) {
        if (journal_) journal_->add(label_ + " " + what);
    }

    Hook onAwake, onStart, onUpdate, onDestroyed;
    Ref<Object> target;  // a wired field, for fault tests
    std::int32_t calls = 0;

    void Ping() { note("Ping"); }

private:
    void moment(const char* what, const Hook& hook) {
        note(what);
        if (hook) hook(*this);
    }
    Journal* journal_ = nullptr;
    std::string label_;
};

class EngineTest : public ::testing::Test {
protected:
    EngineTest() {
        world.log().setEchoToStderr(false);
        world.registry().add<Probe>("Probe").field("target", &Probe::target).op("Ping", &Probe::Ping);
    }

    /// Advances `n` frames of `step` unscaled seconds.
    void frames(int n, double step = kFrame) {
        for (int i = 0; i < n; ++i) world.tick(step);
    }

    /// A detached object, to be built into a tree and adopted.
    std::unique_ptr<Object> detached(std::string name) {
        return std::make_unique<Object>(world, std::move(name));
    }

    Probe& probe(Object& on, std::string label) { return on.addComponent<Probe>(journal, std::move(label)); }

    std::vector<std::string> errorLines() const {
        std::vector<std::string> out;
        for (const auto& line : log.lines()) {
            if (line.level == LogLevel::Error) out.push_back(line.text);
        }
        return out;
    }

    Journal journal;  // outlives the world: destroy steps still write to it
    World world;
    LogCapture log{world.log()};
};

}  // namespace convoy::engine::testing
