#pragma once

#include <optional>
#include <string>

namespace korvel::maker {

// What makes two e-mail addresses one account: the address in Unicode normal form C, case-folded
// (so "José@", its decomposed spelling and "JOSÉ@" are one account). None for an address that
// cannot name an account: one that is not UTF-8, holds a control character (a NUL, a line break,
// ...), a format character (a zero-width space, a soft hyphen, a direction mark or override) or a
// separator other than the plain space (a line or paragraph separator, a no-break or ideographic
// space), is longer than 254 bytes, or holds a compatibility character (full-width letters,
// ligatures), which mail systems read as another address's plain letters.
std::optional<std::string> emailIdentity(const std::string& email);

inline constexpr std::size_t maxEmailBytes = 254;

} // namespace korvel::maker
