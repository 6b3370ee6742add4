// A stand-in extension library for the bridge's tests: the same four exports,
// with the answers a test scripts through FakeTolvimexScript (a test may
// dlopen this file itself to reach it). Never shipped. Built a second time
// without GetRealDXFFileName and ShowAboutDlgBox, as a library missing exports.
#include <cstring>
#include <string>

namespace {
int g_version = 1;
int g_length = 0;          // what MakeRealDXFFileName reports
std::string g_path;        // what GetRealDXFFileName copies
int g_copy = 0;            // 0 copy path + zero, 1 return null, 2 return another pointer, 3 no zero
int g_makeCalls = 0, g_getCalls = 0, g_aboutCalls = 0;
[[maybe_unused]] char g_elsewhere[8];
} // namespace

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

FAKE_EXPORT void FakeTolvimexScript(int version, int length, const char* path, int copy)
{
    g_version = version;
    g_length = length;
    g_path = path ? path : "";
    g_copy = copy;
    g_makeCalls = g_getCalls = g_aboutCalls = 0;
}

FAKE_EXPORT int FakeTolvimexCalls(int which)
{
    return which == 0 ? g_makeCalls : which == 1 ? g_getCalls : g_aboutCalls;
}

FAKE_EXPORT int MakeRealDXFFileName(void)
{
    ++g_makeCalls;
    return g_length;
}

#ifndef FAKE_WITHOUT_COPY_AND_ABOUT
FAKE_EXPORT char* GetRealDXFFileName(char* buffer)
{
    ++g_getCalls;
    switch (g_copy) {
    case 1: return nullptr;
    case 2: return g_elsewhere;
    case 3: std::memcpy(buffer, g_path.data(), g_path.size()); return buffer;
    default: std::memcpy(buffer, g_path.c_str(), g_path.size() + 1); return buffer;
    }
}

#endif

FAKE_EXPORT int GetVersionOfThisDLL(void)
{
    return g_version;
}

#ifndef FAKE_WITHOUT_COPY_AND_ABOUT
FAKE_EXPORT void ShowAboutDlgBox(void)
{
    ++g_aboutCalls;
}
#endif
