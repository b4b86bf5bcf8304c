#pragma once
#include <QString>

// User passwords are never stored in clear. A stored password is a self-describing text
//   pbkdf2-sha256$<iterations>$<salt, hex>$<derived key, hex>
// made with a random salt per password. Verification recomputes the key with the stored salt and
// iteration count and compares exactly (the password is case-sensitive). A stored text that is not in
// this form (an old clear-text password, an empty field, garbage) never verifies.
namespace PasswordHash {
inline constexpr int kDefaultIterations = 100000;
inline constexpr int kSaltBytes = 16;
inline constexpr int kKeyBytes = 32;
// Bounds accepted when reading a stored text, so a damaged row cannot stall the login.
inline constexpr int kMinIterations = 1000;
inline constexpr int kMaxIterations = 2000000;

// A new stored text for `password` (fresh random salt).
QString hash(const QString &password, int iterations = kDefaultIterations);
// True exactly when `stored` is a well-formed hash text made from `password`.
bool verify(const QString &password, const QString &stored);
// True when `stored` is in the hash format (whether or not any password matches it).
bool isHashed(const QString &stored);
} // namespace PasswordHash
