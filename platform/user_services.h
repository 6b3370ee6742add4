#pragma once
// What the lower layers need from the user: messages, file and colour choice,
// the wait cursor, the clipboard and opening a file with its program. The
// application implements it with Qt; tests install ScriptedServices.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/draw.h"

namespace platform {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class Icon { None, Information, Warning, Error, Question };
enum class Answer { Ok, Cancel, Yes, No, Retry };

struct FileChoice {
    std::string title;       // UTF-8
    std::string filter;      // old-style "DXF ファイル (*.dxf)|*.dxf|すべて (*.*)|*.*||"
    std::string defaultExt;  // "dxf"
    std::string initialPath; // file name or path proposed
};

class UserServices {
public:
    virtual ~UserServices() = default;
    virtual Answer Message(const std::string& text, Buttons buttons = Buttons::Ok,
                           Icon icon = Icon::Warning) = 0;
    virtual std::optional<std::string> ChooseOpenFile(const FileChoice& choice) = 0;
    virtual std::optional<std::string> ChooseSaveFile(const FileChoice& choice) = 0;
    virtual std::optional<Color> ChooseColor(Color initial) = 0;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    virtual bool SetClipboardText(const std::string& utf8) = 0;
    virtual std::optional<std::string> GetClipboardText() = 0;
    virtual bool OpenWithAssociatedProgram(const std::string& path) = 0;
};

// The services in force; by default a silent implementation that answers
// every question with its first button and chooses nothing.
UserServices& Services();
void SetServices(UserServices* services); // nullptr restores the default

// Shorthand for the common OK-only message.
inline Answer ShowMessage(const std::string& text, Icon icon = Icon::Warning)
{
    return Services().Message(text, Buttons::Ok, icon);
}

// Test fake: records every text, answers from scripts (first button when empty).
class ScriptedServices : public UserServices {
public:
    std::vector<std::string> messages;       // every message text, in order
    std::deque<Answer> answers;              // next answers to Message
    std::deque<std::optional<std::string>> openFiles, saveFiles;
    std::deque<std::optional<Color>> colors;
    std::string clipboard;
    bool hasClipboard = false;
    std::vector<std::string> opened;         // paths given to OpenWithAssociatedProgram
    bool openSucceeds = true;                // what OpenWithAssociatedProgram answers
    int waitDepth = 0;

    Answer Message(const std::string& text, Buttons buttons, Icon icon) override;
    std::optional<std::string> ChooseOpenFile(const FileChoice& choice) override;
    std::optional<std::string> ChooseSaveFile(const FileChoice& choice) override;
    std::optional<Color> ChooseColor(Color initial) override;
    void BeginWaitCursor() override { ++waitDepth; }
    void EndWaitCursor() override { --waitDepth; }
    bool SetClipboardText(const std::string& utf8) override;
    std::optional<std::string> GetClipboardText() override;
    bool OpenWithAssociatedProgram(const std::string& path) override;
};

// Installs a ScriptedServices for the lifetime of a test scope.
class ScopedScriptedServices : public ScriptedServices {
public:
    ScopedScriptedServices() { SetServices(this); }
    ~ScopedScriptedServices() override { SetServices(nullptr); }
};

} // namespace platform
