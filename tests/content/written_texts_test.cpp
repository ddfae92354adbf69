// The texts the code writes, against the shipped catalogues: every message of
// engine/messages.hpp and every key and button name the settings screen can
// write has an entry in each language, whose placeholders are the English
// one's. A text written without its translation is shown in English in a
// French game, quietly; only this says so.

#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "engine/messages.hpp"
#include "engine/text_catalogue.hpp"
#include "platform/po_file.hpp"
#include "platform/settings.hpp"

namespace convoy::testing {
namespace {

const std::filesystem::path kLanguages = std::filesystem::path(CONVOY_SOURCE_DIR) / "assets" / "lang";

std::vector<std::filesystem::path> catalogueFiles() {
    std::vector<std::filesystem::path> out;
    for (const auto& entry : std::filesystem::directory_iterator(kLanguages)) {
        if (entry.path().extension() == ".po") out.push_back(entry.path());
    }
    return out;
}

std::multiset<std::string> placeholders(std::string_view text) {
    std::multiset<std::string> out;
    for (std::size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', open + 1)) {
        const std::size_t close = text.find('}', open);
        if (close == std::string_view::npos) break;
        out.insert(std::string(text.substr(open, close - open + 1)));
    }
    return out;
}

bool hasWords(std::string_view id) {
    // Two letters in a row outside the placeholders: "F{0}" and "-" read the same everywhere.
    int run = 0;
    for (char c : id) {
        run = std::isalpha(static_cast<unsigned char>(c)) ? run + 1 : 0;
        if (run >= 2) return true;
    }
    return false;
}

// The catalogue keys a message stands on: its own id, in its context where it has one
// (gettext's "context\x04id"), and those of its arguments (a key inside "! {0}").
struct Key {
    std::string context, id;
    friend bool operator<(const Key& a, const Key& b) {
        return std::tie(a.context, a.id) < std::tie(b.context, b.id);
    }
};
void ids(const engine::Message& m, std::set<Key>& out) {
    out.insert(Key{m.context, m.id});
    for (const auto& a : m.args) ids(a, out);
}

TEST(WrittenTexts, EveryMessageHasATranslationWithTheSamePlaceholders) {
    const auto files = catalogueFiles();
    ASSERT_FALSE(files.empty()) << "no catalogue in " << kLanguages;
    for (const auto& file : files) {
        const platform::PoCatalogue po = platform::readPoFile(file);
        ASSERT_TRUE(po.errors.empty()) << po.errors.front();
        for (const auto& m : engine::messages::kAll) {
            const auto found = po.messages.find(m.id);
            if (found == po.messages.end()) {
                ADD_FAILURE() << file.filename() << " has no translation of \"" << m.id << "\"";
                continue;
            }
            EXPECT_EQ(placeholders(found->second), placeholders(m.id))
                << file.filename() << ": \"" << found->second << "\" for \"" << m.id << "\"";
            const std::vector<std::string> sample{"1", "2", "3"};
            EXPECT_TRUE(engine::fillPlaceholders(found->second, sample).has_value())
                << file.filename() << ": \"" << found->second << "\" has a placeholder the game cannot fill";
            if (m.translated) {
                EXPECT_NE(found->second, m.id) << file.filename() << " keeps \"" << m.id << "\" in English";
            }
        }
    }
}

TEST(WrittenTexts, EveryKeyAndButtonNameWithWordsHasATranslation) {
    std::set<Key> names;
    for (int key = -1; key < 300; ++key) ids(platform::keyText(key), names);
    for (int button = -1; button < 40; ++button) ids(platform::padButtonText(button), names);
    int checked = 0;
    for (const auto& file : catalogueFiles()) {
        const platform::PoCatalogue po = platform::readPoFile(file);
        for (const Key& name : names) {
            if (!hasWords(name.id)) continue;
            ++checked;
            // A key's name may read the same in a language ("TAB"), but it is listed there:
            // in its context, or alone.
            const bool listed =
                po.messages.count(name.context + '\x04' + name.id) || po.messages.count(name.id);
            EXPECT_TRUE(listed) << file.filename() << " has no entry for the key name \"" << name.id << "\"";
        }
    }
    EXPECT_GT(checked, 20);
}

TEST(WrittenTexts, ANumberedKeyNameIsATemplateAndItsNumber) {
    // "KP 5" must reach the catalogue as "KP {0}" with 5, or it has no entry to find.
    const engine::Message kp = platform::keyText(93);
    EXPECT_EQ(kp.id, "KP {0}");
    EXPECT_EQ(kp.english(), "KP 5");
    EXPECT_EQ(platform::keyName(93), "KP 5");
    EXPECT_EQ(platform::keyText(300).english(), "KEY 300");
    EXPECT_EQ(platform::padButtonText(30).id, "BTN {0}");
}

TEST(WrittenTexts, APadsPrintedNamesAreKeptWhereTheSameWordAloneIsTranslated) {
    // French plays with "START" translated as the menu's "JOUER"; the pad's button still reads START.
    const platform::PoCatalogue po = platform::readPoFile(kLanguages / "fr.po");
    struct Po final : engine::TextCatalogue {
        const platform::PoCatalogue& po;
        explicit Po(const platform::PoCatalogue& p) : po(p) {}
        std::string_view translate(std::string_view id) const override {
            const auto it = po.messages.find(id);
            return it == po.messages.end() ? id : std::string_view(it->second);
        }
    } french(po);
    EXPECT_EQ(engine::Message("START").shown(french), "JOUER");
    EXPECT_EQ(platform::padButtonText(6).shown(french), "START");
    EXPECT_EQ(platform::padButtonText(6).english(), "START");
    EXPECT_EQ(platform::padButtonText(7).shown(french), "STICK G") << "a pad name without a context entry";
}

}  // namespace
}  // namespace convoy::testing
