#pragma once
// The About box (version, read-me, the three web pages; opened and closed with
// the window animation) and the tips dialog around CTipOfTheDay.
#include <QDialog>
#include <functional>
#include <string>

#include "platform/profile.h"

class AnimSink;
class CTipOfTheDay;
class QCheckBox;
class QLabel;

inline constexpr const char* kVantrelVersion = "1.0";
inline constexpr const char* kReadmeFileName = "readme.txt";
inline constexpr const char* kSectionAbout = "About";

// The three web pages of the About box, kept in the profile store (section
// "About": "OnlineHelp", "Forum", "AuthorPage"); only http and https
// addresses are taken, anything else gives the default.
struct AboutAddresses {
    std::string onlineHelp;
    std::string forum;
    std::string authorPage;
};
AboutAddresses LoadAboutAddresses(const platform::ProfileStore& store);

// "readme.txt" beside the program; empty when the program's folder is unknown.
std::string ReadmePath();

class CAboutDlg : public QDialog {
public:
    using UrlOpener = std::function<bool(const std::string&)>;

    explicit CAboutDlg(QWidget* parent = nullptr);
    ~CAboutDlg() override;

    // "Vantrel Version " and the program's version.
    QString m_strVersion;

    // Tests: where web addresses go (default: the desktop's browser) and
    // where the animation draws (default: the screen overlay).
    void SetUrlOpener(UrlOpener open) { openUrl_ = std::move(open); }
    void SetAnimationSink(AnimSink* sink) { sink_ = sink; }
    const AboutAddresses& Addresses() const { return addresses_; }

    void OnOnlineHelp();
    void OnForum();
    void OnAuthorPage();

    void setVisible(bool visible) override;
    void done(int r) override;

private:
    void Open(const std::string& url);

    AboutAddresses addresses_;
    UrlOpener openUrl_;
    AnimSink* sink_ = nullptr;
    bool opened_ = false;
};

// "ﾜﾝﾎﾟｲﾝﾄ": shows the tips of a CTipOfTheDay, which the caller owns and
// destroys afterwards (that stores the place in the file).
class CTipDlg : public QDialog {
public:
    explicit CTipDlg(CTipOfTheDay& tips, QWidget* parent = nullptr);
    ~CTipDlg() override;

    void OnNextTip();
    void accept() override; // "閉じる(&C)": stores the check box

    QLabel* TipLabel() const { return tip_; }
    QCheckBox* StartupCheck() const { return startup_; }

private:
    CTipOfTheDay& tips_;
    QLabel* tip_ = nullptr;
    QCheckBox* startup_ = nullptr;
};
