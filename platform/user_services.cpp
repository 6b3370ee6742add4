/*
 * Keeps one process-wide pointer to the services in force and falls back to a silent object while
 * none is set, so Services() has something to return even before SetServices was called. The
 * scripted fake's methods below record what they are given and take replies from queues; a message
 * with no scripted answer left gets the same default as the silent object gives. The pointer is
 * not owned, so an installed object must be replaced or reset with nullptr before it is destroyed.
 * Access to it is not locked.
 */
#include "platform/user_services.h"

namespace platform {
namespace {

// Ok and OkCancel leave the switch and share the final return, which also covers a value outside
// the enum; YesNoCancel gives Yes, RetryCancel gives Retry.
Answer FirstButton(Buttons buttons)
{
    switch (buttons) {
    case Buttons::YesNo:
    case Buttons::YesNoCancel: return Answer::Yes;
    case Buttons::RetryCancel: return Answer::Retry;
    case Buttons::Ok:
    case Buttons::OkCancel: break;
    }
    return Answer::Ok;
}

// Used when nothing else is installed (tools, tests that ask no questions).
class SilentServices final : public UserServices {
public:
    Answer Message(const std::string&, Buttons buttons, Icon) override { return FirstButton(buttons); }
    std::optional<std::string> ChooseOpenFile(const FileChoice&) override { return std::nullopt; }
    std::optional<std::string> ChooseSaveFile(const FileChoice&) override { return std::nullopt; }
    std::optional<Color> ChooseColor(Color) override { return std::nullopt; }
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    bool SetClipboardText(const std::string&) override { return false; }
    std::optional<std::string> GetClipboardText() override { return std::nullopt; }
    bool OpenWithAssociatedProgram(const std::string&) override { return false; }
};

// The function-local static is built on the first call, so it can be used while other files'
// globals are still being initialised.
SilentServices& Silent()
{
    static SilentServices services;
    return services;
}

UserServices* g_services = nullptr;

// Consumes one scripted reply, or returns the fallback and leaves the queue alone. With answers
// holding only No, the first Message returns No and a second one with YesNo returns Yes.
template <class T>
T PopOr(std::deque<T>& queue, T fallback)
{
    if (queue.empty()) return fallback;
    // The value is moved out first because pop_front destroys the element that front() refers to.
    T v = std::move(queue.front());
    queue.pop_front();
    return v;
}

} // namespace

UserServices& Services() { return g_services ? *g_services : Silent(); }
void SetServices(UserServices* services) { g_services = services; }

Answer ScriptedServices::Message(const std::string& text, Buttons buttons, Icon)
{
    messages.push_back(text);
    return PopOr(answers, FirstButton(buttons));
}

std::optional<std::string> ScriptedServices::ChooseOpenFile(const FileChoice&)
{
    // T is spelled out because std::nullopt would otherwise be deduced as its own type and clash
    // with the queue's element type. A queued nullopt scripts a cancelled dialog and is used up
    // like any other reply.
    return PopOr<std::optional<std::string>>(openFiles, std::nullopt);
}

std::optional<std::string> ScriptedServices::ChooseSaveFile(const FileChoice&)
{
    return PopOr<std::optional<std::string>>(saveFiles, std::nullopt);
}

std::optional<Color> ScriptedServices::ChooseColor(Color)
{
    return PopOr<std::optional<Color>>(colors, std::nullopt);
}

bool ScriptedServices::SetClipboardText(const std::string& utf8)
{
    clipboard = utf8;
    hasClipboard = true;
    return true;
}

std::optional<std::string> ScriptedServices::GetClipboardText()
{
    // The flag tells a clipboard that was never set from one set to empty text: after
    // SetClipboardText("") the result is an empty string, not nullopt.
    if (!hasClipboard) return std::nullopt;
    return clipboard;
}

bool ScriptedServices::OpenWithAssociatedProgram(const std::string& path)
{
    opened.push_back(path);
    return openSucceeds;
}

} // namespace platform
