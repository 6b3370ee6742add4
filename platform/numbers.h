#pragma once
// Numbers in files and texts never depend on the user's locale.
#include <cstdarg>
#include <string>
#include <string_view>

namespace platform {

// printf("%.Nf", v): same bytes as the C runtime under the "C" locale.
std::string FormatFixed(double v, int decimals);
// Appends FormatFixed(v, decimals) to out without allocating a temporary (hot paths: DXF writer).
void AppendFixed(std::string& out, double v, int decimals);
// printf("%d") / printf("%ld").
std::string FormatInt(long v);

// printf-style formatting always in the "C" locale (%d %ld %s %lf %.3lf %x %c ...).
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* fmt, va_list ap);

// The old runtime's atof/atoi/atol: leading blanks, an optional sign, the longest
// valid prefix, 0 when nothing parses; no inf, nan or hexadecimal forms.
double Atof(std::string_view s);
int Atoi(std::string_view s);
long Atol(std::string_view s);

} // namespace platform
