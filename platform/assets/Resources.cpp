/*
 * Maps resource names to files under one root folder and reads them as bytes, text or JSON. The
 * root is shared state, found by Initialise on first need or set directly by SetRoot. The loaders
 * go through Resolve, so its rules on names hold for all of them, and LoadJson builds on LoadText.
 */
#include "platform/assets/Resources.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/core/Log.h"

namespace tolvan::Resources {
namespace fs = std::filesystem;

namespace {
fs::path& RootPath() {
    static fs::path root;
    return root;
}

bool IsDir(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}
}  // namespace

void Initialise(const std::string& executablePath) {
    if (const char* env = std::getenv("TOLVAN_ASSETS"); env && *env) {
        if (IsDir(env)) {
            RootPath() = env;
            return;
        }
        // A mistyped path must not quietly run the game on other data.
        std::error_code ec;
        const bool exists = fs::exists(env, ec);
        Log::Errorf("TOLVAN_ASSETS is \"{}\", which {}; looking for the assets folder beside the game instead", env,
                    exists ? "is not a folder" : "does not exist");
    }
    if (!executablePath.empty()) {
        std::error_code ec;
        fs::path exe = fs::weakly_canonical(fs::path(executablePath), ec);
        // Tries the executable's own folder and up to two above it. For /opt/game/bin/run that is
        // /opt/game/bin, /opt/game and /opt.
        for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
            if (IsDir(dir / "assets")) {
                RootPath() = dir / "assets";
                return;
            }
            // The root folder is its own parent, so without the first test a search that reaches
            // it would never end.
            if (dir == dir.parent_path() || dir == exe.parent_path().parent_path().parent_path()) break;
        }
    }
    RootPath() = TOLVAN_SOURCE_ASSETS;
}

const fs::path& Root() {
    // An empty root means not yet set, so setting an empty path makes the next call search again.
    if (RootPath().empty()) Initialise();
    return RootPath();
}

void SetRoot(fs::path root) { RootPath() = std::move(root); }

std::optional<fs::path> Resolve(const std::string& name) {
    fs::path rel(name);
    if (name.empty() || rel.is_absolute()) return std::nullopt;
    // Whole path parts are compared, so "a/../b" is refused while "a..b" is an ordinary name.
    for (const auto& part : rel)
        if (part == "..") return std::nullopt;
    // The name as given is tried first and the order decides between twins: Various.txt hides
    // Various.json. Extensions are appended, never replaced, so "cars.v2" can find cars.v2.json.
    for (const char* ext : {"", ".txt", ".json", ".bytes"}) {
        fs::path candidate = Root() / (name + ext);
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

bool Exists(const std::string& name) { return Resolve(name).has_value(); }

std::optional<std::vector<uint8_t>> LoadBytes(const std::string& name) {
    auto path = Resolve(name);
    if (!path) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::optional<std::string> LoadText(const std::string& name) {
    auto path = Resolve(name);
    if (!path) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::optional<nlohmann::json> LoadJson(const std::string& name) {
    auto text = LoadText(name);
    if (!text) return std::nullopt;
    // The false turns exceptions off, so a syntax error comes back as a discarded value.
    auto json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_discarded()) {
        Log::Errorf("Resource \"{}\" is not valid JSON", name);
        return std::nullopt;
    }
    return json;
}

}  // namespace tolvan::Resources
