/*
 * The tests call the user-interaction services through the global Services() and compare two
 * providers. The default one answers without a user: the first button of each set, and no file,
 * colour or clipboard text. The scripted one installs itself for a scope, takes its answers in
 * order from lists the test fills, and records what was asked.
 */
#include "platform/user_services.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

const struct {
    Buttons buttons;
    Answer first;
} kFirstButtons[] = {{Buttons::Ok, Answer::Ok},
                     {Buttons::OkCancel, Answer::Ok},
                     {Buttons::YesNo, Answer::Yes},
                     {Buttons::YesNoCancel, Answer::Yes},
                     {Buttons::RetryCancel, Answer::Retry}};

TEST(DefaultServices, AnswerTheFirstButtonAndChooseNothing)
{
    // Null selects the default provider, whatever was installed before.
    SetServices(nullptr);
    UserServices& s = Services();
    for (const auto& c : kFirstButtons) EXPECT_EQ(s.Message("?", c.buttons, Icon::Question), c.first);
    EXPECT_EQ(ShowMessage("note"), Answer::Ok);
    EXPECT_EQ(s.ChooseOpenFile({}), std::nullopt);
    EXPECT_EQ(s.ChooseSaveFile({}), std::nullopt);
    // No choice comes back, not the colour passed in.
    EXPECT_EQ(s.ChooseColor(5), std::nullopt);
    EXPECT_FALSE(s.SetClipboardText("x"));
    EXPECT_EQ(s.GetClipboardText(), std::nullopt);
    EXPECT_FALSE(s.OpenWithAssociatedProgram("/tmp/x.html"));
    s.BeginWaitCursor();
    s.EndWaitCursor();
}

TEST(ScriptedServices, RecordsAndAnswersFromTheScript)
{
    ScopedScriptedServices fake;
    EXPECT_EQ(&Services(), &fake);
    // Two answers serve the first two messages; later ones fall back to the first button.
    fake.answers = {Answer::No, Answer::Cancel};
    fake.openFiles = {std::string("/data/a.dxf"), std::nullopt};
    fake.saveFiles = {std::string("/data/b.vtr")};
    fake.colors = {MakeRGB(1, 2, 3)};

    EXPECT_EQ(Services().Message("一", Buttons::YesNo, Icon::Question), Answer::No);
    EXPECT_EQ(Services().Message("二", Buttons::YesNoCancel, Icon::Question), Answer::Cancel);
    for (const auto& c : kFirstButtons) EXPECT_EQ(Services().Message("後", c.buttons, Icon::None), c.first);
    EXPECT_EQ(ShowMessage("三"), Answer::Ok);
    // Two scripted messages, five from the button table and one from ShowMessage make 8, so the
    // last has index 7.
    ASSERT_EQ(fake.messages.size(), 8u);
    EXPECT_EQ(fake.messages[0], "一");
    EXPECT_EQ(fake.messages[1], "二");
    EXPECT_EQ(fake.messages[7], "三");

    EXPECT_EQ(Services().ChooseOpenFile({}), std::optional<std::string>("/data/a.dxf"));
    // This empty result is the scripted cancel; the next call gets the same because the list has
    // run out.
    EXPECT_EQ(Services().ChooseOpenFile({}), std::nullopt);
    EXPECT_EQ(Services().ChooseOpenFile({}), std::nullopt);
    EXPECT_EQ(Services().ChooseSaveFile({}), std::optional<std::string>("/data/b.vtr"));
    EXPECT_EQ(Services().ChooseSaveFile({}), std::nullopt);
    EXPECT_EQ(Services().ChooseColor(0), std::optional<Color>(MakeRGB(1, 2, 3)));
    EXPECT_EQ(Services().ChooseColor(0), std::nullopt);

    EXPECT_EQ(Services().GetClipboardText(), std::nullopt);
    EXPECT_TRUE(Services().SetClipboardText("道路"));
    EXPECT_EQ(Services().GetClipboardText(), std::optional<std::string>("道路"));

    EXPECT_TRUE(Services().OpenWithAssociatedProgram("/tmp/r.html"));
    EXPECT_EQ(fake.opened, std::vector<std::string>{"/tmp/r.html"});
    Services().BeginWaitCursor();
    EXPECT_EQ(fake.waitDepth, 1);
    Services().EndWaitCursor();
    EXPECT_EQ(fake.waitDepth, 0);
}

TEST(ScriptedServices, ScopeRestoresTheDefault)
{
    // Kept only to compare addresses; the object it points to is gone after the block.
    UserServices* inside = nullptr;
    {
        ScopedScriptedServices fake;
        inside = &Services();
    }
    EXPECT_NE(&Services(), inside);
    EXPECT_EQ(Services().Message("x", Buttons::RetryCancel, Icon::Error), Answer::Retry);
}

} // namespace
