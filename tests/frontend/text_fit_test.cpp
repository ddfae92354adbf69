// Every text of the shipped scenes, in every language the game has, fits the
// control it is drawn in: measured with the UI's own font at the label's size
// against the width of the label's rectangle (its object's, else the nearest
// ancestor's, as the renderer places it). The settings screen's values, which
// its script writes, are measured with every value they can take.

#include <gtest/gtest.h>

#include <cctype>

#include <algorithm>

#include <set>

#include <SDL_ttf.h>
#include <fmt/format.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/cues.hpp"
#include "engine/messages.hpp"
#include "engine/object.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "frontend/glyph_atlas.hpp"
#include "platform/catalogue.hpp"
#include "platform/settings.hpp"
#include "session/game_session.hpp"

namespace convoy::frontend {
namespace {

// A few pixels of the rectangle's edge stay clear (a button's rim is drawn there).
constexpr int kMargin = 4;

class Fonts {
public:
    Fonts() : started_(TTF_Init() == 0) {}
    ~Fonts() {
        for (auto& [size, font] : fonts_) TTF_CloseFont(font);
        if (started_) TTF_Quit();
    }
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    /// The widest line of `text` in pixels at `size`; -1 when the font cannot be opened.
    int width(const std::string& text, int size) {
        TTF_Font*& font = fonts_[size];
        if (!font) font = TTF_OpenFont(kDefaultFontPath, size);
        if (!font) return -1;
        int widest = 0;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            int w = 0, h = 0;
            if (TTF_SizeUTF8(font, line.c_str(), &w, &h) != 0) return -1;
            widest = std::max(widest, w);
        }
        return widest;
    }

private:
    bool started_;
    std::map<int, TTF_Font*> fonts_;
};

const engine::UIRect* rectOf(const engine::Object& o) {
    for (const engine::Object* at = &o; at; at = at->parent()) {
        if (const auto* r = at->getComponent<engine::UIRect>()) return r;
    }
    return nullptr;
}

void collectLabels(engine::Object& o, std::vector<engine::TextLabel*>& out) {
    if (auto* label = o.getComponent<engine::TextLabel>()) out.push_back(label);
    for (const auto& child : o.children()) collectLabels(*child, out);
}

class TextFit : public ::testing::Test {
protected:
    TextFit() {
        session::SessionOptions options;
        options.assetsDir = CONVOY_SOURCE_DIR "/assets";
        options.echoLog = false;
        session = std::make_unique<session::GameSession>(options);
    }

    /// Checks `id`, shown in `language`, against the label's rectangle.
    void check(const engine::TextLabel& label, const std::string& id, const std::string& language) {
        if (id.empty()) return;
        const engine::UIRect* rect = rectOf(label.object());
        ASSERT_NE(rect, nullptr) << label.object().path() << " has no rectangle to draw its text in";
        const std::string shown(session->catalogue().translate(language, id));
        const int width = fonts.width(shown, label.fontSize);
        ASSERT_GE(width, 0) << "cannot measure text with " << kDefaultFontPath;
        ++measured;
        const int room = static_cast<int>(rect->size.x) - 2 * kMargin;
        EXPECT_LE(width, room) << fmt::format("{} [{}]: \"{}\" is {} px wide at {} px, its control has {} px",
                                              label.object().path(), language, shown, width, label.fontSize,
                                              room);
    }

    std::vector<engine::TextLabel*> sceneLabels(int buildIndex) {
        EXPECT_TRUE(session->loadScene(buildIndex));
        std::vector<engine::TextLabel*> labels;
        for (const auto& root : session->world().roots()) collectLabels(*root, labels);
        return labels;
    }

