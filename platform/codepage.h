#pragma once
// Texts inside the program are UTF-8; every file the program reads or writes
// holds code page 932. These convert at that boundary and never fail on user
// data: a byte sequence that cannot be converted becomes U+FFFD (or "?" in
// CP932 output).
#include <string>
#include <string_view>

namespace platform {

std::string Utf8ToCp932(std::string_view utf8);
std::string Cp932ToUtf8(std::string_view cp932);
// UTF-16LE bytes (as in the archive's wide strings) to UTF-8; unpaired
// surrogates and an odd last byte become U+FFFD.
std::string Utf16LeToUtf8(std::string_view bytes);

} // namespace platform
