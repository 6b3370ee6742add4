#pragma once
// The program started for one test, over a profile of its own in a temporary
// folder and with scripted message boxes and files; ended again afterwards.
#include <gtest/gtest.h>

#include <QStringList>

#include "app/main_frame.h"
#include "app/vantrel_app.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/user_services.h"

class AppShell : public ::testing::Test {
protected:
    platform::TempDir dir;
    platform::ProfileStore store{dir.File("Vantrel.ini")};
    platform::ScopedScriptedServices ui;
    bool started = false; // a test that ends the program itself clears it

    void SetUp() override
    {
        platform::SetProfile(&store);
        TheApp().m_bUseQtServices = false;
    }
    void TearDown() override
    {
        if (started) TheApp().ExitInstance();
        platform::SetProfile(nullptr);
    }
    // Also a start that fails is ended again, as the program leaves it half set up.
    bool Start(const QStringList& args = {})
    {
        started = true;
        return TheApp().InitInstance(args);
    }
    CMainFrame& Frame() { return *TheApp().MainFrame(); }
};
