// maintenance/ic_test_profile.cpp — the internet cleaner's test profile.
#include "maintenance/ic_test_profile.h"

#include <doctest/doctest.h>

#include "core/environment.h"

// Builds a throwaway user-profile tree in a temporary folder for the cleaner's tests and wires an
// engine to it. The constructor creates roaming and local application-data folders for three
// users, and every path helper derives from temp_.Path(). Engine() points an IcEnvironment at
// those folders, the test DLL and fakes that read the running and history fields through pointers,
// so a test steers the engine by changing those fields. QueryRows and NthFinding check results and
// fail the test through REQUIRE when something is missing.
std::wstring MadeDatabasesFolder() {
    return TestDistFolder() + L"\\..\\ic_profiles";
}

// alice is the default user of every path helper; bob and "Default User" give the engine's
// sibling-folder listing one folder to keep and one to skip.
TestProfile::TestProfile() {
    for (const wchar_t* user : {L"alice", L"bob", L"Default User"}) {
        MakeFolder(Roaming(user));
        MakeFolder(Local(user));
    }
    // The key is built from the test's unique name and never created here, so by default the
    // typed-address search meets an absent key and no two tests share one.
    typedUrlsKey = L"Software\\TestScratch\\" + UniqueTestName() + L"-missing";
}

std::wstring TestProfile::Roaming(const std::wstring& user) const {
    return temp_.Path() + L"\\Users\\" + user + L"\\AppData\\Roaming\\";
}

std::wstring TestProfile::Local(const std::wstring& user) const {
    return temp_.Path() + L"\\Users\\" + user + L"\\AppData\\Local\\";
}

std::wstring TestProfile::FirefoxProfile(const std::wstring& user) const {
    return Roaming(user) + L"Mozilla\\Firefox\\Profiles\\abcd.default";
}

std::wstring TestProfile::ChromeProfile(const std::wstring& user) const {
    return Local(user) + L"Google\\Chrome\\User Data\\Default";
}

void TestProfile::MakeFolder(const std::wstring& path) const {
    std::wstring partial;
    // Creates each prefix that ends before a backslash, then the whole path once find returns
    // npos; CreateDirectoryW failures are ignored, so existing levels are harmless. For "C:\t\a"
    // it tries "C:", "C:\t", then "C:\t\a". The search starts at index 1, so a leading backslash
    // never yields an empty prefix.
    for (size_t at = 0; at != std::wstring::npos;) {
        at = path.find(L'\\', at + 1);
        partial = path.substr(0, at);
        CreateDirectoryW(partial.c_str(), nullptr);
    }
}

void TestProfile::CopyDatabase(const std::wstring& made, const std::wstring& path) const {
    // The parent folder is made first; the copy may overwrite an existing file, and a failed copy
    // fails the test.
    MakeFolder(path.substr(0, path.rfind(L'\\')));
    REQUIRE(CopyFileW((MadeDatabasesFolder() + L"\\" + made).c_str(), path.c_str(), FALSE));
}

std::unique_ptr<TInternetCleaner> TestProfile::Engine(IcFindings& findings) {
    IcEnvironment environment;
    environment.roaming = Roaming();
    environment.local = Local();
    environment.sqliteDll = TestDistFolder() + L"\\sqlite3.dll";
    environment.typedUrlsKey = typedUrlsKey;
    // The fakes keep pointers into this profile, so the profile must outlive the engine, and later
    // changes to running or history reach it.
    environment.processes = std::make_unique<FakeProcesses>(&running);
    environment.urlHistory = std::make_unique<FakeHistory>(&history);
    return std::make_unique<TInternetCleaner>(findings, std::move(environment));
}

IcNode* NthFinding(const IcFindings& findings, size_t index) {
    IcNode* node = findings.GetFirst();
    // Walks index steps from the head and stops early at the end; REQUIRE then fails the test when
    // the list has fewer than index + 1 findings.
    for (size_t i = 0; i < index && node; ++i)
        node = findings.GetNext(node);
    REQUIRE(node);
    return node;
}

std::wstring QueryRows(const std::wstring& db, const std::string& sql) {
    // One static library object serves every call of this helper.
    static SqliteLibrary library;
    auto api = library.Load(TestDistFolder() + L"\\sqlite3.dll");
    REQUIRE(api.has_value());
    auto opened = SqliteDb::Open(**api, db);
    REQUIRE(opened.has_value());
    auto stmt = opened->Prepare(sql);
    REQUIRE(stmt.has_value());
    std::wstring rows;
    // Steps until Step reports no further row; a step error fails the test. Only column 0 is read,
    // so a query must put everything it checks into one column.
    for (;;) {
        auto row = stmt->Step();
        REQUIRE(row.has_value());
        if (!*row)
            break;
        rows += stmt->Text(0) + L"\n";
    }
    return rows;
}
