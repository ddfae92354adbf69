// convoy in a browser: the desktop frontend's frame run by the browser's
// animation frames, with the store on the page's IndexedDB-backed folder.
//
// The page (src/app/web/shell.html, pre.js) mounts that folder and loads it
// before main runs, and turns the address's query into the arguments below:
//   ?scenario=NAME   play tests/scenarios/NAME headless and print its pass line
//                    (on a store in memory, or with &keep on the page's store)
//   ?memory=MB       the device memory the game is told (else the browser's report)
//   ?fresh           start from an empty store
// and passes the build's version it was stamped with.
//
// The browser tests reach the running game through a few exported calls:
// where a button is on the page (they tap there as a finger would), a stored
// value, the driving controls' levels, the frame count and pause state, and
// the autopilot taking the wheel.

#include <emscripten.h>
#include <emscripten/html5.h>
#include <fmt/format.h>

#include <SDL.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/desktop_game.hpp"
#include "driving/tilt_steering.hpp"
#include "driving/vehicle_controller.hpp"
#include "engine/ui.hpp"
#include "frontend/desktop_loop.hpp"
#include "frontend/ui_layout.hpp"
#include "platform/preference_store.hpp"
#include "platform/settings.hpp"
#include "platform/sim/simulated_consent.hpp"
#include "platform/sqlite_preference_store.hpp"
#include "platform/web/flushing_preference_store.hpp"
#include "platform/web/web_application_services.hpp"
#include "platform/web/web_device_services.hpp"
#include "scenario/scenario_runner.hpp"
#include "scenario/scenario_script.hpp"
#include "scenario/scene_paths.hpp"
#include "session/game_session.hpp"

