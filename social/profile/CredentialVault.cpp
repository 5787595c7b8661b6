/*
 * Turns a password into text fit for the settings store and back. Protect seals it with
 * libsodium's secretbox under a random nonce and writes prefix, then base64 of nonce, tag and
 * ciphertext; Unprotect takes the same steps in reverse. Both read the key from the key file on
 * each call and wipe their copy after use. The file's path is shared state, so SetKeyFile has to
 * come before the first call that should use another file.
 */
#include "social/profile/CredentialVault.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"

namespace Pellum::CredentialVault {

namespace {
// Marks a protected value; IsProtected tests for it at the very start, and Unprotect strips it
// before decoding.
const std::string kPrefix = "sb1:";

std::filesystem::path& File() {
    static std::filesystem::path file;
    return file;
}

// With create false a missing file is a failure, so reading an old value never makes a new key
// that could not open it.
bool LoadKey(std::string& key, bool create) {
    if (sodium_init() < 0) return false;
    const auto& file = KeyFile();
    int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0 && create) {
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        // O_EXCL lets one creator win; whoever loses gets a negative fd here and goes on to read
        // the winner's file below.
        fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd >= 0) {
            unsigned char k[crypto_secretbox_KEYBYTES];
            crypto_secretbox_keygen(k);
            bool ok = ::write(fd, k, sizeof k) == static_cast<ssize_t>(sizeof k);
            ::close(fd);
            sodium_memzero(k, sizeof k);
            if (!ok) return false;
        }
        fd = ::open(file.c_str(), O_RDONLY);
    }
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && (st.st_mode & 077)) ::fchmod(fd, 0600);  // the key is the user's alone
    key.resize(crypto_secretbox_KEYBYTES);
    bool ok = ::read(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
    ::close(fd);
    return ok;
}
}  // namespace

void SetKeyFile(const std::filesystem::path& file) { File() = file; }

const std::filesystem::path& KeyFile() {
    if (File().empty()) File() = tolvan::Settings::DataFolder() / "credentials.key";
    return File();
}

bool IsProtected(const std::string& stored) { return stored.rfind(kPrefix, 0) == 0; }

std::optional<std::string> Protect(const std::string& password) {
    std::string key;
    if (!LoadKey(key, true)) {
        tolvan::Log::Error("Profile: the credentials key could not be made");
        return std::nullopt;
    }
    // Layout is nonce (24 bytes), tag (16), ciphertext: an 8-character password takes 48 bytes, 64
    // characters in base64 and 68 with the prefix.
    std::string box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + password.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(password.data()),
                          password.size(), nonce, reinterpret_cast<const unsigned char*>(key.data()));
    sodium_memzero(key.data(), key.size());
    std::string text(sodium_base64_encoded_len(box.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(box.data()), box.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    // The encoded length counts the terminating zero, which must not end up in the stored string.
    text.resize(std::strlen(text.c_str()));
    return kPrefix + text;
}

std::optional<std::string> Unprotect(const std::string& stored) {
    if (!IsProtected(stored)) return std::nullopt;
    std::string key;
    if (!LoadKey(key, false)) return std::nullopt;
    std::string text = stored.substr(kPrefix.size());
    std::string box(text.size(), '\0');
    size_t len = 0;
    // Fewer than 40 decoded bytes cannot hold nonce and tag, and the unsigned subtraction below
    // would wrap around.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(box.data()), box.size(), text.data(), text.size(), nullptr, &len,
                          nullptr, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        len < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return std::nullopt;
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.data());
    std::string plain(len - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    bool ok = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                         len - crypto_secretbox_NONCEBYTES, nonce,
                                         reinterpret_cast<const unsigned char*>(key.data())) == 0;
    sodium_memzero(key.data(), key.size());
    if (!ok) return std::nullopt;
    return plain;
}

}  // namespace Pellum::CredentialVault
