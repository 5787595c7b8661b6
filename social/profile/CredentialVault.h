#pragma once
// The saved password's protected form: authenticated encryption under a key kept in a
// file that only the user may read (created 0600 on first use).
#include <filesystem>
#include <optional>
#include <string>

namespace Pellum {

namespace CredentialVault {
void SetKeyFile(const std::filesystem::path& file);
const std::filesystem::path& KeyFile();
bool IsProtected(const std::string& stored);
// Empty when the key cannot be made.
std::optional<std::string> Protect(const std::string& password);
// Empty when the value does not open with this key (tampered, or the key is gone).
std::optional<std::string> Unprotect(const std::string& stored);
}  // namespace CredentialVault

}  // namespace Pellum