namespace {

// The page's mirror of /data into IndexedDB. A sync asked for while one is
// running is run once more after it, so the last write is always mirrored.
// The blocks below are JavaScript.
// clang-format off
EM_JS(void, convoy_flush_store, (), {
    const store = Module.convoyStore;
    if (store.busy) {
        store.again = true;
        return;
    }
    store.busy = true;
    FS.syncfs(
        false, function(err) {
            store.busy = false;
            if (err) {
                // A file that went while it was copied (the log SQLite drops at close):
                // the next sync copies what is there now.
                store.failures++;
                if (store.failures <= 3)
                    store.again = true;
                else
                    console.warn('convoy: saving the game failed: ' + err);
            } else {
                store.failures = 0;
                store.flushes++;
            }
            if (store.again) {
                store.again = false;
                _convoy_flush_store_again();
            }
        });
});

EM_JS(double, convoy_device_memory_gb, (), { return navigator.deviceMemory || 0; });

EM_JS(int, convoy_open_tab, (const char* address), {
    // Opened with an opener, so a blocked pop-up shows as null; then cut loose.
    const tab = window.open(UTF8ToString(address), '_blank');
    if (!tab) return 0;
    tab.opener = null;
    return 1;
});

EM_JS(void, convoy_show_start_screen, (), {
    if (Module.convoyQuit) Module.convoyQuit();
});

EM_JS(void, convoy_first_frame, (), {
    if (Module.convoyFirstFrame) Module.convoyFirstFrame();
});

EM_JS(double, convoy_pixel_ratio, (), { return window.devicePixelRatio || 1; });

EM_JS(void, convoy_page_language, (const char* code), {
    if (Module.convoySetLanguage) Module.convoySetLanguage(UTF8ToString(code));
});

EM_JS(void, convoy_vibrate, (const char* pattern), {
    // Before the player's first touch the browser refuses (and says so): nobody would feel it.
    if (!navigator.vibrate || (navigator.userActivation && !navigator.userActivation.hasBeenActive)) return;
    navigator.vibrate(UTF8ToString(pattern).split(',').map(Number));
});

// The page's answers (pre.js): the storage's, the tilt sensor's, the save code's box.
EM_JS(int, convoy_storage_state, (), { return Module.convoyStorageState || 0; });
EM_JS(int, convoy_show_code, (const char* code), { return Module.convoyShowCode(UTF8ToString(code)) ? 1 : 0; });
EM_JS(int, convoy_ask_code, (), { return Module.convoyAskCode() ? 1 : 0; });
EM_JS(void, convoy_tilt_want, (), { Module.convoyTiltWant(); });
EM_JS(int, convoy_tilt_access, (), { return Module.convoyTilt.access; });
EM_JS(double, convoy_tilt_readings, (), { return Module.convoyTilt.readings; });
EM_JS(double, convoy_tilt_degrees, (), { return Module.convoyTilt.degrees; });
// clang-format on

constexpr const char* kDataDir = "/data";
constexpr const char* kStoreFile = "/data/preferences.sqlite3";

// What the page's script (pre.js) passes from the address. The page has no command line of
// its own, so these few are read here rather than with a parser library, which was a
// twentieth of the page's code.
struct PageArguments {
    std::string scenario;         // a scenario file to play headless
    bool keep = false;            // with a scenario: play on the page's store and keep what it writes
    std::optional<int> memoryMB;  // the device memory the game is told
    bool fresh = false;           // start from an empty store
    std::string version;          // the build's version, as the page was stamped
};

// The arguments, or a message naming the one that is wrong.
std::optional<PageArguments> readPageArguments(int argc, char** argv, std::string& problem) {
    PageArguments out;
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        std::optional<std::string> value;
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        const bool flag = name == "--keep" || name == "--fresh";
        if (flag) {
            if (value) {
                problem = fmt::format("{} takes no value", name);
                return std::nullopt;
            }
            (name == "--keep" ? out.keep : out.fresh) = true;
            continue;
        }
        if (name != "--scenario" && name != "--memory" && name != "--build-version") {
            problem = fmt::format(
                "unknown argument '{}' (the page passes --scenario, --keep, "
                "--memory, --fresh and --build-version)",
                argv[i]);
            return std::nullopt;
        }
        if (!value) {
            if (i + 1 >= argc) {
                problem = fmt::format("{} needs a value", name);
                return std::nullopt;
            }
            value = argv[++i];
        }
        if (name == "--scenario") {
            out.scenario = *value;
        } else if (name == "--build-version") {
            out.version = *value;
        } else {
            int mb = 0;
            const char* end = value->data() + value->size();
            const auto [at, error] = std::from_chars(value->data(), end, mb);
            if (error != std::errc() || at != end || mb <= 0) {
                problem = fmt::format("--memory needs a positive whole number of MB, not '{}'", *value);
                return std::nullopt;
            }
            out.memoryMB = mb;
        }
    }
    return out;
}

struct WebGame {
    explicit WebGame(convoy::session::SessionOptions options)
        : session(std::move(options)),
          overlays(session),
          loop(session.world(), overlays.model(), pageOptions()) {}

    // A phone's page is smaller than the desktop's smallest window (640x360 CSS pixels on a
    // 5-inch phone): the game draws at the page's own size, not at a window scaled down.
    static convoy::frontend::DesktopOptions pageOptions() {
        convoy::frontend::DesktopOptions o;
        o.minimumWidth = 320;
        o.minimumHeight = 180;
        return o;
    }

    convoy::session::GameSession session;
    convoy::app::OverlayBridge overlays;
    convoy::frontend::DesktopLoop loop;
    double last = 0;
    bool firstFrameShown = false;
    std::optional<std::uint64_t> languageSeen;  ///< the settings' version the page's language was told at
    int frames = 0;
    bool hidden = false;  ///< the page is in the background
    bool turned = false;  ///< a phone held upright: the page shows its "turn" screen
    bool tiltStarted = false;
    double tiltReadings = 0;
};

// What the page offers, for the game and for a scenario played in the page.
std::shared_ptr<convoy::web::WebDeviceServices> webDevice(std::string version) {
    convoy::web::WebDeviceServices::Page page;
    page.vibrate = [](const std::string& pattern) { convoy_vibrate(pattern.c_str()); };
    page.showCode = [](const std::string& code) { return convoy_show_code(code.c_str()) != 0; };
    page.askCode = [] { return convoy_ask_code() != 0; };
    page.storage = [] { return convoy_storage_state(); };
    return std::make_shared<convoy::web::WebDeviceServices>(std::move(version), std::move(page));
}

