#pragma once
// The tip of the day: hints read one at a time from "VTTips.txt" beside the
// program, the place in the file kept in the profile store between runs.
// Plain classes; the dialog (CTipDlg) only shows them.
#include <cstdio>
#include <string>

#include "platform/profile.h"

inline constexpr const char* kTipsFileName = "VTTips.txt";
inline constexpr const char* kSectionTip = "Tip";
inline constexpr const char* kTipTitle = "便利な使い方...";
inline constexpr const char* kTipFileMissing = "ﾋﾝﾄのﾌｧｲﾙは指定されたﾃﾞｨﾚｸﾄﾘに存在しません。";
inline constexpr const char* kTipReadFailed = "ﾋﾝﾄのﾌｧｲﾙ読み込み時の障害です";

// Reads hints from a hints file: one per line (CP932), lines starting with a
// blank, a tab or ";" and empty lines skipped, CR LF read as LF, a line
// longer than 999 bytes given in pieces (never splitting a double-byte
// character), wrapping to the start at the end of the file.
class CTipReader {
public:
    static constexpr size_t kMaxPiece = 999;

    CTipReader() = default;
    ~CTipReader();
    CTipReader(const CTipReader&) = delete;
    CTipReader& operator=(const CTipReader&) = delete;

    bool Open(const std::string& path);
    bool IsOpen() const { return file_ != nullptr; }
    void Close();
    bool Seek(long pos);
    long Tell() const;

    // The next hint with its line end, as CP932 bytes; empty when the file
    // holds no hint at all (the search ends after one pass from the start).
    // A failed return to the start shows the read-failure message.
    std::string Next();

private:
    // One line or piece of a line; false at the end of the file.
    bool ReadPiece(std::string& piece);

    std::FILE* file_ = nullptr;
};

// The text the hints file's time is kept as (its modification time in the
// C library's ctime form, trailing white space removed); empty when unknown.
std::string TipFileStamp(const std::string& path);

// What the tips dialog shows and stores. Constructing it opens the file and
// reads the hint to show; destroying it stores the place in the file, whether
// the dialog ran or not.
class CTipOfTheDay {
public:
    CTipOfTheDay(platform::ProfileStore& store, const std::string& path);
    ~CTipOfTheDay();
    CTipOfTheDay(const CTipOfTheDay&) = delete;
    CTipOfTheDay& operator=(const CTipOfTheDay&) = delete;

    // The hints file beside the program.
    static std::string DefaultPath();

    bool HasFile() const { return reader_.IsOpen(); }
    // "次を表示(&N)": the next hint.
    void OnNextTip();
    // "閉じる(&C)": keeps the check box; Cancel stores nothing.
    void OnOK(bool startup);

    bool m_bStartup = true;  // show the tips at start-up
    std::string m_strTip;    // UTF-8: the hint, or the missing-file text

private:
    void ReadTip();

    platform::ProfileStore& store_;
    CTipReader reader_;
};
