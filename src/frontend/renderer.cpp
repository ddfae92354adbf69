#include "frontend/renderer.hpp"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <span>
#include <stdexcept>

#include <fmt/format.h>
#include <glm/gtc/type_ptr.hpp>

#include "engine/world.hpp"
#include "frontend/canvas.hpp"
#include "frontend/frame_signature.hpp"
#include "frontend/letterbox.hpp"
#include "frontend/mini_map.hpp"
#include "frontend/overlay_pass.hpp"
#include "frontend/overlay_screen.hpp"
#include "frontend/scene_renderer.hpp"
#include "frontend/ui_layout.hpp"
#include "frontend/world_pass.hpp"
#include "models/draw_list.hpp"
#include "platform/settings.hpp"

namespace convoy::frontend {

namespace {
const engine::Colour kBars{0.0f, 0.0f, 0.0f, 1.0f};
// Seen on the flat map where no shape covers the ground: the scenes lay their own ground over it.
const engine::Colour kBareGround{0.16f, 0.18f, 0.16f, 1.0f};

// CPU time of this thread: a software GL rasterises on threads of its own and makes this one wait
// for them at a resolve, and neither is what building and submitting a frame costs the game.
struct Clock {
    using time_point = double;
    static double now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }
};
double secondsSince(double start) {
    return Clock::now() - start;
}

struct PixelRect {
    int x0, y0, x1, y1;  // rows from the top
};
// The same rounding as the canvas's clip, so the world and the UI agree on the area's edges.
PixelRect pixels(const Rect& r) {
    return {static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
            static_cast<int>(std::lround(r.right())), static_cast<int>(std::lround(r.bottom()))};
}
}  // namespace

namespace {
RenderQuality chosenQuality(const std::optional<RenderQuality>& asked, const std::string& glRenderer) {
    return asked ? *asked : qualityFor(glRenderer);
}
}  // namespace

int Renderer::samplesFor(const RenderQuality& quality) {
    return std::clamp(quality.samples, 0, device_.maxSamples());
}

Renderer::Renderer(RenderOptions options) : Renderer(GlDevice::shared(), std::move(options)) {}

Renderer::Renderer(GpuDevice& device, RenderOptions options)
    : device_(device),
      options_(std::move(options)),
      glRenderer_(device.rendererName()),
      atlas_(std::make_unique<GlyphAtlas>(device, options_.fontPath)),
      canvas_(std::make_unique<Canvas>(*atlas_)) {
    quality_ = chosenQuality(options_.quality, glRenderer_);
    scene_ = std::make_unique<SceneRenderer>(device_, quality_.shadowTaps, quality_.shadowMapSize);
    scene_->setDetail(quality_.smallCasterRadius, quality_.detailDistance);
    samples_ = samplesFor(quality_);
}

void Renderer::chooseQuality(engine::World& world) {
    if (options_.quality) return;  // fixed by whoever made this renderer
    const auto* settings = world.services().find<platform::Settings>();
    // A world without settings (a test's) keeps what this GL is given, as it always has.
    const RenderQuality want =
        settings ? qualityFor(glRenderer_, settings->quality(), watch_.slow()) : qualityFor(glRenderer_);
    if (want == quality_) return;
    quality_ = want;
    // Rare (a setting changed, auto gave up on high). Other shadow taps are other shaders, made
    // again with the meshes uploaded anew (a software rasteriser's high and low share theirs, so
    // its first frame compiles nothing twice); a shadow map of another size is a new texture.
    if (scene_->shadowTaps() != (want.shadowTaps == 1 ? 1 : 4)) {
        const Lighting lighting = scene_->lighting();
        scene_ = std::make_unique<SceneRenderer>(device_, want.shadowTaps, want.shadowMapSize);
        scene_->lighting() = lighting;
    }
    scene_->setShadowMapSize(want.shadowMapSize);
    scene_->setDetail(want.smallCasterRadius, want.detailDistance);
    const int samples = samplesFor(want);
    if (samples != samples_) {
        samples_ = samples;
        targetWidth_ = targetHeight_ = 0;  // the world's target is made again at the new sampling
    }
    sceneSignature_ = 0;
    kept_ = false;
}

Renderer::~Renderer() = default;

void Renderer::advance(engine::World& world, double seconds) {
    camera_.update(world, seconds);
    time_ += std::max(seconds, 0.0);
    advanced_ = true;
}

