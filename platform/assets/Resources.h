#pragma once
// Resources by name from the assets folder: text tables, JSON data, and the templates
// registered from code. Missing resources come back empty; nothing here throws.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tolvan::Resources {

// Finds the assets folder: $TOLVAN_ASSETS, else "assets" beside the executable (or one
// folder up), else the source tree's assets folder. A $TOLVAN_ASSETS that is no folder is
// said in an error line, then the search goes on.
void Initialise(const std::string& executablePath = "");
const std::filesystem::path& Root();
void SetRoot(std::filesystem::path root);  // tests point this at a fixture folder

// "Various" finds Various.txt (or Various.json / the bare name) under the root.
std::optional<std::string> LoadText(const std::string& name);
std::optional<nlohmann::json> LoadJson(const std::string& name);  // a parse error is logged
std::optional<std::vector<uint8_t>> LoadBytes(const std::string& name);
bool Exists(const std::string& name);
// The file a name resolves to, if any; names that would leave the root are refused.
std::optional<std::filesystem::path> Resolve(const std::string& name);

}  // namespace tolvan::Resources
