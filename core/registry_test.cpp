/*
 * Tests for the registry layer, each working inside a ScratchKey from the fixtures and checking
 * results against what the header promises. WriteRaw goes straight to RegSetValueExW so tests can
 * store shapes the layer's writers never produce, such as a REG_SZ without NUL, an odd byte count
 * or REG_LINK. GlobalsGuard copies gRegUse64BitView and gConsoleUserSid when it is built and puts
 * them back in its destructor, so tests that switch the view or the SID leave no trace even when a
 * REQUIRE ends them early. The round-trip and delete tests run once per view.
 */
#include "core/registry.h"

#include <sddl.h>

#include <algorithm>
#include <cstring>

#include <doctest/doctest.h>

#include "tests/support/fixtures.h"

namespace {
// Opens the existing scratch key for KEY_SET_VALUE only and creates nothing, so it returns false
// when that key is missing; the key is closed whether the write worked or not.
bool WriteRaw(const ScratchKey& scratch, const wchar_t* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(scratch.Root(), scratch.Path().c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return false;
    bool ok = RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

// Restores the layer's globals a test changes.
struct GlobalsGuard {
    bool view = gRegUse64BitView;
    std::wstring sid = gConsoleUserSid;
    ~GlobalsGuard() {
        gRegUse64BitView = view;
        gConsoleUserSid = sid;
    }
};
}  // namespace

TEST_CASE("access masks follow the 64-bit view flag") {
    GlobalsGuard guard;
    gRegUse64BitView = false;
    // 0x20019 is KEY_READ and 0xF003F is KEY_ALL_ACCESS; with the flag set both gain
    // KEY_WOW64_64KEY (0x100), giving 0x20119 and 0xF013F.
    CHECK(RegAccessRead() == 0x20019);
    CHECK(RegAccessFull() == 0xF003F);
    gRegUse64BitView = true;
    CHECK(RegAccessRead() == 0x20119);
    CHECK(RegAccessFull() == 0xF013F);
    // InitRegistryLayer recomputes the flag from the running process, so this check holds for a
    // 64-bit test build.
    InitRegistryLayer();
    CHECK_FALSE(gRegUse64BitView);  // a 64-bit process is no WOW64 process
}

TEST_CASE("values round-trip through the writers and readers, in both views") {
    GlobalsGuard guard;
    for (bool view64 : {false, true}) {
        gRegUse64BitView = view64;
        ScratchKey scratch;
        const std::wstring key = scratch.Sub(L"a\\b");  // writers create missing keys
        CHECK(RegWriteString(scratch.Root(), key, L"s", L"Text"));
        CHECK(RegWriteExpandString(scratch.Root(), key, L"e", L"%WINDIR%\\x"));
        CHECK(RegWriteInteger(scratch.Root(), key, L"d", -1));
        CHECK(RegWriteInt64(scratch.Root(), key, L"q", -5));
        CHECK(RegWriteString(scratch.Root(), key, L"", L"default"));
        CHECK(RegReadString(scratch.Root(), key, L"s") == L"Text");
        CHECK(RegReadString(scratch.Root(), key, L"e") == L"%WINDIR%\\x");  // not expanded
        // The DWORD written as -1 is stored as 0xFFFFFFFF and RegReadString renders REG_DWORD
        // unsigned, giving 4294967295, while the REG_QWORD below renders signed as -5.
        CHECK(RegReadString(scratch.Root(), key, L"d") == L"4294967295");
        CHECK(RegReadInteger(scratch.Root(), key, L"d") == -1);
        CHECK(RegReadInt64(scratch.Root(), key, L"q") == -5);
        CHECK(RegReadString(scratch.Root(), key, L"q") == L"-5");
        CHECK(RegReadString(scratch.Root(), key, L"") == L"default");
        CHECK(RegStringEquals(scratch.Root(), key, L"s", L"tEXT"));
        CHECK_FALSE(RegStringEquals(scratch.Root(), key, L"s", L"Tex"));
        CHECK(RegIntegerEquals(scratch.Root(), key, L"d", -1));
        CHECK_FALSE(RegIntegerEquals(scratch.Root(), key, L"missing", 0));

        DWORD size = 77, type = 77;
        CHECK(RegGetValueInfo(scratch.Root(), key, L"s", size, type));
        // "Text" has 4 characters, so (4 + 1) * 2 = 10 bytes with the NUL, the header's rule for
        // RegWriteString.
        CHECK(size == 10);
        CHECK(type == REG_SZ);
        size = 77;
        CHECK_FALSE(RegGetValueInfo(scratch.Root(), key, L"missing", size, type));
        CHECK(size == 77);  // outputs untouched on failure
        // Five values: s, e, d, q and the default value written under the empty name.
        CHECK(RegValueCount(scratch.Root(), key) == 5);
        // a holds only b, so the writer created both levels of the path.
        CHECK(RegSubKeyCount(scratch.Root(), scratch.Sub(L"a")) == 1);
    }
}

TEST_CASE("an empty text is a REG_SZ value without data") {
    ScratchKey scratch;
    CHECK(RegWriteString(scratch.Root(), scratch.Path(), L"empty", L""));
    DWORD size = 99, type = 0;
    REQUIRE(RegGetValueInfo(scratch.Root(), scratch.Path(), L"empty", size, type));
    CHECK(size == 0);
    CHECK(type == REG_SZ);
    CHECK(RegReadString(scratch.Root(), scratch.Path(), L"empty").empty());
}

TEST_CASE("stored values of every kind read as the layer promises") {
    ScratchKey scratch;
    // Three characters and no terminator; the reader still returns all three.
    const wchar_t noNul[] = {L'a', L'b', L'c'};
    REQUIRE(WriteRaw(scratch, L"nonul", REG_SZ, noNul, sizeof noNul));
    const wchar_t multi[] = L"a\0b\0";
    REQUIRE(WriteRaw(scratch, L"multi", REG_MULTI_SZ, multi, sizeof multi));
    // L"$1F" is three characters plus NUL, 8 bytes; the integer readers take the $ prefix as
    // hexadecimal, so 0x1F gives 31.
    REQUIRE(WriteRaw(scratch, L"hex", REG_SZ, L"$1F", 8));
    // The narrow literal holds the bytes '1', 0 and '2' (\000 is one octal escape) and 3 of them
    // are stored: the first two form L'1' and the odd last byte is dropped, so the text reads "1".
    REQUIRE(WriteRaw(scratch, L"odd", REG_SZ, "1\0002", 3));
    CHECK(RegReadString(scratch.Root(), scratch.Path(), L"nonul") == L"abc");
    // For REG_MULTI_SZ only the first string comes back.
    CHECK(RegReadString(scratch.Root(), scratch.Path(), L"multi") == L"a");
    CHECK(RegReadInteger(scratch.Root(), scratch.Path(), L"hex") == 31);
    CHECK(RegReadInt64(scratch.Root(), scratch.Path(), L"hex") == 31);
    CHECK(RegReadString(scratch.Root(), scratch.Path(), L"odd") == L"1");
    CHECK(RegReadString(scratch.Root(), scratch.Path(), L"missing").empty());
    // A missing key gives 0 and, as the next check shows, is not created by the read.
    CHECK(RegReadInteger(scratch.Root(), scratch.Sub(L"missing"), L"x") == 0);
    CHECK_FALSE(RegKeyExists(scratch.Root(), scratch.Sub(L"missing")));  // readers create nothing
}

TEST_CASE("binary values pass through the shared buffer up to its size") {
    ScratchKey scratch;
    // big holds 8193 bytes, one more than the buffer, and full exactly 8192, the two ends of the
    // size rule.
    std::vector<std::uint8_t> big(kRegBinaryBufferSize + 1, 0xAB);
    REQUIRE(WriteRaw(scratch, L"big", REG_BINARY, big.data(), static_cast<DWORD>(big.size())));
    REQUIRE(WriteRaw(scratch, L"full", REG_BINARY, big.data(), kRegBinaryBufferSize));
    REQUIRE(WriteRaw(scratch, L"dword", REG_DWORD, "\1\0\0\0", 4));

    // A marker, so the next check can see that the failed read left the buffer alone.
    gRegBinaryBuffer.fill(0x11);
    CHECK(RegReadBinary(scratch.Root(), scratch.Path(), L"big") == 0);
    CHECK(gRegBinaryBuffer[0] == 0x11);  // unchanged on failure
    // REG_DWORD is neither REG_BINARY nor REG_NONE, so it reads as 0 bytes.
    CHECK(RegReadBinary(scratch.Root(), scratch.Path(), L"dword") == 0);
    CHECK(RegReadBinary(scratch.Root(), scratch.Path(), L"full") == kRegBinaryBufferSize);
    CHECK(gRegBinaryBuffer[kRegBinaryBufferSize - 1] == 0xAB);

    std::memcpy(gRegBinaryBuffer.data(), "\x01\x02\x03", 3);
    CHECK(RegWriteBinary(scratch.Root(), scratch.Path(), L"three", 3));
    // 8193 exceeds the buffer, so the write is refused with false.
    CHECK_FALSE(RegWriteBinary(scratch.Root(), scratch.Path(), L"toolong", kRegBinaryBufferSize + 1));
    std::uint8_t small[2] = {};
    // A 2-byte buffer is smaller than the 3-byte value, so the read gives 0.
    CHECK(RegReadBinaryTo(scratch.Root(), scratch.Path(), L"three", sizeof small, small) == 0);
    std::uint8_t fits[3] = {};
    CHECK(RegReadBinaryTo(scratch.Root(), scratch.Path(), L"three", sizeof fits, fits) == 3);
    CHECK(fits[2] == 3);
    // The integer reader takes the 3 binary bytes 01 02 03 little-endian as 0x030201.
    CHECK(RegReadInteger(scratch.Root(), scratch.Path(), L"three") == 0x030201);
}

TEST_CASE("enumeration appends value names and replaces subkey lists") {
    ScratchKey scratch;
    RegWriteInteger(scratch.Root(), scratch.Path(), L"v1", 1);
    RegWriteInteger(scratch.Root(), scratch.Path(), L"v2", 2);
    RegCreateKey(scratch.Root(), scratch.Sub(L"k1"));
    RegCreateKey(scratch.Root(), scratch.Sub(L"k2"));

    // The list starts with an entry to show that RegEnumValueNames appends, while keys below shows
    // that RegEnumSubKeys replaces; sorting makes both checks independent of enumeration order.
    std::vector<std::wstring> values = {L"kept"};
    CHECK(RegEnumValueNames(scratch.Root(), scratch.Path(), values));
    std::sort(values.begin(), values.end());
    CHECK(values == std::vector<std::wstring>{L"kept", L"v1", L"v2"});

    std::vector<std::wstring> keys = {L"dropped"};
    CHECK(RegEnumSubKeys(scratch.Root(), scratch.Path(), keys));
    std::sort(keys.begin(), keys.end());
    CHECK(keys == std::vector<std::wstring>{L"k1", L"k2"});
    keys = {L"dropped"};
    // A failed open still leaves the list cleared.
    CHECK_FALSE(RegEnumSubKeys(scratch.Root(), scratch.Sub(L"missing"), keys));
    CHECK(keys.empty());
    DWORD v = 9, k = 9;
    // Both counts start at 9 so the checks see that failure writes 0 to each.
    CHECK_FALSE(RegGetKeyCounts(scratch.Root(), scratch.Sub(L"missing"), v, k));
    CHECK(v == 0);
    CHECK(k == 0);
}

TEST_CASE("deleting values and key trees") {
    GlobalsGuard guard;
    for (bool view64 : {false, true}) {
        gRegUse64BitView = view64;
        ScratchKey scratch;
        const std::wstring tree = scratch.Sub(L"tree");
        // Three levels below tree plus a sibling branch, so RegDeleteKey must remove a whole tree
        // rather than one empty key.
        RegWriteInteger(HKEY_CURRENT_USER, tree + L"\\a\\b\\c", L"x", 1);
        RegWriteInteger(HKEY_CURRENT_USER, tree + L"\\a\\d", L"y", 1);
        RegWriteInteger(HKEY_CURRENT_USER, tree, L"z", 1);
        CHECK(RegDeleteValue(HKEY_CURRENT_USER, tree, L"z"));
        // The second delete finds no value and fails; the third, under a missing key, fails and,
        // per the next check, creates nothing.
        CHECK_FALSE(RegDeleteValue(HKEY_CURRENT_USER, tree, L"z"));
        CHECK_FALSE(RegDeleteValue(HKEY_CURRENT_USER, scratch.Sub(L"missing"), L"z"));
        CHECK_FALSE(RegKeyExists(HKEY_CURRENT_USER, scratch.Sub(L"missing")));
        CHECK(RegDeleteKey(HKEY_CURRENT_USER, tree));
        CHECK_FALSE(RegKeyExists(HKEY_CURRENT_USER, tree));
        // Only tree goes; the scratch key above it stays.
        CHECK(RegKeyExists(HKEY_CURRENT_USER, scratch.Path()));
        CHECK(RegDeleteKey(HKEY_CURRENT_USER, tree));  // a missing key is gone too
        // An empty key name gives false.
        CHECK_FALSE(RegDeleteKey(HKEY_CURRENT_USER, L""));
    }
}

TEST_CASE("renaming a key moves its values and tree, never over an existing key") {
    ScratchKey scratch;
    const std::wstring parent = scratch.Path();
    RegWriteString(HKEY_CURRENT_USER, scratch.Sub(L"old\\child"), L"s", L"deep");
    RegWriteInteger(HKEY_CURRENT_USER, scratch.Sub(L"old"), L"d", 5);
    // old carries a value and a subkey with its own value, so the checks after it cover both the
    // values and the tree of the moved key.
    CHECK(RegRenameKey(HKEY_CURRENT_USER, parent, L"old", L"new"));
    CHECK_FALSE(RegKeyExists(HKEY_CURRENT_USER, scratch.Sub(L"old")));
    CHECK(RegReadInteger(HKEY_CURRENT_USER, scratch.Sub(L"new"), L"d") == 5);
    CHECK(RegReadString(HKEY_CURRENT_USER, scratch.Sub(L"new\\child"), L"s") == L"deep");

    // The target exists: nothing moves, both keys keep their content, and the caller hears it.
    RegWriteInteger(HKEY_CURRENT_USER, scratch.Sub(L"other"), L"d", 7);
    CHECK_FALSE(RegRenameKey(HKEY_CURRENT_USER, parent, L"other", L"new"));
    CHECK(RegReadInteger(HKEY_CURRENT_USER, scratch.Sub(L"other"), L"d") == 7);
    CHECK(RegReadInteger(HKEY_CURRENT_USER, scratch.Sub(L"new"), L"d") == 5);

    // old is gone and new exists, which meets the header's definition of success though nothing
    // moves.
    CHECK(RegRenameKey(HKEY_CURRENT_USER, parent, L"old", L"new"));  // already moved
    // Neither name exists here, and on the next line the parent itself is missing; both give
    // false.
    CHECK_FALSE(RegRenameKey(HKEY_CURRENT_USER, parent, L"missing", L"absent"));
    CHECK_FALSE(RegRenameKey(HKEY_CURRENT_USER, scratch.Sub(L"noparent"), L"old", L"new"));
}

TEST_CASE("root names") {
    CHECK(RegRootKeyName(HKEY_LOCAL_MACHINE) == L"HKEY_LOCAL_MACHINE");
    CHECK(RegRootKeyName(HKEY_CURRENT_CONFIG) == L"HKEY_CURRENT_CONFIG");
    // A handle that is none of the predefined roots gives the empty text.
    CHECK(RegRootKeyName(reinterpret_cast<HKEY>(0x1234)).empty());
}

TEST_CASE("current-user keys go to the console user's hive when a caller asks") {
    GlobalsGuard guard;
    struct Case {
        const wchar_t* sid;
        HKEY root;
        const wchar_t* key;
        HKEY wantRoot;
        const wchar_t* wantKey;
    };
    // The second case shows an empty key still gains the SID and a trailing backslash; the third
    // and fourth show another root and an empty SID passing through unchanged.
    const Case cases[] = {
        {L"S-1-5-21-1-2-3-1001", HKEY_CURRENT_USER, L"Software\\X", HKEY_USERS,
         L"S-1-5-21-1-2-3-1001\\Software\\X"},
        {L"S-1-5-21-1-2-3-1001", HKEY_CURRENT_USER, L"", HKEY_USERS, L"S-1-5-21-1-2-3-1001\\"},
        {L"S-1-5-21-1-2-3-1001", HKEY_LOCAL_MACHINE, L"Software\\X", HKEY_LOCAL_MACHINE, L"Software\\X"},
        {L"", HKEY_CURRENT_USER, L"Software\\X", HKEY_CURRENT_USER, L"Software\\X"},
    };
    for (const Case& c : cases) {
        gConsoleUserSid = c.sid;
        HKEY root = c.root;
        std::wstring key = c.key;
        RedirectCurrentUserKey(root, key);
        CHECK(root == c.wantRoot);
        CHECK(key == c.wantKey);
    }

    // With our own SID the redirected path reaches the very hive HKCU shows.
    HANDLE token = nullptr;
    // Reads this process's user SID as text, so the redirected path names the hive
    // HKEY_CURRENT_USER maps to; ConvertSidToStringSidW allocates the string, hence LocalFree once
    // it is copied into gConsoleUserSid.
    REQUIRE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    BYTE buffer[256];
    DWORD size = 0;
    REQUIRE(GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size));
    CloseHandle(token);
    wchar_t* sid = nullptr;
    REQUIRE(ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &sid));
    gConsoleUserSid = sid;
    LocalFree(sid);
    ScratchKey scratch;
    HKEY root = HKEY_CURRENT_USER;
    std::wstring key = scratch.Path();
    RedirectCurrentUserKey(root, key);
    REQUIRE(root == HKEY_USERS);
    CHECK(RegWriteString(root, key, L"via", L"users"));
    // Written through HKEY_USERS and read back through HKEY_CURRENT_USER: both paths reach the
    // same hive.
    CHECK(RegReadString(HKEY_CURRENT_USER, scratch.Path(), L"via") == L"users");
}

