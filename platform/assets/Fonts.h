#pragma once
// Where the TrueType faces are: the game draws with the DejaVu faces of the Debian font
// package unless $TOLVAN_FONTS or the assets' Fonts folder holds others.
#include <string>

namespace tolvan::Fonts {

// The file a font name stands for: a path, a file in $TOLVAN_FONTS, the assets' Fonts
// folder or the system's DejaVu folder ("DejaVuSans" and "DejaVuSans.ttf" alike); an empty
// name gives DejaVu Sans. Empty when none is found.
std::string FindFile(const std::string& font);

}  // namespace tolvan::Fonts
