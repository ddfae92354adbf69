#include "platform/catalogue.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "engine/log.hpp"
#include "platform/settings.hpp"

namespace convoy::platform {

namespace {

// Directory order is unspecified, so the paths are sorted to keep the language list stable. A
// missing folder gives an empty list.
std::vector<std::filesystem::path> poFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().extension() == ".po" && entry.is_regular_file(ec)) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// ids returns a reference, so the empty answer needs an object that outlives the call.
const std::vector<std::string> kNoIds;

}  // namespace

std::vector<std::string> catalogueLanguages(const std::filesystem::path& folder) {
    std::vector<std::string> codes{std::string(Catalogue::kSource)};
    for (const auto& file : poFiles(folder)) codes.push_back(file.stem().string());
    return codes;
}

Catalogue::Catalogue(const std::filesystem::path& folder, const Settings& settings, engine::Log& log)
    : settings_(settings) {
    languages_.push_back({std::string(kSource), "ENGLISH"});
    for (const auto& file : poFiles(folder)) {
        PoCatalogue po = readPoFile(file);
        for (std::size_t i = 0; i < po.errors.size(); ++i) {
            const bool last = po.stopped && i + 1 == po.errors.size();
            log.error(fmt::format("{} ({} shown in English)", po.errors[i],
                                  last ? "the texts after it are" : "this text is"));
        }
        const std::string code = file.stem().string();
        auto name = po.header.find("X-Language-Name");
        languages_.push_back({code, name != po.header.end() ? name->second : code});
        catalogues_.emplace(code, std::move(po));
    }
}

bool Catalogue::has(std::string_view code) const {
    return std::any_of(languages_.begin(), languages_.end(),
                       [&](const Language& l) { return l.code == code; });
}

std::string_view Catalogue::current() const {
    translate(std::string_view{});  // brings shown_ up to date
    for (const auto& [code, po] : catalogues_) {
        if (&po == shown_) return code;
    }
    return kSource;
}

// The result views either the caller's own id or text held in the catalogue, so it must not
// outlive whichever it came from.
std::string_view Catalogue::translate(std::string_view id) const {
    if (settings_.version() != seen_) {
        seen_ = settings_.version();
        auto it = catalogues_.find(settings_.language());
        // Null means no catalogue matches the chosen language, and ids are then shown as they are.
        // Map elements do not move, so the pointer stays good.
        shown_ = it == catalogues_.end() ? nullptr : &it->second;
    }
    if (!shown_ || id.empty()) return id;
    auto it = shown_->messages.find(id);
    return it == shown_->messages.end() ? id : std::string_view(it->second);
}

std::string_view Catalogue::translate(std::string_view code, std::string_view id) const {
    auto po = catalogues_.find(code);
    if (po == catalogues_.end()) return id;
    auto it = po->second.messages.find(id);
    return it == po->second.messages.end() ? id : std::string_view(it->second);
}

const std::vector<std::string>& Catalogue::ids(std::string_view code) const {
    auto po = catalogues_.find(code);
    return po == catalogues_.end() ? kNoIds : po->second.ids;
}

}  // namespace convoy::platform