void Renderer::ensureTarget(int width, int height) {
    if (sceneTarget_ && width == targetWidth_ && height == targetHeight_) return;
    targetWidth_ = width;
    targetHeight_ = height;
    const int s = samples_ > 1 ? samples_ : 0;
    resolveTarget_.reset();
    sceneTarget_ =
        device_.createTarget({.width = width, .height = height, .samples = s}, "target for the 3D world");
    if (s == 0) return;
    resolveTarget_ = device_.createTarget({.width = width, .height = height, .depth = false},
                                          "resolve target for the 3D world");
}

bool Renderer::frameHasDepth(std::uint32_t framebuffer) {
    if (framebuffer == depthCheckedFor_ && depthChecked_) return frameHasDepth_;
    depthCheckedFor_ = framebuffer;
    depthChecked_ = true;
    frameHasDepth_ = device_.hasDepth(TargetRef{framebuffer});
    return frameHasDepth_;
}

void Renderer::drawScene(const FrameExtract& frame, const Rect& area, int height, std::uint32_t framebuffer) {
    const PixelRect p = pixels(area);
    const int areaW = std::max(p.x1 - p.x0, 1), areaH = std::max(p.y1 - p.y0, 1);
    // A world drawn at a share of the area's pixels goes through its own target and is scaled up.
    const float scale = std::clamp(quality_.worldScale, 0.25f, 1.0f);
    const bool scaled = scale < 1.0f;
    const int w = scaled ? std::max(static_cast<int>(std::lround(areaW * scale)), 1) : areaW;
    const int h = scaled ? std::max(static_cast<int>(std::lround(areaH * scale)), 1) : areaH;
    const auto start = Clock::now();
    const models::DrawList& items = frame.items;
    const ViewPose& pose = frame.pose;
    SceneView view;
    view.view = pose.viewMatrix();
    view.projection = pose.projection(static_cast<float>(areaW) / static_cast<float>(areaH));
    view.eye = pose.eye;
    view.focus = pose.focus();
    FrameSignature signature;
    bool waves = false;
    for (const models::DrawItem& item : items) {
        signature.add(std::uint64_t{item.mesh} << 8 | static_cast<std::uint64_t>(item.material));
        signature.add(std::span<const float>(glm::value_ptr(item.world), 16));
        signature.add(std::span<const float>(glm::value_ptr(item.tint), 4));
        waves = waves || item.material == models::Material::Water;
    }
    signature.add(std::span<const float>(glm::value_ptr(view.view), 16));
    signature.add(std::span<const float>(glm::value_ptr(view.projection), 16));
    if (waves) signature.add(static_cast<float>(frame.time));  // water moves with the clock alone
    signature.add(static_cast<std::uint64_t>(w) << 32 | static_cast<std::uint64_t>(h));
    // The world's picture from the last frame is still in its target: the same items seen the
    // same way need only be shown again. A still menu or garage costs a copy, not a 3D frame.
    const bool same = signature.value() == sceneSignature_;
    sceneSignature_ = signature.value();
    stats_.buildSeconds += secondsSince(start);

    const auto submit = Clock::now();
    // A world on the move, one sample a pixel, goes straight into the frame: through a target of
    // its own it would cost a copy, and the wait for the world to finish before the copy. A world
    // that holds still is drawn once more into its target, and from then on only copied.
    if (!same && !scaled && samples_ <= 1 && frameHasDepth(framebuffer)) {
        scene_->draw(extractor_.library(), items, view, frame.time, TargetRef{framebuffer},
                     {p.x0, height - p.y0 - h, w, h});
        kept_ = false;
        stats_.submitSeconds += secondsSince(submit);
        stats_.drawCalls += scene_->stats().drawCalls;
        stats_.instances = scene_->stats().instances;
        return;
    }
    ensureTarget(w, h);
    const bool reuse = same && kept_;
    if (!reuse) {
        scene_->draw(extractor_.library(), items, view, frame.time, sceneTarget_.ref(), {0, 0, w, h});
        kept_ = true;
    }
    TargetRef resolved = sceneTarget_.ref();
    if (reuse && resolveTarget_ && samples_ > 1) {
        resolved = resolveTarget_.ref();
    } else if (resolveTarget_ && samples_ > 1) {
        // Samples first into a plain target of the same bounds, as GL ES requires of a resolve.
        device_.blit(sceneTarget_.ref(), {0, 0, w, h}, resolveTarget_.ref(), {0, 0, w, h},
                     GpuFilter::Nearest);
        resolved = resolveTarget_.ref();
    }
    // Then into the design area of the frame (GL's rows count from the bottom).
    device_.blit(resolved, {0, 0, w, h}, TargetRef{framebuffer}, {p.x0, height - p.y0 - areaH, areaW, areaH},
                 scaled ? GpuFilter::Linear : GpuFilter::Nearest);
    stats_.submitSeconds += secondsSince(submit);
    if (!reuse) {
        stats_.drawCalls += scene_->stats().drawCalls;
        stats_.instances = scene_->stats().instances;
    }
}

