#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Tools::GameServer {

// Lower-case hex of the SHA-256 of `text`: the only form in which the server keeps a token.
std::string Sha256Hex(std::string_view text);
// Cryptographic random bytes (OpenSSL RAND_bytes); throws std::runtime_error when none can be had.
void RandomBytes(unsigned char* out, size_t count);
// 24 lower-case hex digits.
std::string NewProfileId();
// `length` symbols from an alphabet of 32 without look-alikes (no 0/O, 1/I).
std::string NewTransferToken(size_t length = 10);
// "Player" and four random digits.
std::string NewDefaultUserName();

// UTF-16 code units of valid UTF-8; none when the text is not valid UTF-8.
std::optional<size_t> Utf16Length(std::string_view text);
// A user name as the player may set it: valid UTF-8, line feeds dropped, surrounding white
// space trimmed, no other control character, between the limits in UTF-16 code units.
std::optional<std::string> CleanUserName(std::string_view text, size_t minLength, size_t maxLength);
// Dotted numeric compare ("1.10" > "1.9"); a missing part counts as 0, digits stop at the
// first other character of a part.
int CompareVersions(std::string_view a, std::string_view b);

}  // namespace Tools::GameServer

namespace Tools::GameServer {

// A clan text as the player may set it: valid UTF-8 without control characters (with
// `lineFeeds`, line feeds are kept), with `trim` surrounding Unicode white space removed,
// then between the limits in UTF-16 code units; none otherwise.
std::optional<std::string> CleanClanText(std::string_view text, size_t minLength, size_t maxLength, bool trim,
                                         bool lineFeeds);

}  // namespace Tools::GameServer
