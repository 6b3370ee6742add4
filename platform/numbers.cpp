/*
 * Converts numbers to text and back with the same result whatever locale the user has set.
 * Fixed-point and integer output goes through std::to_chars, which ignores locales, while
 * printf-style formatting and strtod run under a shared "C" locale object. The parsers cut out the
 * valid prefix themselves and ignore what follows it.
 */
#include "platform/numbers.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace platform {
namespace {

locale_t CLocale()
{
    // Created once on first use and never freed, as scopes and Atof calls on different threads
    // share it.
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// Switches this thread to the "C" locale for the lifetime of the object.
class CLocaleScope {
public:
    // If the "C" locale could not be created, old_ stays null, the thread keeps its locale and the
    // destructor has nothing to restore.
    CLocaleScope() : old_(CLocale() ? uselocale(CLocale()) : static_cast<locale_t>(nullptr)) {}
    ~CLocaleScope()
    {
        if (old_) uselocale(old_);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t old_;
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Leading blanks, then the sign; returns the position after them.
size_t SkipBlanksAndSign(std::string_view s, bool& negative)
{
    size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    return i;
}

// Integer prefix clamped to [lo, hi].
long long ParseInteger(std::string_view s, long long lo, long long hi)
{
    bool negative;
    size_t i = SkipBlanksAndSign(s, negative);
    // Accumulate as a negative number so that the most negative value fits.
    long long v = 0;
    bool overflow = false;
    for (; i < s.size() && IsDigit(s[i]); ++i) {
        const int d = s[i] - '0';
        if (!overflow) {
            // Tests whether v * 10 - d would pass LLONG_MIN before computing it. Division
            // truncates toward zero, so the limit is exact: with v = -922337203685477580 a digit 8
            // still fits and a 9 overflows.
            if (v < (LLONG_MIN + d) / 10) overflow = true;
            else v = v * 10 - d;
        }
    }
    if (overflow) return negative ? lo : hi;
    if (negative) return v < lo ? lo : v;
    // Also protects the negation below: with hi = LLONG_MAX, a v of LLONG_MIN leaves here, as -v
    // would not fit.
    if (v < -hi) return hi;
    return -v;
}

} // namespace

void AppendFixed(std::string& out, double v, int decimals)
{
    if (decimals < 0) decimals = 0;
    if (std::isnan(v)) {
        out += std::signbit(v) ? "-nan" : "nan";
        return;
    }
    if (std::isinf(v)) {
        out += v < 0 ? "-inf" : "inf";
        return;
    }
    // The largest double has 309 integer digits.
    char stackBuf[400];
    // 309 digits, a sign and a point make 311, so 320 leaves some room. Up to 80 decimals use the
    // stack buffer.
    const size_t need = 320 + static_cast<size_t>(decimals);
    if (need <= sizeof stackBuf) {
        const auto r = std::to_chars(stackBuf, stackBuf + sizeof stackBuf, v,
                                     std::chars_format::fixed, decimals);
        // to_chars writes no terminator; r.ptr marks the end of the text.
        out.append(stackBuf, r.ptr);
        return;
    }
    std::string buf(need, '\0');
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v,
                                 std::chars_format::fixed, decimals);
    out.append(buf.data(), r.ptr);
}

std::string FormatFixed(double v, int decimals)
{
    std::string s;
    AppendFixed(s, v, decimals);
    return s;
}

std::string FormatInt(long v)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string FormatV(const char* fmt, va_list ap)
{
    CLocaleScope scope;
    char buf[256];
    va_list copy;
    // The first pass uses up its argument list, so it gets a copy and ap stays fresh for a second
    // pass.
    va_copy(copy, ap);
    const int n = std::vsnprintf(buf, sizeof buf, fmt, copy);
    va_end(copy);
    if (n < 0) return {};
    // n leaves out the terminator: 255 characters still fit into buf, 256 need the second pass.
    if (static_cast<size_t>(n) < sizeof buf) return std::string(buf, static_cast<size_t>(n));
    std::string s(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(s.data(), s.size(), fmt, ap);
    s.resize(static_cast<size_t>(n));
    return s;
}

std::string Format(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::string s = FormatV(fmt, ap);
    va_end(ap);
    return s;
}

double Atof(std::string_view s)
{
    bool negative;
    const size_t start = SkipBlanksAndSign(s, negative);
    size_t i = start;
    size_t digits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    }
    // Covers empty input, a lone sign and a lone point.
    if (digits == 0) return 0.0;
    size_t end = i;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // The exponent counts only if a digit follows: "2e+" parses as 2 and "2e+3" as 2000.
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && IsDigit(s[j])) {
            while (j < s.size() && IsDigit(s[j])) ++j;
            end = j;
        }
    }
    // Only decimal digits, a point and an exponent reach strtod, so no
    // hexadecimal, inf or nan form can be taken.
    std::string number(s.substr(start, end - start));
    const double v = strtod_l(number.c_str(), nullptr, CLocale());
    // The sign was skipped before the copy, so it is applied here; "-0" gives negative zero.
    return negative ? -v : v;
}

int Atoi(std::string_view s)
{
    return static_cast<int>(ParseInteger(s, INT_MIN, INT_MAX));
}

long Atol(std::string_view s)
{
    return static_cast<long>(ParseInteger(s, LONG_MIN, LONG_MAX));
}

} // namespace platform
