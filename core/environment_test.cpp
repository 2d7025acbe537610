/*
 * Runs the real start-up code and checks the globals it fills, the WOW64 redirection switch with
 * its scoped guard, and the hook that long loops use to pump messages.
 */
#include "core/environment.h"

#include <doctest/doctest.h>

#include "core/environment_rules.h"
#include "core/registry.h"
#include "core/wow64.h"

TEST_CASE("environment globals are filled at start-up") {
    InitRegistryLayer();
    InitEnvironmentGlobals();
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    CHECK(gProgramFolder == FolderOfPath(exe));
    REQUIRE_FALSE(gProgramFolder.empty());
    CHECK(gProgramFolder.back() != L'\\');
    CHECK_FALSE(gWindowsFolder.empty());
    // rfind at position 0 is a prefix test: the system folder must lie inside the Windows folder.
    CHECK(gSystemFolder.rfind(gWindowsFolder, 0) == 0);
    CHECK(gWindowsTempFolder == gWindowsFolder + L"\\TEMP");
    CHECK_FALSE(gUserTempFolder.empty());
    CHECK_FALSE(gIsWow64);  // the tests run as a 64-bit process
    CHECK(gIEMajorVersion >= 6);
    CHECK(gWindowsName.rfind(L"Windows", 0) == 0);
    // The version flags nest: Windows 8 or later implies Windows 7 or later, and Windows 10
    // implies Windows 8 or later.
    CHECK((!gIsWin8OrLater || gIsWin7OrLater));
    CHECK((!gIsWin10 || gIsWin8OrLater));
}

TEST_CASE("file-system redirection is switched off only for a scope") {
    CHECK_FALSE(IsWow64());
    PVOID previous = nullptr;
    const bool disabled = DisableWow64Redirection(previous);
    // Redirection is turned back on at once, so the guard below starts from the same state as the
    // direct call did.
    if (disabled)
        CHECK(RevertWow64Redirection(previous));
    {
        Wow64RedirectionOff off;
        CHECK(off.Disabled() == disabled);
    }
}

TEST_CASE("long loops pump messages only through the installed hook") {
    // Static, so the captureless lambda stored in the hook can reach it without a capture.
    static int pumped = 0;
    ProcessPendingMessages();  // no hook: nothing happens
    gProcessPendingMessages = [] { ++pumped; };
    ProcessPendingMessages();
    // The hook is cleared again so that later tests run with no hook installed.
    gProcessPendingMessages = nullptr;
    CHECK(pumped == 1);
}
