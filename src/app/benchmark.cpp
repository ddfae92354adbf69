#include "app/benchmark.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <sstream>
#include <vector>

#include "app/desktop_game.hpp"
#include "app/headless_demo.hpp"
#include "engine/world.hpp"
#include "frontend/desktop_loop.hpp"
#include "frontend/gl/gl_device.hpp"
#include "frontend/headless_gl.hpp"
#include "frontend/renderer.hpp"
#include "frontend/screenshot.hpp"
#include "game/flow/saved_progress.hpp"
#include "platform/preference_store.hpp"
#include "platform/sim/simulated_consent.hpp"
#include "session/game_session.hpp"

namespace convoy::app {

namespace {

constexpr double kStep = 1.0 / 60.0;

// Picks the value at the rounded rank, without interpolating. For 600 values and 0.99 the rank is
// 0.99 * 599 + 0.5 = 593.51, so index 593 of the sorted list; for four values the median is index
// 2, the upper of the middle two. The list is taken by value because sorting must not disturb the
// caller's samples, and an empty one gives 0.
double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

// The three lists hold seconds, with one entry for each measured frame at the same index;
// drawCalls is the sum over those frames, divided only when reported.
struct Samples {
    std::vector<double> frame, cpu, build;
    long long drawCalls = 0;
};

void report(std::ostream& out, const BenchmarkOptions& options, const std::string& where,
            const frontend::Renderer& renderer, const Samples& s) {
    const double median = percentile(s.frame, 0.5) * 1000.0;
    out << fmt::format("benchmark: level {} at {}x{}, {}\n", options.level, options.width, options.height,
                       where);
    out << fmt::format("quality: {} samples a pixel, {} shadow taps, a {} shadow map{}\n",
                       std::max(renderer.samples(), 1), renderer.quality().shadowTaps,
                       renderer.quality().shadowMapSize,
                       renderer.quality().detailDistance > 0.0f ? ", low detail" : "");
    out << fmt::format("frames drawn: {}\n", s.frame.size());
    out << fmt::format("frame time: median {:.2f} ms ({:.0f} fps), 99th percentile {:.2f} ms\n", median,
                       median > 0.0 ? 1000.0 / median : 0.0, percentile(s.frame, 0.99) * 1000.0);
    out << fmt::format(
        "CPU to build and submit a frame: median {:.3f} ms, 99th percentile {:.3f} ms (building alone: "
        "median "
        "{:.3f} ms)\n",
        percentile(s.cpu, 0.5) * 1000.0, percentile(s.cpu, 0.99) * 1000.0, percentile(s.build, 0.5) * 1000.0);
    out << fmt::format(
        "draw calls a frame: {:.1f}\n",
        s.frame.empty() ? 0.0 : static_cast<double>(s.drawCalls) / static_cast<double>(s.frame.size()));
}

using Clock = std::chrono::steady_clock;

}  // namespace

int runBenchmark(session::GameSession& session, const BenchmarkOptions& options, std::ostream& out) {
    // Every level open, so any of them can be chosen from the list as a player would.
    session.prefs().setInt(game::kLevelsUnlockedKey, 7);
    session.consent().setPlayerAnswers(true);
    std::ostringstream why;
    if (!enterLevelOnAutopilot(session, options.level, why)) {
        out << "convoy: cannot start the benchmark: " << why.str();
        return 1;
    }
    OverlayBridge overlays(session);
    overlays.refresh();
    const auto frames = static_cast<long long>(options.seconds / kStep);
    Samples samples;
    samples.frame.reserve(static_cast<std::size_t>(frames));
    samples.cpu.reserve(static_cast<std::size_t>(frames));
    const auto advance = [&](double step) {
        session.beforeWorldFrame(step);
        overlays.refresh();
    };

    if (options.window) {
        frontend::DesktopOptions windowOptions;
        windowOptions.width = options.width;
        windowOptions.height = options.height;
        windowOptions.vsync = false;  // measure the frame, not the display's rate
        windowOptions.resizable = false;
        windowOptions.sound = false;
        frontend::DesktopLoop loop(session.world(), overlays.model(), windowOptions);
        std::string error;
        if (!loop.open(error)) {
            out << "convoy: cannot open a window: " << error << "\n";
            return 1;
        }
        auto last = Clock::now();
        for (long long i = 0; i < frames; ++i) {
            if (!loop.frame(kStep, advance)) break;
            // The frame is done when the GL is, not when its calls are queued.
            frontend::GlDevice::shared().finish();
            const auto now = Clock::now();
            samples.frame.push_back(std::chrono::duration<double>(now - last).count());
            last = now;
            const auto& stats = loop.renderer()->lastFrame();
            samples.cpu.push_back(stats.buildSeconds + stats.submitSeconds);
            samples.build.push_back(stats.buildSeconds);
            samples.drawCalls += stats.drawCalls;
        }
        report(out, options, fmt::format("in a window ({})", frontend::GlDevice::shared().rendererName()),
               *loop.renderer(), samples);
        return 0;
    }

    frontend::OffscreenFrame frame(overlays.model(), options.width, options.height);
    frame.advance(session.world(), 0.0);
    for (long long i = 0; i < frames; ++i) {
        const auto start = Clock::now();
        advance(kStep);
        session.world().tick(kStep);
        frame.advance(session.world(), kStep);
        frame.draw(session.world());
        frontend::GlDevice::shared().finish();
        samples.frame.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        const auto& stats = frame.renderer().lastFrame();
        samples.cpu.push_back(stats.buildSeconds + stats.submitSeconds);
        samples.build.push_back(stats.buildSeconds);
        samples.drawCalls += stats.drawCalls;
    }
    report(out, options, fmt::format("headless ({})", frontend::HeadlessGl::shared().description()),
           frame.renderer(), samples);
    return 0;
}

}  // namespace convoy::app
