// The tracing-paper modes against a fake window system: the state table of
// the two modes, the pick's rules and putting the other window back.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "app/tracing.h"
#include "app/vantrel_app.h"
#include "model/app_context.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/user_services.h"
#include "qt_env.h"
#include "app_shell.h"
#include "test_label.h"

using namespace tracing;

namespace {

// Runs the tracing modes against a fake window system that keeps windows and their opacity in a
// map, then checks the flags, the target and what is left in that map. A table of command scripts
// covers the mode combinations, smaller tests cover redraws, weight previews and the pick by
// itself, and the last group sends the commands through the frame and the application. A queue of
// drops plays the user's mouse, so a test fills it before the reverse command that is to take a
// window. Messages are collected by the scripted services and compared with the expected text.
constexpr WindowId kOwnMain = 7, kOwnToolbar = 8, kOwnDialog = 9;
constexpr WindowId kOther = 100, kOther2 = 200, kGone = 300;

// The modes are handed a plain pointer to this object. The tests that build their own modes
// declare the fake first, so it is destroyed after them.
class FakeWindowSystem : public WindowSystem {
public:
    bool available = true;
    std::optional<int> ownAlpha; // null: the main window is opaque
    // Windows that exist, with their opacity property (null: none).
    std::map<WindowId, std::optional<std::uint32_t>> windows = {
        {kOwnMain, std::nullopt}, {kOwnToolbar, std::nullopt}, {kOwnDialog, std::nullopt},
        {kOther, std::nullopt},   {kOther2, 0x40000000u}};
    // Each pick drops on these in turn until one is taken; empty: the user cancels.
    std::deque<WindowId> drops;
    // Drops the pick turned down, in the order they were tried. An accepted drop ends the pick and
    // is not listed here.
    std::vector<WindowId> refused;
    int picks = 0;
    int redraws = 0;

    bool TranslucencyAvailable() override { return available; }
    void SetOwnAlpha(int alpha) override { ownAlpha = alpha; }
    void ClearOwnAlpha() override { ownAlpha.reset(); }
    Opacity ReadOpacity(WindowId w) override
    {
        // A window missing from the map returns this default value, so the type's own defaults
        // have to mean "does not exist".
        Opacity o;
        auto it = windows.find(w);
        if (it == windows.end()) return o;
        o.exists = true;
        // Kept apart from the value: a window without the property and one with an opacity of 0
        // both read 0 below, and only this flag tells them apart.
        o.set = it->second.has_value();
        o.value = it->second.value_or(0);
        return o;
    }
    bool WriteOpacity(WindowId w, std::uint32_t value) override
    {
        // Looked up with find, because operator[] would create the window and a write to one that
        // is gone would appear to succeed.
        auto it = windows.find(w);
        if (it == windows.end()) return false;
        it->second = value;
        return true;
    }
    bool DeleteOpacity(WindowId w) override
    {
        auto it = windows.find(w);
        if (it == windows.end()) return false;
        // Clears the property but keeps the window, so it reads "none" afterwards and not "gone".
        it->second.reset();
        return true;
    }
    bool IsOwnWindow(WindowId w) override { return w == kOwnMain || w == kOwnToolbar || w == kOwnDialog; }
    WindowId PickTarget(const std::function<bool(WindowId)>& tryTarget) override
    {
        ++picks;
        // The real pick logic decides here. The fake merely feeds it mouse events and passes on
        // the caller's test for a target.
        CTraceTargetPick pick(this, tryTarget);
        while (!drops.empty()) {
            const WindowId w = drops.front();
            drops.pop_front();
            // Pressed again for every drop, since the pick ignores pointer moves made before a
            // press.
            pick.OnLButtonDown();
            pick.OnMouseMove(w, "title");
            if (pick.OnLButtonUp()) return pick.m_hTarget;
            // A refused drop does not end the pick: the loop goes on with the next one, as a user
            // would who tries another window.
            refused.push_back(w);
        }
        // Reached when the queue was empty or held nothing acceptable; this counts as cancelling.
        return kNoWindow;
    }
    void RedrawViews() override { ++redraws; }
};

// Makes the three outcomes comparable as text: "gone" for a missing window, "none" for one without
// the property, else the value in hex without prefix or padding, so 0x40000000 reads "40000000"
// and 0 reads "0".
std::string Opacity(const FakeWindowSystem& ws, WindowId w)
{
    auto it = ws.windows.find(w);
    if (it == ws.windows.end()) return "gone";
    if (!it->second) return "none";
    std::ostringstream os;
    os << std::hex << *it->second;
    return os.str();
}

} // namespace

