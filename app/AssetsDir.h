// Where the game's assets folder is: the --assets override, else ../share/treadline beside the
// executable (an installed game), else the source tree the program was built from, else
// ../assets or assets beside the executable (a copied build).
#pragma once
#include <filesystem>
#include <string>

namespace tl {

// Empty when no candidate exists; *tried then lists the places looked at.
std::filesystem::path FindAssetsDir(const std::string& overrideDir, std::string* tried = nullptr);

}  // namespace tl
