#ifndef VEXTA_SERVICES_PASSWORDFORM_H
#define VEXTA_SERVICES_PASSWORDFORM_H

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace vexta {

inline constexpr int PASSWORD_MAX = 6;
inline constexpr uint8_t PASSWORD_FIRST_CHAR = 0x21;
inline constexpr uint8_t PASSWORD_LAST_CHAR = 0x7A;

// The password field of the PasswordRecord: six non-zero bytes and a zero, or a zero first
// byte for no password.
using PasswordForm = std::array<uint8_t, 7>;

// Whether a typed character may be part of a password.
bool passwordCharacter(uint8_t character);
// a-z as A-Z: the password does not depend on case.
uint8_t foldPasswordCharacter(uint8_t character);

// The stored form of a typed password (the characters before the first zero, at most
// PASSWORD_MAX of them): a slow one-way hash of the case-folded text, so that the executable
// file never holds the password itself. An empty text gives the all-zero form. Nothing when
// the hash cannot be computed (no memory for it): the caller must treat that as no match.
std::optional<PasswordForm> encodePassword(std::span<const uint8_t> typed);

// Equal forms, compared in constant time.
bool sameForm(const PasswordForm& a, const PasswordForm& b);

}  // namespace vexta

#endif