TEST(Opacity, AlphaByteSpreadsOverTheWholeProperty)
{
    EXPECT_EQ(OpacityFromAlpha(0), 0u);
    EXPECT_EQ(OpacityFromAlpha(127), 0x7f7f7f7fu);
    EXPECT_EQ(OpacityFromAlpha(255), 0xffffffffu);
    // 300 is 0x12c; its low byte 0x2c is repeated in all four bytes.
    EXPECT_EQ(OpacityFromAlpha(300), 0x2c2c2c2cu); // the low byte of the weight
    EXPECT_DOUBLE_EQ(WidgetOpacityFromAlpha(0), 0.0);
    EXPECT_DOUBLE_EQ(WidgetOpacityFromAlpha(255), 1.0);
}

// A script of commands and what they leave behind.
//   O: own mode command, R: reverse mode command, X: exit, G<n>: window n goes away
struct StateCase {
    const char* name;
    bool available;
    std::vector<WindowId> drops;
    std::vector<std::string> steps;
    // Expected flags after the last step; their OR is also the expected result of IsTraceModeOn.
    bool own, reverse;
    // 0 when no window is held as the target.
    WindowId target;
    std::string ownAlpha;          // "" for opaque
    std::string otherOpacity;      // kOther's property afterwards
    std::string other2Opacity;     // kOther2's property afterwards
    // How often the text about missing translucency was shown; no other message is accepted.
    int messages;
    std::vector<WindowId> refused; // drops the pick would not take
};
// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

class TraceStates : public ::testing::TestWithParam<StateCase> {};
TEST_P(TraceStates, FollowTheTable)
{
    const StateCase& c = GetParam();
    platform::ScopedScriptedServices services;
    FakeWindowSystem ws;
    ws.available = c.available;
    ws.drops.assign(c.drops.begin(), c.drops.end());
    CTraceModes modes;
    // Must come before the first step, because without a window system the own mode refuses and
    // the reverse mode stays off.
    modes.SetTraceWindowSystem(&ws);
    for (const std::string& s : c.steps) {
        // Both commands use weight 127, which is 0x7f, so a window that was taken reads 7f7f7f7f
        // in the table.
        if (s == "O") modes.OnTraceMode(127);
        else if (s == "R") modes.OnReverseTraceMode(127);
        else if (s == "X") modes.ResetReverseTrace();
        else if (s[0] == 'G') ws.windows.erase(WindowId(std::stoul(s.substr(1))));
    }
    EXPECT_EQ(modes.m_bTraceMode, c.own);
    EXPECT_EQ(modes.m_bReverseTraceMode, c.reverse);
    EXPECT_EQ(modes.m_hTraceTarget, c.target);
    EXPECT_EQ(modes.IsTraceModeOn(), c.own || c.reverse);
    // An empty string stands for opaque, which keeps it distinct from an alpha of 0, written "0".
    EXPECT_EQ(ws.ownAlpha ? std::to_string(*ws.ownAlpha) : std::string(), c.ownAlpha);
    EXPECT_EQ(Opacity(ws, kOther), c.otherOpacity);
    EXPECT_EQ(Opacity(ws, kOther2), c.other2Opacity);
    ASSERT_EQ(int(services.messages.size()), c.messages);
    for (const std::string& m : services.messages) EXPECT_EQ(m, kNoTranslucencyText);
    // Compares order as well as content, so a drop tried twice or out of turn would show.
    EXPECT_EQ(ws.refused, c.refused);
    // Our own windows are never touched.
    EXPECT_EQ(Opacity(ws, kOwnMain), "none");
    EXPECT_EQ(Opacity(ws, kOwnToolbar), "none");
}

