/*
 * Exercises the shared system routines against the live system, along with process launching and
 * the single-instance guard. The administrator test is checked on the process's own token and on a
 * restricted copy of it. Then come the user, folder, privilege and error-text lookups, the process
 * exit codes and working folders, and finally the instance mutex, both inside this process and
 * across a separate probe executable.
 */
#include "core/system_routines.h"

#include <doctest/doctest.h>

#include "core/run_process.h"
#include "core/single_instance.h"
#include "core/win_handles.h"
#include "tests/support/fixtures.h"

TEST_CASE("administrator test counts only enabled groups") {
    UniqueHandle process;
    // IsAdminToken needs an impersonation token, so the primary token is opened with duplicate
    // rights and turned into one on the next line.
    REQUIRE(OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY, process.Put()));
    UniqueHandle impersonation;
    REQUIRE(DuplicateTokenEx(process.Get(), TOKEN_QUERY | TOKEN_DUPLICATE | TOKEN_IMPERSONATE, nullptr,
                             SecurityImpersonation, TokenImpersonation, impersonation.Put()));
    auto full = IsAdminToken(impersonation.Get());
    REQUIRE(full.has_value());
    // The thread test and the token test must agree on the same account, whether or not the tests
    // run elevated.
    CHECK(IsUserAdmin() == *full);

    // The same token with Administrators made deny-only, as UAC's filtered token has it.
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID admins = nullptr;
    REQUIRE(AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0,
                                     0, 0, &admins));
    SID_AND_ATTRIBUTES disable = {admins, 0};
    UniqueHandle restricted;
    // Passing Administrators in the list of SIDs to disable keeps the group in the token but marks
    // it deny-only, so IsAdminToken must answer false even in an elevated run.
    const bool made =
        CreateRestrictedToken(impersonation.Get(), 0, 1, &disable, 0, nullptr, 0, nullptr, restricted.Put());
    // The SID is freed before the REQUIRE, so an aborting check cannot skip the release.
    FreeSid(admins);
    REQUIRE(made);
    auto denyOnly = IsAdminToken(restricted.Get());
    REQUIRE(denyOnly.has_value());
    CHECK_FALSE(*denyOnly);
}

TEST_CASE("users, folders, privileges and error texts") {
    CHECK_FALSE(GetWindowsUserName().empty());
    const std::wstring sid = GetConsoleUserSid();
    // An empty SID is allowed, for a session without a console Explorer; a non-empty one must have
    // the string-SID form.
    CHECK((sid.empty() || sid.rfind(L"S-1-", 0) == 0));
    CHECK_FALSE(GetSpecialFolderPath(nullptr, 0x001c).empty());  // CSIDL_LOCAL_APPDATA
    // This folder number is expected to fail, which exercises the empty-on-failure result.
    CHECK(GetSpecialFolderPath(nullptr, 0x00FE).empty());
    // The name fails at lookup, so the Status form must carry ERROR_NO_SUCH_PRIVILEGE rather than
    // ERROR_NOT_ALL_ASSIGNED.
    CHECK_FALSE(SetProcessPrivilege(L"SeNoSuchPrivilege", true));
    auto status = SetProcessPrivilegeStatus(L"SeNoSuchPrivilege", true);
    REQUIRE_FALSE(status.has_value());
    CHECK(status.error() == ERROR_NO_SUCH_PRIVILEGE);
    CHECK_FALSE(GetErrorText(ERROR_ACCESS_DENIED).empty());
    SetLastError(ERROR_FILE_NOT_FOUND);
    CHECK(GetLastErrorText() == GetErrorText(ERROR_FILE_NOT_FOUND));
}

TEST_CASE("processes run in their working folder and report their exit code") {
    TempFolder temp;
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    const std::wstring cmd = std::wstring(system) + L"\\cmd.exe";
    // cmd's exit code 7 comes back unchanged, which shows that the call waited for the child.
    CHECK(RunProcessAndWait(L"\"" + cmd + L"\" /c exit 7", temp.Path(), kShowHidden) == 7);
    // The file is written to cmd's current folder, so finding it in the temp folder proves that
    // the working folder was passed on.
    CHECK(RunProcessAndWait(L"\"" + cmd + L"\" /c echo here> made.txt", temp.Path(), kShowHidden) == 0);
    CHECK(GetFileAttributesW(temp.File(L"made.txt").c_str()) != INVALID_FILE_ATTRIBUTES);
    // A program that cannot start gives -1 from both the waiting and the non-waiting form, while
    // StartProcess keeps the Win32 error instead.
    CHECK(RunProcessAndWait(L"C:\\no\\such\\program.exe", temp.Path(), kShowHidden) == -1);
    CHECK(RunProcess(L"C:\\no\\such\\program.exe", temp.Path(), kShowHidden) == -1);
    auto missing = StartProcess(L"C:\\no\\such\\program.exe", temp.Path(), kShowHidden, true);
    REQUIRE_FALSE(missing.has_value());
    CHECK((missing.error() == ERROR_FILE_NOT_FOUND || missing.error() == ERROR_PATH_NOT_FOUND));
    // A command line far beyond the old 512-character limit still starts.
    const std::wstring longLine = L"\"" + cmd + L"\" /c exit 3 " + std::wstring(1000, L'x');
    CHECK(RunProcessAndWait(longLine, temp.Path(), kShowHidden) == 3);
}

TEST_CASE("a second holder of the instance mutex is turned away") {
    const std::wstring name = L"CX2016_test_" + UniqueTestName();
    {
        SingleInstanceGuard first(name.c_str());
        CHECK(first.IsFirst());
        // A second guard on the same name, even within one process, must find the mutex already
        // held.
        SingleInstanceGuard second(name.c_str());
        CHECK_FALSE(second.IsFirst());
    }
    SingleInstanceGuard again(name.c_str());  // released with its holders
    CHECK(again.IsFirst());
}

TEST_CASE("a second copy of the program ends at once, without a message") {
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring probe(exe);
    // The probe is expected beside the test executable: the path is cut after its last backslash
    // and the probe's name is appended.
    probe.resize(probe.find_last_of(L'\\') + 1);
    probe += L"single_instance_probe.exe";
    const std::wstring name = L"CX2016_test_" + UniqueTestName();
    const std::wstring line = L"\"" + probe + L"\" " + name;
    CHECK(RunProcessAndWait(line, L"", kShowHidden) == 42);  // the only copy runs
    // Holding the mutex here makes the next probe a second copy, which must end at once with 0
    // instead of the code of a sole copy.
    SingleInstanceGuard running(name.c_str());
    REQUIRE(running.IsFirst());
    CHECK(RunProcessAndWait(line, L"", kShowHidden) == 0);  // a copy runs: the second one ends
}
