#pragma once
// The user services on Qt: message boxes captioned with the application
// title, file and colour choice, the wait cursor, the clipboard, and opening a
// file with the program the desktop associates with it.
#include <QString>
#include <QWidget>
#include <QPointer>

#include "platform/user_services.h"

// The application title, caption of every message box and the main window.
QString AppTitle();

// "Text (*.a)|*.a;*.b|All (*.*)|*.*||" -> "Text (*.a);;Text2 (*.a *.b);;All (*)"
QString ConvertFilter(const std::string& oldStyle);
// Appends ".ext" to a chosen save name that has no extension of its own.
std::string WithDefaultExtension(const std::string& path, const std::string& ext);

class QtUserServices final : public platform::UserServices {
public:
    void SetParentWidget(QWidget* w) { parent_ = w; }

    platform::Answer Message(const std::string& text, platform::Buttons buttons,
                             platform::Icon icon) override;
    std::optional<std::string> ChooseOpenFile(const platform::FileChoice& choice) override;
    std::optional<std::string> ChooseSaveFile(const platform::FileChoice& choice) override;
    std::optional<platform::Color> ChooseColor(platform::Color initial) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    bool SetClipboardText(const std::string& utf8) override;
    std::optional<std::string> GetClipboardText() override;
    bool OpenWithAssociatedProgram(const std::string& path) override;

private:
    QPointer<QWidget> parent_;
    int waitDepth_ = 0;
};
