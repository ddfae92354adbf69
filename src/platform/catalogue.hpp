#pragma once
// The game's message catalogues: English, the language the texts are written
// in (and the message ids), and one .po file per other language in
// assets/lang/ (fr.po, ...). The language shown is the one the settings hold;
// a text a catalogue does not translate is shown in English.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text_catalogue.hpp"
#include "platform/po_file.hpp"

namespace convoy::engine {
class Log;
}

namespace convoy::platform {

class Settings;

struct Language {
    std::string code;  ///< "en", "fr"
    std::string name;  ///< as its speakers write it: "ENGLISH", "FRANÇAIS"
};

class Catalogue final : public engine::TextCatalogue {
public:
    static constexpr std::string_view kSource = "en";

    /// Reads every `*.po` in `folder` (none, or no folder: English only). A bad
    /// file is logged with its file and line; its readable entries still serve.
    Catalogue(const std::filesystem::path& folder, const Settings& settings, engine::Log& log);

    /// English first, then the others by code.
    const std::vector<Language>& languages() const { return languages_; }
    bool has(std::string_view code) const;
    /// The language that texts are shown in now (the settings' choice, if it has a catalogue).
    std::string_view current() const;

    std::string_view translate(std::string_view id) const override;
    /// In a given language, as a test or a tool asks.
    std::string_view translate(std::string_view code, std::string_view id) const;
    /// Every id a catalogue lists, translated or not.
    const std::vector<std::string>& ids(std::string_view code) const;

private:
    const Settings& settings_;
    std::vector<Language> languages_;
    std::map<std::string, PoCatalogue, std::less<>> catalogues_;
    mutable std::uint64_t seen_ = 0;
    mutable const PoCatalogue* shown_ = nullptr;
};

/// The languages a folder of catalogues offers, English included, without a Settings (the command line).
std::vector<std::string> catalogueLanguages(const std::filesystem::path& folder);

}  // namespace convoy::platform
