/*
 * Converts between page members and control text, and carries one exchange in either direction.
 * Text formats or parses a value and remembers its control, and MinMax then checks that value when
 * saving. Both report through Fail, which shows the message and turns the later calls of the
 * exchange into no-ops. A page has to call MinMax directly after the Text it belongs to, or the
 * focus goes to another edit.
 */
#include "app/data_exchange.h"

#include <climits>
#include <cmath>

#include "platform/numbers.h"
#include "platform/user_services.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Replaces the first occurrence only; a text without the key comes back unchanged.
std::string Replace(std::string text, const std::string& key, const std::string& value)
{
    const size_t at = text.find(key);
    if (at != std::string::npos) text.replace(at, key.size(), value);
    return text;
}

} // namespace

// Fifteen digits show 0.1 as 0.1, but a value that needs seventeen returns from an edit slightly
// changed.
std::string DdxFormatDouble(double v) { return platform::Format("%.15g", v); }

std::optional<double> DdxParseDouble(std::string_view text)
{
    const std::string_view s = Trim(text);
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    }
    // Digits before and after the point count together, so "5." and ".5" pass while "." and "-" do
    // not.
    if (digits == 0) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < s.size() && IsDigit(s[i])) ++i, ++expDigits;
        if (expDigits == 0) return std::nullopt;
    }
    // Whatever is left over makes the text no number, as the comma in "1,5" or the unit in "5 m".
    if (i != s.size()) return std::nullopt;
    const double v = platform::Atof(s);
    // An overflow would reach the model as infinity.
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<int> DdxParseInt(std::string_view text)
{
    const std::string_view s = Trim(text);
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = (s[i++] == '-');
    if (i == s.size()) return std::nullopt;
    long long v = 0;
    for (; i < s.size(); ++i) {
        if (!IsDigit(s[i])) return std::nullopt;
        v = v * 10 + (s[i] - '0');
        // The limit is one above INT_MAX so that 2147483648 survives until the sign is applied and
        // -2147483648 is accepted. Stopping here also keeps v from overflowing on a long run of
        // digits.
        if (v > static_cast<long long>(INT_MAX) + 1) return std::nullopt;
    }
    if (negative) v = -v;
    if (v < INT_MIN || v > INT_MAX) return std::nullopt;
    return static_cast<int>(v);
}

std::string DdxNumberRangeMessage(double lo, double hi)
{
    return Replace(Replace(kDdxNumberRangeMessage, "%1", DdxFormatDouble(lo)), "%2", DdxFormatDouble(hi));
}

std::string DdxIntegerRangeMessage(int lo, int hi)
{
    return Replace(Replace(kDdxIntegerRangeMessage, "%1", platform::FormatInt(lo)), "%2",
                   platform::FormatInt(hi));
}

void CDataExchange::Fail(const std::string& message)
{
    // The first failure wins: a second one neither shows a message nor moves the focus.
    if (failed_) return;
    failed_ = true;
    failedId_ = lastEdit_;
    platform::ShowMessage(message, platform::Icon::Warning);
    // The id is 0 when a page's own check fails before any edit was exchanged.
    if (failedId_ != 0 && controls_.Has(failedId_)) controls_.FocusAndSelect(failedId_);
}

void CDataExchange::Text(int id, double& value)
{
    if (!Active()) return;
    lastEdit_ = id;
    if (!m_bSaveAndValidate) {
        controls_.SetText(id, DdxFormatDouble(value));
        return;
    }
    const auto v = DdxParseDouble(controls_.GetText(id));
    if (!v) return Fail(kDdxNumberMessage);
    // The member takes the value before MinMax judges it, so an out-of-range entry stays there
    // after the failure; text that does not parse leaves it untouched.
    value = *v;
}

void CDataExchange::Text(int id, int& value)
{
    if (!Active()) return;
    lastEdit_ = id;
    if (!m_bSaveAndValidate) {
        controls_.SetText(id, platform::FormatInt(value));
        return;
    }
    const auto v = DdxParseInt(controls_.GetText(id));
    if (!v) return Fail(kDdxIntegerMessage);
    value = *v;
}

void CDataExchange::Text(int id, std::string& value)
{
    if (!Active()) return;
    lastEdit_ = id;
    if (m_bSaveAndValidate) value = controls_.GetText(id);
    else controls_.SetText(id, value);
}

void CDataExchange::MinMax(double& value, double lo, double hi)
{
    if (!Active() || !m_bSaveAndValidate) return;
    // Written as a negated test so that a NaN fails too; both bounds are allowed values.
    if (!(value >= lo && value <= hi)) Fail(DdxNumberRangeMessage(lo, hi));
}

void CDataExchange::MinMax(int& value, int lo, int hi)
{
    if (!Active() || !m_bSaveAndValidate) return;
    if (value < lo || value > hi) Fail(DdxIntegerRangeMessage(lo, hi));
}

// Like Check and Radio, this leaves lastEdit_ alone, so a Fail after it still focuses the last
// edit.
void CDataExchange::Index(int id, int& value)
{
    if (!Active()) return;
    if (m_bSaveAndValidate) value = controls_.GetIndex(id);
    else controls_.SetIndex(id, value);
}

void CDataExchange::Check(int id, int& value)
{
    if (!Active()) return;
    if (m_bSaveAndValidate) value = controls_.GetCheck(id);
    else controls_.SetCheck(id, value);
}

void CDataExchange::Radio(int firstId, int& value)
{
    if (!Active()) return;
    if (m_bSaveAndValidate) value = controls_.GetRadio(firstId);
    else controls_.SetRadio(firstId, value);
}