// Each row starts from a fresh fake, where kOther has no property and kOther2 has 40000000. In the
// last row the first R takes kOther2, the second restores 40000000, the third takes kOther and the
// fourth removes its property; if the value saved for kOther2 were still in use, kOther would end
// with 40000000 and not "none". The rows with X expect the target to be cleared while the reverse
// flag stays set, unlike switching off with a second R.
INSTANTIATE_TEST_SUITE_P(
    Table, TraceStates,
    ::testing::Values(
        StateCase{"own_on", true, {}, {"O"}, true, false, 0, "127", "none", "40000000", 0, {}},
        StateCase{"own_on_off", true, {}, {"O", "O"}, false, false, 0, "", "none", "40000000", 0, {}},
        StateCase{"own_without_compositor_says_why_and_stays_off", false, {}, {"O"}, false, false, 0, "", "none",
                  "40000000", 1, {}},
        StateCase{"own_without_compositor_twice", false, {}, {"O", "O"}, false, false, 0, "", "none", "40000000", 2,
                  {}},
        StateCase{"reverse_on", true, {kOther}, {"R"}, false, true, kOther, "", "7f7f7f7f", "40000000", 0, {}},
        StateCase{"reverse_off_deletes_the_property_it_added", true, {kOther}, {"R", "R"}, false, false, 0, "",
                  "none", "40000000", 0, {}},
        StateCase{"reverse_off_puts_back_the_old_opacity", true, {kOther2}, {"R", "R"}, false, false, 0, "", "none",
                  "40000000", 0, {}},
        StateCase{"reverse_on_shows_the_weight", true, {kOther2}, {"R"}, false, true, kOther2, "", "none",
                  "7f7f7f7f", 0, {}},
        StateCase{"reverse_cancelled", true, {}, {"R"}, false, false, 0, "", "none", "40000000", 0, {}},
        StateCase{"pick_refuses_every_own_window_and_nothing", true, {kOwnMain, kOwnToolbar, kOwnDialog, 0, kOther},
                  {"R"}, false, true, kOther, "", "7f7f7f7f", "40000000", 0, {kOwnMain, kOwnToolbar, kOwnDialog, 0}},
        StateCase{"pick_of_a_gone_window_stays_open", true, {kGone, kOther}, {"R"}, false, true, kOther, "",
                  "7f7f7f7f", "40000000", 0, {kGone}},
        StateCase{"reverse_without_compositor_takes_nothing", false, {kOther}, {"R"}, false, false, 0, "", "none",
                  "40000000", 0, {kOther}},
        StateCase{"own_then_reverse_makes_the_main_window_opaque_first", true, {kOther}, {"O", "R"}, false, true,
                  kOther, "", "7f7f7f7f", "40000000", 0, {}},
        StateCase{"reverse_then_own_puts_the_other_window_back_first", true, {kOther2}, {"R", "O"}, true, false, 0,
                  "127", "none", "40000000", 0, {}},
        StateCase{"exit_puts_the_other_window_back", true, {kOther2}, {"R", "X"}, false, true, 0, "", "none",
                  "40000000", 0, {}},
        StateCase{"target_gone_then_off_is_no_error", true, {kOther}, {"R", "G100", "R"}, false, false, 0, "", "gone",
                  "40000000", 0, {}},
        StateCase{"target_gone_then_exit_is_no_error", true, {kOther}, {"R", "G100", "X"}, false, true, 0, "",
                  "gone", "40000000", 0, {}},
        StateCase{"second_pick_remembers_its_own_target", true, {kOther2, kOther}, {"R", "R", "R", "R"}, false, false,
                  0, "", "none", "40000000", 0, {}}),
    [](const auto& info) { return Label(info.param.name); });

