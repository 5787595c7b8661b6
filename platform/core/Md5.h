#pragma once
// MD5 of a byte string, as 32 lowercase hex digits. Only for naming and comparing, never
// for anything that must resist a forger.
#include <string>
#include <string_view>

namespace tolvan {

std::string Md5Hex(std::string_view bytes);

}  // namespace tolvan
