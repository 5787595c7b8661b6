#pragma once
// UTF-8 helpers shared by the text widgets: input fields edit code points, and the
// glyph model advances one cell per code point.
#include <string>
#include <string_view>

namespace tolvan::utf8 {

// Decodes the code point at byte offset i and moves i past it; bad bytes read as U+FFFD.
char32_t Next(std::string_view s, size_t& i);
void Append(std::string& out, char32_t cp);
std::u32string Decode(std::string_view s);
std::string Encode(std::u32string_view s);
size_t Length(std::string_view s);  // in code points

}  // namespace tolvan::utf8