TEST_CASE("bad input: over-long names and wrong types give the failure results") {
    ScratchKey scratch;
    // 300 characters is over that limit, so every call below must fail rather than create or read
    // anything.
    const std::wstring tooLong = scratch.Sub(std::wstring(300, L'k'));  // a key name may have 255 characters
    CHECK_FALSE(RegCreateKey(scratch.Root(), tooLong));
    CHECK_FALSE(RegWriteInteger(scratch.Root(), tooLong, L"v", 1));
    CHECK_FALSE(RegKeyExists(scratch.Root(), tooLong));
    CHECK(RegReadString(scratch.Root(), tooLong, L"v").empty());
    // Zero values in the scratch key show the failed writer left nothing there.
    CHECK(RegValueCount(scratch.Root(), scratch.Path()) == 0);  // nothing was written anywhere

    // A REG_LINK value, 4 bytes for L"x" and its NUL, a type none of the readers accept.
    REQUIRE(WriteRaw(scratch, L"link", REG_LINK, L"x", 4));
    CHECK(RegReadString(scratch.Root(), scratch.Path(), L"link").empty());
    CHECK(RegReadInteger(scratch.Root(), scratch.Path(), L"link") == 0);
    CHECK(RegReadBinary(scratch.Root(), scratch.Path(), L"link") == 0);
    // Null data with a non-zero size is refused.
    CHECK_FALSE(RegWriteValue(scratch.Root(), scratch.Path(), L"null", nullptr, 4, REG_BINARY));
}