std::shared_ptr<convoy::web::WebDeviceServices> device;
std::shared_ptr<convoy::driving::TiltSensor> tilt = std::make_shared<convoy::driving::TiltSensor>();

// The page's tilt listener into the game's sensor, once tilt mode wants it.
void syncTilt(WebGame& g) {
    if (tilt->wanted() && !g.tiltStarted) {
        g.tiltStarted = true;
        convoy_tilt_want();
    }
    tilt->setAccess(static_cast<convoy::driving::TiltSensor::Access>(convoy_tilt_access()));
    if (const double readings = convoy_tilt_readings(); readings > g.tiltReadings) {
        g.tiltReadings = readings;
        tilt->report(static_cast<float>(convoy_tilt_degrees()));
    }
}

WebGame* game = nullptr;

// The page writes its own texts (loading, the turn screen, the code's box) in the game's
// language once the player has chosen one, and in the browser's until then.
void tellLanguage(WebGame& g) {
    auto& world = g.session.world();
    const auto* settings = world.services().find<convoy::platform::Settings>();
    if (!settings || g.languageSeen == settings->version()) return;
    g.languageSeen = settings->version();
    const bool chosen =
        world.services().get<convoy::platform::PreferenceStore>().hasKey("settings.language") ||
        settings->language() != "en";
    convoy_page_language(chosen ? settings->language().c_str() : "");
}

void endGame() {
    emscripten_cancel_main_loop();
    delete game;
    game = nullptr;
    convoy_flush_store();  // the store's files as the closed store left them
    convoy_show_start_screen();
}

void frame() {
    const double now = emscripten_get_now() / 1000.0;
    const double step = now - game->last;
    game->last = now;
    ++game->frames;
    syncTilt(*game);
    // A finger's reach in CSS pixels; SDL's window counts the screen's own pixels.
    game->loop.input().setFingerReach(
        static_cast<float>(convoy::frontend::kFingerCssPixels * convoy_pixel_ratio()));
    const bool goOn = game->loop.frame(step, [](double seconds) {
        game->session.beforeWorldFrame(seconds);
        game->overlays.refresh();
    });
    if (!game->firstFrameShown) {
        game->firstFrameShown = true;
        convoy_first_frame();
    }
    tellLanguage(*game);
    if (!goOn) endGame();
}

// The hidden page is the application in the background, and so is a phone
// held upright behind the "turn" screen: the scripts hear it at once (the
// router's own copy of the event comes later and changes nothing), and no
// frame runs until the page is back.
void setAway(bool hidden, bool turned) {
    const bool wasAway = game->hidden || game->turned;
    game->hidden = hidden;
    game->turned = turned;
    const bool away = hidden || turned;
    if (away == wasAway) return;
    SDL_Event window{};
    window.type = SDL_WINDOWEVENT;
    window.window.event = away ? SDL_WINDOWEVENT_HIDDEN : SDL_WINDOWEVENT_SHOWN;
    game->loop.input().handle(window);
    if (away) {
        emscripten_pause_main_loop();
        game->session.prefs().checkpoint();
    } else {
        game->last = emscripten_get_now() / 1000.0;  // the time away is not a frame
        emscripten_resume_main_loop();
    }
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (!game) return EM_FALSE;
    setAway(event->hidden != 0, game->turned);
    return EM_FALSE;
}