    std::unique_ptr<session::GameSession> session;
    Fonts fonts;
    int measured = 0;
};

TEST_F(TextFit, EveryShippedTextFitsItsControlInEveryLanguage) {
    const auto& languages = session->catalogue().languages();
    ASSERT_GE(languages.size(), 2u) << "the game ships English and at least one more language";
    for (int scene : {1, 2}) {
        for (engine::TextLabel* label : sceneLabels(scene)) {
            for (const auto& language : languages) check(*label, label->text, language.code);
        }
    }
    EXPECT_GT(measured, 100);
}

TEST_F(TextFit, EveryShippedTextWithWordsHasATranslationInEveryLanguage) {
    // A scene text edited without its translations is shown in English in a French game: the
    // catalogue falls back quietly, so only this says so. These read the same in every language.
    const std::set<std::string, std::less<>> kSameEverywhere{"CONVOY", "OK", "GARAGE", "II", "ENGLISH"};
    const auto& languages = session->catalogue().languages();
    int checked = 0;
    for (int scene : {1, 2}) {
        for (engine::TextLabel* label : sceneLabels(scene)) {
            const std::string& id = label->text;
            const bool words =
                std::count_if(id.begin(), id.end(), [](unsigned char c) { return std::isalpha(c); }) >= 2;
            if (!words || kSameEverywhere.count(id)) continue;
            ++checked;
            for (const auto& language : languages) {
                if (language.code == "en") continue;
                EXPECT_NE(session->catalogue().translate(language.code, id), id)
                    << label->object().path() << " [" << language.code << "] has no translation of \"" << id
                    << "\"";
            }
        }
    }
    EXPECT_GT(checked, 50);
}

TEST_F(TextFit, TheTextsTheCodeWritesFitTheirLabelsInEveryLanguage) {
    using engine::Message;
    namespace m = engine::messages;
    const auto n = [](std::int64_t v) { return Message::number(v); };
    // The widest each label is given: long times, four-digit cash, the longest truck name.
    const std::map<std::string, std::vector<Message>> written{
        {"/Canvas/WinPanel/Box/TimeLabel", {Message(m::kLevelTime, {Message("59:59.9")})}},
        {"/Canvas/WinPanel/Box/BestLabel",
         {Message(m::kBestResult, {Message("59:59.9"), Message("\u2605\u2605\u2606")}),
          Message(m::kNewBest, {Message("59:59.9"), Message("\u2605\u2605\u2606")})}},
        {"/Canvas/WinPanel/Box/CheckpointsLabel", {Message(m::kCheckpointsTaken, {n(10), n(10)})}},
        {"/Canvas/WinPanel/Box/EarnedLabel", {Message(m::kEarned, {n(99999)})}},
        {"/Canvas/LevelPanel/7/Best",
         {Message(m::kBestTime, {Message("59:59.9")}), Message(m::kNotPlayed), Message(m::kLevelLocked)}},
        {"/Canvas/GaragePanel/BuyNotice", {Message(m::kBuyShortBy, {n(9999)})}},
        {"/Canvas/GaragePanel/LockedText/LockedHint/Shortfall",
         {Message(m::kCashNeeded, {n(9999)}), Message(m::kCanAfford)}},
        {"/Canvas/GaragePanel/Figures/TruckName",
         {Message("SUPPLY TRUCK"), Message("TROOP CARRIER"), Message("HEAVY HAULER")}},
        {"/Canvas/LoadingPanel/LoadingLabel", {Message(m::kLoadingPercent, {n(100)})}},
        {"/Canvas/MenuPanel/CashLabel", {Message(m::kCash, {n(999999)})}},
        {"/Canvas/Hud/ObjectiveLabel",
         {Message(m::kPickUpTroops), Message(m::kWaitTroops), Message(m::kPickUpSquad),
          Message(m::kWaitSquad), Message(m::kPickUpPrisoner), Message(m::kWaitPrisoner),
          Message(m::kDriveToBarrier), Message(m::kWaitAtBarrier), Message(m::kReachFinish)}},
        {"/Canvas/Hud/WrongWayLabel", {Message(m::kWrongWay)}},
    };
    struct InLanguage final : engine::TextCatalogue {
        const platform::Catalogue& all;
        std::string code;
        InLanguage(const platform::Catalogue& c, std::string l) : all(c), code(std::move(l)) {}
        std::string_view translate(std::string_view id) const override { return all.translate(code, id); }
    };
    std::set<std::string> found;
    for (int scene : {1, 2}) {
        for (engine::TextLabel* label : sceneLabels(scene)) {
            const auto it = written.find(label->object().path());
            if (it == written.end()) continue;
            found.insert(it->first);
            const engine::UIRect* rect = rectOf(label->object());
            ASSERT_NE(rect, nullptr) << it->first;
            for (const auto& language : session->catalogue().languages()) {
                const InLanguage catalogue(session->catalogue(), language.code);
                for (const Message& message : it->second) {
                    const std::string shown = message.shown(catalogue);
                    const int width = fonts.width(shown, label->fontSize);
                    ASSERT_GE(width, 0) << "cannot measure text with " << kDefaultFontPath;
                    const int room = static_cast<int>(rect->size.x) - 2 * kMargin;
                    EXPECT_LE(width, room)
                        << fmt::format("{} [{}]: \"{}\" is {} px wide at {} px, its control has {} px",
                                       it->first, language.code, shown, width, label->fontSize, room);
                }
            }
        }
    }
    EXPECT_EQ(found.size(), written.size()) << "a label the code writes is not where this test looks";
}

TEST_F(TextFit, EveryKeyAndButtonNameFitsItsBindingInEveryLanguage) {
    // As the settings screen writes them: translated, and marked when bound twice.
    std::vector<engine::Message> names;
    for (int key = -1; key < 300; ++key) names.push_back(platform::keyText(key));
    for (int button = -1; button < 40; ++button) names.push_back(platform::padButtonText(button));
    struct InLanguage final : engine::TextCatalogue {
        const platform::Catalogue& all;
        std::string code;
        InLanguage(const platform::Catalogue& c, std::string l) : all(c), code(std::move(l)) {}
        std::string_view translate(std::string_view id) const override { return all.translate(code, id); }
    };
    int checked = 0;
    for (engine::TextLabel* label : sceneLabels(1)) {
        if (label->object().name() != "Bind_previous_key") continue;
        const engine::UIRect* rect = rectOf(label->object());
        ASSERT_NE(rect, nullptr);
        const int room = static_cast<int>(rect->size.x) - 2 * kMargin;
        for (const auto& language : session->catalogue().languages()) {
            const InLanguage catalogue(session->catalogue(), language.code);
            for (const auto& name : names) {
                const std::string shown =
                    engine::Message(engine::messages::kBoundTwice, {name}).shown(catalogue);
                const int width = fonts.width(shown, label->fontSize);
                ASSERT_GE(width, 0) << "cannot measure text with " << kDefaultFontPath;
                ++checked;
                EXPECT_LE(width, room)
                    << fmt::format("[{}] \"{}\" is {} px wide at {} px, a binding has {} px", language.code,
                                   shown, width, label->fontSize, room);
            }
        }
    }
    EXPECT_GT(checked, 300);
}

TEST_F(TextFit, TheSettingsScreenFitsEveryValueItCanShow) {
    std::vector<std::string> keys{"PRESS..."};
    for (int key = 0; key < 256; ++key) keys.push_back("! " + platform::keyName(key));
    for (int button = 0; button < 21; ++button) keys.push_back("! " + platform::padButtonName(button));
    std::vector<std::string> languageNames;
    for (const auto& l : session->catalogue().languages()) languageNames.push_back(l.name);
    const std::map<std::string, std::vector<std::string>> values{
        {"ControlsButton", {"PEDALS", "STEERING WHEEL", "TILT", "TILT: NOT ALLOWED", "TILT: NO SENSOR"}},
        {"VibrationButton", {"ON", "OFF"}},
        {"StorageText",
         {"KEPT IN THE GAME'S FOLDER", "ASKING THE BROWSER TO KEEP IT", "KEPT: ONLY YOU CAN CLEAR IT",
          "NOT GRANTED: THE BROWSER MAY CLEAR IT", "THIS BROWSER CANNOT PROMISE TO KEEP IT"}},
        {"SaveText",
         {"THIS DEVICE CANNOT EXPORT A SAVE", "THIS DEVICE CANNOT IMPORT A SAVE",
          "THIS IS NOT A CONVOY SAVE CODE", "THIS CODE IS FROM ANOTHER VERSION OF THE GAME",
          "THIS CODE HAS A CHARACTER NO SAVE CODE HAS", "THIS CODE IS DAMAGED OR INCOMPLETE",
          "THIS CODE HOLDS NO CONVOY PROGRESS", "THE CODE IS SHOWN OVER THE GAME",
          "THE CODE IS ON THE CLIPBOARD"}},
        {"VersionText", {"0123456789ab"}},
        {"CuesButton", {"ON", "OFF"}},
        {"LanguageButton", languageNames},
        {"MasterValue", {"100%"}},
        {"Bind_previous_key", keys},
        {"Bind_previous_pad", keys},
    };
    for (engine::TextLabel* label : sceneLabels(1)) {
        auto it = values.find(label->object().name());
        if (it == values.end()) continue;
        for (const auto& language : session->catalogue().languages()) {
            for (const auto& value : it->second) check(*label, value, language.code);
        }
    }
    EXPECT_GT(measured, 500);
}

TEST_F(TextFit, ALabelWithACueFitsWithItsIconInEveryLanguage) {
    // With the colour-blind cues on, the icon of the label's role is drawn before its text.
    int checked = 0;
    for (int scene : {1, 2}) {
        for (engine::TextLabel* label : sceneLabels(scene)) {
            const engine::Cue* cue = engine::findCue(label->cue);
            if (!cue || label->text.empty()) continue;
            const engine::UIRect* rect = rectOf(label->object());
            ASSERT_NE(rect, nullptr) << label->object().path();
            const int room = static_cast<int>(rect->size.x) - 2 * kMargin;
            for (const auto& language : session->catalogue().languages()) {
                const std::string shown = fmt::format(
                    "{} {}", cue->icon, session->catalogue().translate(language.code, label->text));
                const int width = fonts.width(shown, label->fontSize);
                ASSERT_GE(width, 0) << "cannot measure text with " << kDefaultFontPath;
                ++checked;
                EXPECT_LE(width, room) << fmt::format(
                    "{} [{}]: \"{}\" is {} px wide at {} px, its control has {} px", label->object().path(),
                    language.code, shown, width, label->fontSize, room);
            }
        }
    }
    EXPECT_GE(checked, 4) << "the win and fail titles carry cues";
}

}  // namespace
}  // namespace convoy::frontend
