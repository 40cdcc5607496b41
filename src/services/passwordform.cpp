#include "services/passwordform.h"

#include <sodium.h>

#include <algorithm>

namespace vexta {

namespace {

// The field has room for the hash and nothing else, and the record has no spare byte, so the
// salt is the program's own: it keeps tables made for other programs useless, and Argon2id's
// cost is what protects a password of at most six characters.
// clang-format off
constexpr std::array<uint8_t, crypto_pwhash_SALTBYTES> PASSWORD_SALT = {
    'v', 'E', 'X', 'T', 'A', ' ', 'P', 'a', 's', 's', 'W', 'o', 'r', 'd', ' ', '1'};
// clang-format on
constexpr size_t HASH_BYTES = crypto_pwhash_BYTES_MIN;

}  // namespace

bool passwordCharacter(uint8_t character)
{
    return character >= PASSWORD_FIRST_CHAR && character <= PASSWORD_LAST_CHAR;
}

uint8_t foldPasswordCharacter(uint8_t character)
{
    return character >= 'a' && character <= 'z' ? static_cast<uint8_t>(character - 'a' + 'A') : character;
}

std::optional<PasswordForm> encodePassword(std::span<const uint8_t> typed)
{
    PasswordForm form{};
    size_t length = static_cast<size_t>(std::find(typed.begin(), typed.end(), uint8_t{0}) - typed.begin());
    length = std::min<size_t>(length, PASSWORD_MAX);
    if (length == 0) return form;
    if (sodium_init() < 0) return std::nullopt;

    std::array<uint8_t, PASSWORD_MAX> folded{};
    for (size_t i = 0; i < length; ++i) folded.at(i) = foldPasswordCharacter(typed[i]);
    std::array<uint8_t, HASH_BYTES> hash{};
    int status = crypto_pwhash(hash.data(), hash.size(), reinterpret_cast<const char*>(folded.data()), length,
                               PASSWORD_SALT.data(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                               crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13);
    sodium_memzero(folded.data(), folded.size());
    if (status != 0) {
        sodium_memzero(hash.data(), hash.size());
        return std::nullopt;
    }
    // 1 to 255 per byte: no stored byte is zero, so the zero first byte still means no password.
    for (int i = 0; i < PASSWORD_MAX; ++i)
        form[static_cast<size_t>(i)] = static_cast<uint8_t>(1 + hash[static_cast<size_t>(i)] % 255);
    sodium_memzero(hash.data(), hash.size());
    return form;
}

bool sameForm(const PasswordForm& a, const PasswordForm& b) { return sodium_memcmp(a.data(), b.data(), a.size()) == 0; }

}  // namespace vexta
