/*
 * Hashes the bytes with one OpenSSL call and spells the 16-byte result as hex, throwing when the
 * call fails.
 */
#include "platform/core/Md5.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace tolvan {

std::string Md5Hex(std::string_view bytes) {
    unsigned char sum[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), sum, &length, EVP_md5(), nullptr) != 1 || length != 16)
        throw std::runtime_error("MD5 is not available from the crypto library");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out(32, '0');
    for (unsigned int i = 0; i < 16; ++i) {
        // High nibble first: a byte of 0x3f becomes '3' then 'f'.
        out[2 * i] = kHex[sum[i] >> 4];
        out[2 * i + 1] = kHex[sum[i] & 15];
    }
    return out;
}

}  // namespace tolvan
