// SHA-256 (FIPS 180-4) of a byte string, and the digest line that coder writes beside a
// download module and the host controller checks: "<64 lower-case hex digits>  <name>\n",
// the form of sha256sum, so that `sha256sum -c <module>.sha256` checks it too.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace sha256 {

using digest = std::array<std::uint8_t, 32>;

digest of(const std::string& bytes);
// The digest as 64 lower-case hex digits.
std::string hex(const digest& d);
// The digest line of `bytes` for the file name `name` (without a directory).
std::string line(const std::string& bytes, const std::string& name);

// One line of a digest file as sha256sum writes it: 64 hex digits (either case), a
// blank, a blank or '*', the file name, a line end (LF or CR LF; the last line may
// lack it). False for any other text, and for a file of more than one line.
bool parse_line(const std::string& text, std::string& hex_digits, std::string& name);

}  // namespace sha256