ExtractWants Renderer::wants() const {
    ExtractWants wants;
    const bool map = options_.debugDraw || options_.view == WorldView::Map;
    wants.items = !map;
    wants.flatMap = map;
    wants.guides = options_.debugDraw;
    wants.miniMap = !map && options_.miniMap && camera_.chasing();
    return wants;
}

const FrameExtract& Renderer::extract(engine::World& world) {
    // A frame drawn before any time passed (a screenshot) shows the view camera as it is.
    if (!advanced_) advance(world, 0.0);
    const auto now = std::chrono::steady_clock::now();
    if (lastDraw_) watch_.frame(std::chrono::duration<double>(now - *lastDraw_).count(), stats_.unchanged);
    lastDraw_ = now;
    chooseQuality(world);
    const auto start = Clock::now();
    extractor_.extract(world, camera_, time_, wants(), extract_);
    extractSeconds_ = secondsSince(start);
    return extract_;
}

void Renderer::draw(engine::World& world, const OverlayScreen& overlays, const UiState& state, int width,
                    int height, std::uint32_t framebuffer) {
    extract(world);
    drawExtract(extract_, overlays, state, width, height, framebuffer);
}

void Renderer::drawExtract(const FrameExtract& frame, const OverlayScreen& overlays, const UiState& state,
                           int width, int height, std::uint32_t framebuffer) {
    stats_ = {};
    stats_.extractSeconds = std::exchange(extractSeconds_, 0.0);
    stats_.buildSeconds = stats_.extractSeconds;
    width = std::max(width, 1);
    height = std::max(height, 1);

    const Letterbox letterbox(width, height);
    const Rect area = letterbox.area();
    Canvas& canvas = *canvas_;
    const TargetRef frameTarget{framebuffer};
    canvas.begin(frameTarget, width, height);
    canvas.clear(kBars);

    const bool map = options_.debugDraw || options_.view == WorldView::Map;
    if (map) sceneSignature_ = 0;  // the world's target is not kept up while the map is shown
    if (!map) drawScene(frame, area, height, framebuffer);

    // The 2D passes fill the canvas on the CPU; its flushes (at a change of clip and at the end)
    // are GL calls, counted with the submitting.
    const auto build = Clock::now();
    double flushing = 0.0;
    const auto clip = [&](const Rect* r) {
        const auto at = Clock::now();
        canvas.clip(r);
        flushing += secondsSince(at);
    };
    canvas.begin(frameTarget, width, height);
    clip(&area);
    if (map) {
        canvas.fillRect(area, kBareGround);
        const GroundProjection projection(letterbox, frame.frame);
        drawWorld(canvas, frame.map, projection, area, letterbox.scale());
        // What the 3D view shows now (a chase view is not any camera object's own pose), in white.
        if (options_.debugDraw) drawFrustum(canvas, projection, frame.pose, {1.0f, 1.0f, 1.0f, 0.9f});
    } else if (frame.miniMap) {
        const Rect r = letterbox.toWindow(kMiniMapArea);
        clip(&r);
        drawMiniMap(canvas, frame.miniMapView, frame.map, letterbox, kMiniMapArea);
        clip(&area);
    }
    drawUi(canvas, frame.ui, letterbox, state, dimmed_);
    // The overlays are the device's, not the game's: a full-screen ad covers the bars too.
    clip(nullptr);
    drawOverlays(canvas, overlays, letterbox);
    const auto flushAt = Clock::now();
    canvas.flush();
    flushing += secondsSince(flushAt);
    stats_.buildSeconds += secondsSince(build) - flushing;
    stats_.submitSeconds += flushing;
    stats_.flushSeconds = flushing;
    stats_.drawCalls += canvas.drawCalls();

    FrameSignature signature;
    signature.add(sceneSignature_);
    signature.add(canvas.takeSignature());
    signature.add(static_cast<std::uint64_t>(width) << 32 | static_cast<std::uint64_t>(height));
    signature.add(std::uint64_t{map});
    stats_.unchanged = signature.value() == lastSignature_;
    lastSignature_ = signature.value();
}

}  // namespace convoy::frontend
