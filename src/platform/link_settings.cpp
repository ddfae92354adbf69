#include "platform/link_settings.hpp"

#include <array>
#include <fstream>
#include <sstream>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/log.hpp"

namespace convoy::platform {

namespace {

// A pointer to member lets one loop fill all the fields. A new link needs a row here and a larger
// array size, and the messages below that list the keys by name must follow.
struct LinkKey {
    std::string_view name;
    std::string LinkSettings::*member;
};
constexpr std::array<LinkKey, 3> kLinkKeys{{
    {"rate", &LinkSettings::rate},
    {"moreGames", &LinkSettings::moreGames},
    {"privacy", &LinkSettings::privacy},
}};

// The platform opens nothing but web addresses: a typo such as "htps://" is
// caught here, at start-up, rather than by a silent refusal when tapped.
bool isWebAddress(std::string_view address) {
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
        if (address.size() > scheme.size() && address.substr(0, scheme.size()) == scheme) return true;
    }
    return false;
}

}  // namespace

std::optional<LinkSettings> loadLinkSettings(const std::filesystem::path& path, engine::Log& log) {
    const std::string file = path.string();
    auto fail = [&](std::string_view where, std::string_view problem) -> std::optional<LinkSettings> {
        if (where.empty()) {
            log.error(fmt::format("settings file {}: {}", file, problem));
        } else {
            log.error(fmt::format("settings file {}: {}: {}", file, where, problem));
        }
        return std::nullopt;
    };

    // Only a regular file is opened: a pipe would be read for ever.
    std::error_code ec;
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec))
        return fail("", "is not a regular file");
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("", "cannot be opened");
    std::ostringstream text;
    text << in.rdbuf();

    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::exception& e) {
        // Not only parse_error: a number too large for any type is out_of_range.
        return fail("", fmt::format("is not valid JSON ({})", e.what()));
    }
    if (!doc.is_object()) return fail("", "the top level must be an object holding \"links\"");
    const auto links = doc.find("links");
    if (links == doc.end()) {
        return fail("/links", "missing; it must hold \"rate\", \"moreGames\" and \"privacy\"");
    }
    if (!links->is_object())
        return fail("/links", fmt::format("must be an object, found {}", links->type_name()));

    for (const auto& [key, value] : links->items()) {
        bool known = false;
        for (const LinkKey& k : kLinkKeys) known = known || key == k.name;
        if (!known) {
            return fail(fmt::format("/links/{}", key),
                        "unknown key; the links are \"rate\", \"moreGames\" and \"privacy\"");
        }
    }

    LinkSettings settings;
    for (const LinkKey& k : kLinkKeys) {
        const std::string where = fmt::format("/links/{}", k.name);
        const auto entry = links->find(std::string(k.name));
        if (entry == links->end()) return fail(where, "missing");
        if (!entry->is_string())
            return fail(where, fmt::format("must be a string, found {}", entry->type_name()));
        const auto& address = entry->get_ref<const std::string&>();
        if (!isWebAddress(address)) {
            return fail(where, fmt::format("\"{}\" is not an http:// or https:// address", address));
        }
        settings.*k.member = address;
    }
    return settings;
}

}  // namespace convoy::platform
