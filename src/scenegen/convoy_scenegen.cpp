// convoy-scenegen [--out DIR] [--check] : writes the shipped scene files from
// their descriptions in this folder, or with --check only compares them and
// names every file that is not what the descriptions make.
// Exit status: 0 written or up to date, 1 a file differs or cannot be written,
// 2 a bad command line.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "scenegen/scenes.hpp"

namespace {

using namespace convoy::scenegen;

std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// 1-based line of the first difference between two texts.
std::size_t firstDifferentLine(const std::string& a, const std::string& b) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] != b[i]) return line;
        if (a[i] == '\n') ++line;
    }
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Writes Convoy's scene files from their descriptions."};
    std::string out = CONVOY_SCENES_DIR;
    bool check = false;
    app.add_option("--out", out, "the scenes folder")->capture_default_str();
    app.add_flag("--check", check, "compare only: fail when a file is not what the descriptions make");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    // An empty word is a folder left out (an unset shell variable), not the working folder.
    if (out.empty()) {
        fmt::print(stderr, "convoy-scenegen: --out: give the scenes folder\n");
        return 2;
    }

    int failures = 0;
    for (const SceneOutput& scene : shippedScenes()) {
        const std::filesystem::path path = std::filesystem::path(out) / scene.file;
        const std::string made = writeJson(scene.document);
        const auto existing = readFile(path);
        if (existing && *existing == made) {
            fmt::print("{}: up to date\n", path.string());
            continue;
        }
        if (check) {
            ++failures;
            if (!existing) {
                fmt::print(stderr, "{}: missing; run convoy-scenegen to write it\n", path.string());
            } else {
                fmt::print(stderr, "{}: differs from its description from line {} on; run convoy-scenegen\n",
                           path.string(), firstDifferentLine(*existing, made));
            }
            continue;
        }
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << made;
        if (!file.flush()) {
            ++failures;
            fmt::print(stderr, "{}: cannot be written\n", path.string());
            continue;
        }
        fmt::print("{}: written\n", path.string());
    }
    return failures == 0 ? 0 : 1;
}
