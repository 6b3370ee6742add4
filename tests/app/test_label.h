#pragma once
#include <cctype>
#include <string>

// A test-name label: letters, digits and ./-_ only (a ';' would split CTest's list).
inline std::string Label(const std::string& s)
{
    std::string out;
    for (unsigned char c : s) {
        const bool keep = (c < 0x80 && std::isalnum(c)) || c == '.' || c == '/' || c == '-';
        if (keep) out += char(c);
        else if (out.empty() || out.back() != '_') out += '_';
    }
    return out.empty() ? "empty" : out;
}