int runScenario(convoy::session::GameSession& session, const std::string& file) {
    std::ifstream in(file);
    if (!in) {
        std::cout << file << ": cannot read the scenario file\n0 passed, 1 failed" << std::endl;
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<convoy::scenario::ScenarioError> errors;
    const auto script = convoy::scenario::parseScenario(file, text.str(), errors);
    for (const auto& e : errors) std::cout << e.text() << "\n";
    if (!errors.empty()) {
        std::cout << "0 passed, 1 failed" << std::endl;
        return 1;
    }
    const auto result = convoy::scenario::ScenarioRunner(script, session).run();
    for (const auto& f : result.failures) std::cout << f << "\n";
    std::cout << (result.passed() ? "1 passed, 0 failed" : "0 passed, 1 failed") << std::endl;
    return result.passed() ? 0 : 1;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void convoy_flush_store_again() {
    convoy_flush_store();
}

/// The centre of the pressable button a scenario would call `word`, in page
/// pixels, as "x,y"; "" when none is on screen. A scene path names any control
/// on screen; "close-ad" is the full-screen ad's close button, once it may be pressed.
EMSCRIPTEN_KEEPALIVE const char* convoy_where(const char* word) {
    static std::string answer;
    answer.clear();
    if (!game) return answer.c_str();
    const auto& letterbox = game->loop.input().letterbox();
    if (std::string_view(word) == "close-ad") {
        const auto layout = game->loop.overlays().fullScreenLayout();
        if (!layout || !game->loop.overlays().closeAllowed()) return answer.c_str();
        const auto& c = layout->close;
        const glm::vec2 centre = letterbox.toWindow(glm::vec2{c.x + c.w / 2, c.y + c.h / 2});
        answer = fmt::format("{},{}", centre.x, centre.y);
        return answer.c_str();
    }
    convoy::engine::World& world = game->session.world();
    // A scene path (TYPE.FIELD, /A/B, @NAME) names any control, the driving ones too.
    const convoy::engine::Object* object = nullptr;
    if (const std::string_view w(word); w.find_first_of("./@") != std::string_view::npos) {
        object = convoy::scenario::resolveObjectPath(world, w).value;
    } else if (const convoy::engine::Button* button = convoy::scenario::findPressableButton(world, w)) {
        object = &button->object();
    }
    if (!object) return answer.c_str();
    const auto layout = convoy::frontend::layoutUi(world, convoy::frontend::drivingMode(world));
    const convoy::frontend::UiElement* element = layout.find(object);
    if (!element) return answer.c_str();
    const auto& b = element->bounds;
    const glm::vec2 centre = letterbox.toWindow(glm::vec2{b.x + b.w / 2, b.y + b.h / 2});
    answer = fmt::format("{},{}", centre.x, centre.y);
    return answer.c_str();
}

/// The page shows its "turn the phone" screen (1) or the game again (0).
EMSCRIPTEN_KEEPALIVE void convoy_set_turned(int turned) {
    if (game) setAway(game->hidden, turned != 0);
}

/// The save code the player typed or pasted in the page's box.
EMSCRIPTEN_KEEPALIVE void convoy_give_save_code(const char* code) {
    if (device) device->giveSaveCode(code);
}

/// The text a label at a scene path shows now (its English text), "" when none.
EMSCRIPTEN_KEEPALIVE const char* convoy_text(const char* path) {
    static std::string answer;
    answer.clear();
    if (!game) return answer.c_str();
    const convoy::engine::Object* object =
        convoy::scenario::resolveObjectPath(game->session.world(), path).value;
    if (const auto* label = object ? object->getComponent<convoy::engine::TextLabel>() : nullptr)
        answer = label->getText();
    return answer.c_str();
}

/// What the driving controls say to the truck now: "throttle,brake,steer".
EMSCRIPTEN_KEEPALIVE const char* convoy_driving() {
    static std::string answer;
    if (!game) return "";
    // What the truck reads this frame: the held controls' contributions with the levels.
    const auto levels = game->session.drivingInput().read(game->session.world().time().frameCount());
    answer = fmt::format("{},{},{}", levels.throttle, levels.brake, levels.steer);
    return answer.c_str();
}

/// Frames the game has run, and whether its scripts are told it is in the background.
EMSCRIPTEN_KEEPALIVE int convoy_frames() {
    return game ? game->frames : 0;
}
EMSCRIPTEN_KEEPALIVE int convoy_paused() {
    return game && game->session.world().applicationPaused() ? 1 : 0;
}

/// A value of the running game's store (0 when missing or no game runs).
EMSCRIPTEN_KEEPALIVE int convoy_pref(const char* key) {
    return game ? game->session.prefs().getInt(key) : 0;
}

/// Stores a value in the running game's store, as a test sets up a saved game.
EMSCRIPTEN_KEEPALIVE void convoy_set_pref(const char* key, int value) {
    if (game) game->session.prefs().setInt(key, value);
}

/// Hands the player's truck to the autopilot; "" or the problem.
EMSCRIPTEN_KEEPALIVE const char* convoy_autopilot() {
    static std::string answer;
    answer = game ? game->session.startAutopilot() : "no game is running";
    return answer.c_str();
}

/// The player's truck's speed along its heading in km/h (0 when no truck drives), for figures
/// that must be taken on the road, not at a standstill.
EMSCRIPTEN_KEEPALIVE double convoy_speed() {
    if (!game) return 0.0;
    double kmh = 0.0;
    game->session.world().forEachActiveObject([&](convoy::engine::Object& o) {
        const auto* vehicle = o.getComponent<convoy::driving::VehicleController>();
        if (vehicle && o.tag() == "Player") kmh = static_cast<double>(vehicle->forwardSpeed()) * 3.6;
    });
    return kmh;
}

}  // extern "C"

int main(int argc, char** argv) {
    std::string problem;
    const std::optional<PageArguments> arguments = readPageArguments(argc, argv, problem);
    if (!arguments) {
        std::cerr << "convoy: " << problem << "\n";
        return 2;
    }
    const std::string& scenario = arguments->scenario;
    const std::optional<int> memoryMB = arguments->memoryMB;
    const bool fresh = arguments->fresh;
    const bool keep = arguments->keep;
    const std::string& version = arguments->version;

    if (::chdir("/") != 0) std::cerr << "convoy: cannot start in the page's root folder\n";
    convoy::session::SessionOptions options;
    options.assetsDir = "/assets";
    options.echoLog = scenario.empty();
    const bool pageStore = scenario.empty() || keep;
    // A scenario starts from nothing and keeps nothing, as on the desktop, unless told to keep.
    if (pageStore) options.dataDir = kDataDir;
    if (pageStore)
        options.makeStore =
            [fresh](convoy::engine::Log& log) -> std::unique_ptr<convoy::platform::PreferenceStore> {
            auto store = std::make_unique<convoy::web::FlushingPreferenceStore>(
                std::make_unique<convoy::platform::SqlitePreferenceStore>(log, kStoreFile),
                convoy_flush_store);
            if (fresh) store->clear();
            return store;
        };
    const int memory = convoy::web::WebApplicationServices::memoryMB(memoryMB, convoy_device_memory_gb());
    options.makeApplicationServices = [memory](convoy::engine::Log& log) {
        return std::make_unique<convoy::web::WebApplicationServices>(
            log, memory, [](const std::string& address) { return convoy_open_tab(address.c_str()) != 0; });
    };

    device = webDevice(version);
    if (!scenario.empty()) {
        int status = 0;
        {
            convoy::session::GameSession session(options);
            session.world().services().provide<convoy::platform::DeviceServices>(device);
            status = runScenario(session, scenario);
        }
        if (pageStore) convoy_flush_store();
        return status;
    }

    game = new WebGame(std::move(options));
    game->session.consent().setPlayerAnswers(true);  // a person answers the form on screen
    game->session.world().services().provide<convoy::platform::DeviceServices>(device);
    game->session.world().services().provide<convoy::driving::TiltSensor>(tilt);
    std::string error;
    if (!game->loop.open(error)) {
        std::cerr << "convoy: cannot draw in the page: " << error << "\n";
        return 1;
    }
    if (!game->session.loadScene(0)) return 1;
    game->overlays.refresh();
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
    game->last = emscripten_get_now() / 1000.0;
    // 0 frames a second: on the browser's animation frame. main returns; the
    // runtime stays for the frames.
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