TEST(TraceModes, WithoutAnyWindowSystemTheOwnModeRefuses)
{
    platform::ScopedScriptedServices services;
    CTraceModes modes;
    modes.OnTraceMode(127);
    modes.OnReverseTraceMode(127);
    EXPECT_FALSE(modes.IsTraceModeOn());
    // Exactly one message for two commands: the own mode explains itself, while the reverse mode
    // gives up silently.
    EXPECT_EQ(services.messages, std::vector<std::string>{kNoTranslucencyText});
    EXPECT_EQ(modes.PreviewOwnAlpha(50), 0);
}

// The drawing views repaint when the scale bar's condition changes.
TEST(TraceModes, ViewsRedrawWhenEitherModeChangesTheCondition)
{
    platform::ScopedScriptedServices services;
    FakeWindowSystem ws;
    CTraceModes modes;
    modes.SetTraceWindowSystem(&ws);
    modes.OnTraceMode(127);
    EXPECT_EQ(ws.redraws, 1);
    // Earlier drops are used up as they are tried, so the queue is set anew for this pick.
    ws.drops = {kOther};
    modes.OnReverseTraceMode(127); // own off, reverse on: still in a mode
    // Going straight from one mode to the other passes through "off" inside the command, yet must
    // not cause a repaint, because the answer to "is a mode on" is the same before and after.
    EXPECT_EQ(ws.redraws, 1);
    modes.OnReverseTraceMode(127);
    EXPECT_EQ(ws.redraws, 2);
    ws.available = false;
    modes.OnTraceMode(127); // refused: no change
    EXPECT_EQ(ws.redraws, 2);
}

// The drawing-conditions page previews a weight only while the own mode is on.
TEST(TraceModes, PreviewChangesTheMainWindowOnlyInTheOwnMode)
{
    platform::ScopedScriptedServices services;
    FakeWindowSystem ws;
    CTraceModes modes;
    modes.SetTraceWindowSystem(&ws);
    // The result tells whether the preview was applied: 0 when it was ignored, 1 when the main
    // window took the weight.
    EXPECT_EQ(modes.PreviewOwnAlpha(40), 0);
    EXPECT_FALSE(ws.ownAlpha);
    modes.OnTraceMode(127);
    EXPECT_EQ(modes.PreviewOwnAlpha(40), 1);
    EXPECT_EQ(ws.ownAlpha, 40);
    EXPECT_EQ(modes.PreviewOwnAlpha(0), 1);
    // A weight of 0 is a real setting: the alpha is present and holds 0, which differs from having
    // been cleared to opaque.
    EXPECT_EQ(ws.ownAlpha, 0);
    modes.OnTraceMode(127);
    EXPECT_FALSE(ws.ownAlpha);
    ws.drops = {kOther};
    modes.OnReverseTraceMode(127);
    EXPECT_EQ(modes.PreviewOwnAlpha(40), 0);
    EXPECT_FALSE(ws.ownAlpha);
}

