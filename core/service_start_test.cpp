/*
 * Tests the start-type routines against a scratch services key instead of the real one, the
 * check-box writer against a scratch key, and environment expansion with a variable this process
 * sets and removes. Each case reads back through the same helpers, so a refused write shows as an
 * unchanged value, not only as a false return.
 */
#include "core/service_start.h"

#include <doctest/doctest.h>

#include "core/registry.h"
#include "core/strings_win.h"
#include "tests/support/fixtures.h"

TEST_CASE("service start types in a scratch services key") {
    ScratchKey services;
    const HKEY root = services.Root();
    // "Svc" starts at 3; "NoStart" is a key without a Start value, which reads as 0 yet still
    // accepts a write.
    RegWriteInteger(root, services.Sub(L"Svc"), L"Start", 3);
    RegCreateKey(root, services.Sub(L"NoStart"));

    CHECK(ServiceKeyExistsAt(root, services.Path(), L"Svc"));
    CHECK_FALSE(ServiceKeyExistsAt(root, services.Path(), L"Missing"));
    CHECK_FALSE(ServiceKeyExistsAt(root, services.Path(), L""));  // never the services key itself
    CHECK(GetServiceStartTypeAt(root, services.Path(), L"Svc") == 3);
    CHECK(GetServiceStartTypeAt(root, services.Path(), L"NoStart") == 0);
    CHECK(GetServiceStartTypeAt(root, services.Path(), L"Missing") == 0);

    struct Case {
        const wchar_t* service;
        DWORD type;
        bool written;
    };
    // The Svc rows run in order and build on each other: 3 becomes 4, then 2, and 1, 0 and 5 are
    // refused and leave 2. The last two rows are refused for an empty name and for a name holding
    // a backslash.
    const Case cases[] = {
        {L"Svc", 4, true},      {L"Svc", 2, true},  {L"Svc", 1, false},
        {L"Svc", 0, false},     {L"Svc", 5, false}, {L"NoStart", 3, true},
        {L"Missing", 4, false}, {L"", 4, false},    {L"Svc\\..\\Svc", 4, false},
    };
    for (const Case& c : cases) {
        // Read before the write, so a refused write can be checked as leaving exactly the earlier
        // value.
        const DWORD before = GetServiceStartTypeAt(root, services.Path(), c.service);
        CHECK(SetServiceStartTypeAt(root, services.Path(), c.service, c.type) == c.written);
        CHECK(GetServiceStartTypeAt(root, services.Path(), c.service) == (c.written ? c.type : before));
    }
    // A refused write must not create the missing service's key, and the empty name must not put a
    // Start value on the services key itself.
    CHECK_FALSE(RegKeyExists(root, services.Sub(L"Missing")));
    CHECK_FALSE(RegValueExists(root, services.Path(), L"Start"));
}

TEST_CASE("check-box states are written only for enabled boxes") {
    struct Box {
        bool Enabled;
        bool Checked;
    };
    ScratchKey scratch;
    CHECK(RegWriteCheckBoxState(Box{true, true}, scratch.Root(), scratch.Path(), L"On"));
    CHECK(RegWriteCheckBoxState(Box{true, false}, scratch.Root(), scratch.Path(), L"Off"));
    CHECK_FALSE(RegWriteCheckBoxState(Box{false, true}, scratch.Root(), scratch.Path(), L"Disabled"));
    CHECK(RegReadInteger(scratch.Root(), scratch.Path(), L"On") == 1);
    CHECK(RegReadInteger(scratch.Root(), scratch.Path(), L"Off") == 0);
    CHECK(RegValueExists(scratch.Root(), scratch.Path(), L"Off"));
    CHECK_FALSE(RegValueExists(scratch.Root(), scratch.Path(), L"Disabled"));
}

TEST_CASE("environment references expand without a length limit") {
    REQUIRE(SetEnvironmentVariableW(L"CX_TEST_VAR", L"value"));
    CHECK(ExpandEnvVars(L"a%CX_TEST_VAR%b") == L"avalueb");
    CHECK(ExpandEnvVars(L"%CX_TEST_UNSET_VAR%") == L"%CX_TEST_UNSET_VAR%");
    CHECK(ExpandEnvVars(L"").empty());
    const std::wstring longValue(5000, L'x');
    REQUIRE(SetEnvironmentVariableW(L"CX_TEST_VAR", longValue.c_str()));
    // Each reference expands to 5000 characters, 10000 in all, far beyond the first buffer of 26 +
    // 256 characters, so this goes through the grow-and-retry path.
    CHECK(ExpandEnvVars(L"%CX_TEST_VAR%%CX_TEST_VAR%") == longValue + longValue);
    SetEnvironmentVariableW(L"CX_TEST_VAR", nullptr);
}
