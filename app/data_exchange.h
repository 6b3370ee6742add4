#pragma once
// Moving a page's members to and from its controls, with the range and
// number checks of the dialog framework the pages were written for. Plain
// code: the controls are reached through ControlAccess, which the widget
// layer implements and tests fake.
#include <optional>
#include <string>
#include <string_view>

// The framework's messages, word for word.
inline constexpr const char* kDdxNumberMessage = "数字を入力してください。";
inline constexpr const char* kDdxIntegerMessage = "整数を入力してください。";
inline constexpr const char* kDdxNumberRangeMessage = "%1 から %2 までの数字を入力してください。";
inline constexpr const char* kDdxIntegerRangeMessage = "%1 から %2 までの整数を入力してください。";

// A double as an edit shows it: "%.15g", independent of the locale.
std::string DdxFormatDouble(double v);
// Text typed into an edit as a double: blanks or tabs around one decimal
// number with optional sign, fraction and exponent; nothing else may follow.
// No inf, nan or hexadecimal forms; a value beyond the double range is no number.
std::optional<double> DdxParseDouble(std::string_view text);
// Text as an int: blanks or tabs around an optionally signed run of decimal
// digits that fits an int.
std::optional<int> DdxParseInt(std::string_view text);
// The range messages with their bounds filled in (doubles as "%.15g").
std::string DdxNumberRangeMessage(double lo, double hi);
std::string DdxIntegerRangeMessage(int lo, int hi);

// The controls of one page, by control id.
class ControlAccess {
public:
    virtual ~ControlAccess() = default;
    virtual bool Has(int id) const = 0;
    virtual std::string GetText(int id) const = 0;   // UTF-8
    virtual void SetText(int id, const std::string& text) = 0;
    virtual int GetIndex(int id) const = 0;          // list or combo selection, -1 for none
    virtual void SetIndex(int id, int index) = 0;    // -1 clears the selection
    virtual int GetCheck(int id) const = 0;          // 0, 1 (or 2 for a tristate box)
    virtual void SetCheck(int id, int state) = 0;
    // The checked button of the radio group whose first button is id (0-based), -1 for none.
    virtual int GetRadio(int firstId) const = 0;
    virtual void SetRadio(int firstId, int index) = 0;
    // After a failed check: focus the control and select all its text.
    virtual void FocusAndSelect(int id) = 0;
};

// One exchange, in one direction. Saving stops at the first failure: the
// message is shown (platform::ShowMessage), the offending control is focused
// with its text selected, and every later call of the same exchange does nothing.
class CDataExchange {
public:
    CDataExchange(ControlAccess& controls, bool bSaveAndValidate)
        : controls_(controls), m_bSaveAndValidate(bSaveAndValidate) {}

    ControlAccess& Controls() { return controls_; }
    bool Failed() const { return failed_; }
    int FailedControl() const { return failedId_; } // 0 when none

    // Edits.
    void Text(int id, double& value);
    void Text(int id, int& value);
    void Text(int id, std::string& value);
    // Range checks on the value just exchanged through Text (the last edit).
    void MinMax(double& value, double lo, double hi);
    void MinMax(int& value, int lo, int hi);
    // List index of a combo box or list box, check box state, radio group.
    void Index(int id, int& value);
    void Check(int id, int& value);
    void Radio(int firstId, int& value);

    // A page's own check failed: message, focus on the last edit, stop.
    void Fail(const std::string& message);

private:
    bool Active() const { return !failed_; }

    ControlAccess& controls_;
    int lastEdit_ = 0;
    bool failed_ = false;
    int failedId_ = 0;

public:
    const bool m_bSaveAndValidate;
};