// While dragging, the title shows the window under the pointer, or nothing.
TEST(TracePick, TitleFollowsThePointerOnlyWhilePicking)
{
    FakeWindowSystem ws;
    int tries = 0;
    // The comma expression counts the call and then accepts, so the counter shows exactly which
    // releases got as far as asking about a window.
    CTraceTargetPick pick(&ws, [&](WindowId) { return ++tries, true; });
    EXPECT_EQ(pick.m_stcTitle, "-選択無し-");
    pick.OnMouseMove(kOther, "xterm");
    EXPECT_EQ(pick.m_stcTitle, "-選択無し-");
    // A release without a press before it picks nothing and does not ask the callback.
    EXPECT_FALSE(pick.OnLButtonUp());
    pick.OnLButtonDown();
    pick.OnMouseMove(kOther, "xterm");
    EXPECT_EQ(pick.m_stcTitle, "xterm");
    pick.OnMouseMove(kNoWindow, "ignored");
    // With no window under the pointer the title is emptied, even though the move came with a
    // text.
    EXPECT_EQ(pick.m_stcTitle, "");
    EXPECT_FALSE(pick.OnLButtonUp());
    EXPECT_EQ(tries, 0);
    pick.OnLButtonDown();
    pick.OnMouseMove(kOther2, "editor");
    EXPECT_TRUE(pick.OnLButtonUp());
    // Three releases but one question: the first had no press, the second had no window.
    EXPECT_EQ(tries, 1);
    EXPECT_EQ(pick.m_hTarget, kOther2);
}

// ---- The commands of the program ------------------------------------------

class TraceCommands : public AppShell {
protected:
    FakeWindowSystem ws;

    void SetUp() override
    {
        AppShell::SetUp();
        ASSERT_TRUE(Start());
    }
};

// Headless there is no compositing manager: the command says why and the
// mode stays off; both commands stay enabled.
TEST_F(TraceCommands, OwnModeRefusesWithoutACompositor)
{
    Frame().OnCommand(ID_TRACE_MODE);
    // This test does not install the fake, so the refusal comes from the window system the program
    // starts with.
    EXPECT_EQ(ui.messages, std::vector<std::string>{kNoTranslucencyText});
    EXPECT_FALSE(TheApp().IsTraceModeOn());
    const CmdUI own = Frame().UpdateCommand(ID_TRACE_MODE);
    const CmdUI reverse = Frame().UpdateCommand(ID_REVERSE_TRACE_MODE);
    EXPECT_TRUE(own.enabled && reverse.enabled);
    EXPECT_FALSE(own.checked);
}

TEST_F(TraceCommands, CommandsUseTheCurrentWeightAndCheckTheirMode)
{
    // Replaces the program's own window system; it has to happen before the first command, which
    // would otherwise be refused.
    TheApp().SetTraceWindowSystem(&ws);
    App().m_iTraceWeight = 90; // as the condition sheet leaves it
    Frame().OnCommand(ID_TRACE_MODE);
    EXPECT_EQ(ws.ownAlpha, 90);
    EXPECT_TRUE(Frame().UpdateCommand(ID_TRACE_MODE).checked);
    TheApp().PreviewTraceAlpha(30); // the drawing-conditions page's hook
    EXPECT_EQ(ws.ownAlpha, 30);
    ws.drops = {kOther2};
    Frame().OnCommand(ID_REVERSE_TRACE_MODE);
    EXPECT_FALSE(ws.ownAlpha);
    EXPECT_FALSE(Frame().UpdateCommand(ID_TRACE_MODE).checked);
    EXPECT_TRUE(Frame().UpdateCommand(ID_REVERSE_TRACE_MODE).checked);
    // 90 is 0x5a. The reverse mode uses the stored weight, so the preview of 30 above changed the
    // window without replacing the setting.
    EXPECT_EQ(Opacity(ws, kOther2), "5a5a5a5a");
}

// Leaving the program puts the other window back; the main window is not touched.
TEST_F(TraceCommands, ExitPutsTheOtherWindowBack)
{
    TheApp().SetTraceWindowSystem(&ws);
    ws.drops = {kOther2};
    Frame().OnCommand(ID_REVERSE_TRACE_MODE);
    // No weight is set in this test; 7f7f7f7f means the program's weight is 127 here. An
    // assertion, since the check after the exit proves nothing unless the window was really
    // changed first.
    ASSERT_EQ(Opacity(ws, kOther2), "7f7f7f7f");
    TheApp().ExitInstance();
    started = false;
    EXPECT_EQ(Opacity(ws, kOther2), "40000000");
    EXPECT_FALSE(TheApp().IsTraceModeOn());
}
