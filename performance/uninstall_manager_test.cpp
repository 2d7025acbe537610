/*
 * Tests for the uninstall reader and the broken-command rule. A fixture builds machine and user
 * SOFTWARE keys below a scratch registry key and binds a TUninstallManager to its own model
 * through UninstallPlacesBelow with windows64 set, so all four passes run over test data. One case
 * checks IsUninstallCommandBroken on a table of commands, one reads crafted entries and checks
 * filtering, command fallbacks, counters, dates, icons and sorting, one writes into both views of
 * the machine's Uninstall key and reads with the default places, and one checks that shared
 * answers between rows still match each command's own.
 */
#include "performance/uninstall_manager.h"

#include <doctest/doctest.h>

#include "core/command_line_path.h"
#include "core/environment.h"
#include "core/reg_key.h"
#include "core/registry.h"
#include "core/strings.h"
#include "performance/uninstall_rules.h"
#include "tests/support/fixtures.h"

namespace {
using Model = TUninstallManager::Model;
using Node = TUninstallManager::Node;

// Both hives' SOFTWARE keys below a scratch key, with their 32-bit branches.
struct UnFixture {
    // Members are built in declaration order, so scratch exists before machine and user take their
    // paths and before engine is built from them.
    ScratchKey scratch;
    TempFolder temp;
    Model model;
    std::wstring machine = scratch.Sub(L"HKLM\\SOFTWARE");
    std::wstring user = scratch.Sub(L"HKU\\SOFTWARE");
    TUninstallManager engine{model,
                             UninstallPlacesBelow(scratch.Root(), machine, scratch.Root(), user, true)};

    // The environment globals are set up once all members exist, before any test calls Read.
    UnFixture() { InitEnvironmentGlobals(); }
    // Key(false, true, L"{GUID}") gives the user SOFTWARE path, then
    // "\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall\{GUID}".
    std::wstring Key(bool machineHive, bool view32, const std::wstring& entry) const {
        return (machineHive ? machine : user) + (view32 ? L"\\Wow6432Node" : L"") +
               L"\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + entry;
    }
    // An empty name writes no DisplayName, so the reader drops the entry; an empty command writes
    // no UninstallString, so the fallbacks run. DisplayVersion is always written.
    void Entry(const std::wstring& key,
               const std::wstring& name,
               const std::wstring& version,
               const std::wstring& command) const {
        if (!name.empty())
            REQUIRE(RegWriteString(scratch.Root(), key, L"DisplayName", name));
        REQUIRE(RegWriteString(scratch.Root(), key, L"DisplayVersion", version));
        if (!command.empty())
            REQUIRE(RegWriteString(scratch.Root(), key, L"UninstallString", command));
    }
    std::vector<const TTreeData_Uninstall*> Rows(std::wstring_view name) const {
        std::vector<const TTreeData_Uninstall*> rows;
        model.ForEach([&](Node& node) {
            if (node.Data.DisplayName == name)
                rows.push_back(&node.Data);
        });
        return rows;
    }
};
}  // namespace

// Each case runs with an empty ProgramW6432 and no path fixing. The present files sit in a folder
// whose name has a space, so the unquoted commands test where the program part ends.
TEST_CASE("broken uninstall commands") {
    TempFolder temp;
    InitEnvironmentGlobals();
    LoadPathFolders();
    const std::wstring app = temp.File(L"My App");
    REQUIRE(WriteTestFile(app + L"\\unins000.exe", "MZ"));
    REQUIRE(WriteTestFile(app + L"\\hook.dll", "MZ"));
    // Lets the environment cases expand to the test folder; it is removed at the end so later
    // tests do not see it.
    SetEnvironmentVariableW(L"CX_TEST_APP", app.c_str());
    const struct {
        const char* what;
        std::wstring command;
        bool broken;
    } cases[] = {
        {"quoted, present", L"\"" + app + L"\\unins000.exe\" /SILENT", false},
        {"quoted, missing", L"\"" + app + L"\\gone.exe\" /SILENT", true},
        {"unquoted with spaces, present", app + L"\\unins000.exe /S", false},
        {"unquoted with spaces, missing", app + L"\\gone.exe /S", true},
        {"rundll32 with a present library", L"rundll32.exe \"" + app + L"\\hook.dll\",Remove", false},
        {"rundll32 with a missing library", L"RunDll32 " + app + L"\\gone.dll,Remove", true},
        {"Windows Installer", L"MsiExec.exe /X{12345678-1234-1234-1234-123456789012}", false},
        {"an environment variable, present", L"%CX_TEST_APP%\\unins000.exe", false},
        {"an environment variable, missing", L"%CX_TEST_APP%\\gone.exe", true},
        {"no .exe or .dll named", L"\"" + app + L"\\remove.bat\"", false},
        {"empty", L"", false},
    };
    for (const auto& c : cases) {
        CAPTURE(c.what);
        CHECK(IsUninstallCommandBroken(c.command, L"", false) == c.broken);
    }
    // %ProgramFiles% of a 64-bit program seen from the 32-bit program: the native folder counts.
    CHECK_FALSE(IsUninstallCommandBroken(L"%ProgramFiles%\\unins000.exe", app, true));
    SetEnvironmentVariableW(L"CX_TEST_APP", nullptr);
}

// Expected rows: "Twice" 1.0 once despite two views, "Twice" 0.9, Package, Broken and Update, five
// in all; Hidden is a system component and Nameless has no DisplayName.
TEST_CASE("the four Uninstall keys: repeats, hidden entries, commands, dates") {
    UnFixture un;
    const std::wstring present = un.temp.File(L"App\\unins000.exe");
    REQUIRE(WriteTestFile(present, "MZ"));
    REQUIRE(WriteTestFile(un.temp.File(L"Source\\setup.msi"), "msi"));
    un.Entry(un.Key(true, false, L"Twice"), L"Twice", L"1.0", present);
    un.Entry(un.Key(true, true, L"Twice"), L"Twice", L"1.0", present);  // the same name and version
    un.Entry(un.Key(true, true, L"Older"), L"Twice", L"0.9", present);  // another version
    un.Entry(un.Key(false, false, L"Hidden"), L"Hidden", L"1", present);
    REQUIRE(RegWriteInteger(un.scratch.Root(), un.Key(false, false, L"Hidden"), L"SystemComponent", 1));
    un.Entry(un.Key(false, false, L"Nameless"), L"", L"1", present);
    un.Entry(un.Key(false, true, L"{GUID}"), L"Package", L"2", L"");
    REQUIRE(RegWriteString(un.scratch.Root(), un.Key(false, true, L"{GUID}"), L"InstallSource",
                           un.temp.File(L"Source")));
    un.Entry(un.Key(true, false, L"Broken"), L"Broken", L"1", L"\"" + un.temp.File(L"gone\\u.exe") + L"\"");
    un.Entry(un.Key(true, false, L"Update"), L"Update", L"1", present);
    REQUIRE(RegWriteString(un.scratch.Root(), un.Key(true, false, L"Update"), L"ParentKeyName", L"Twice"));
    // "13/01/15" must read as 13 January 2015, as the OleDateOf(2015, 1, 13) check below confirms.
    REQUIRE(RegWriteString(un.scratch.Root(), un.Key(true, false, L"Update"), L"InstallDate", L"13/01/15"));
    REQUIRE(RegWriteInteger(un.scratch.Root(), un.Key(true, false, L"Update"), L"EstimatedSize", 10240));
    REQUIRE(
        RegWriteString(un.scratch.Root(), un.Key(true, false, L"Update"), L"DisplayIcon", present + L",3"));

    un.engine.Read();
    CHECK(un.model.RootNodeCount() == 5);
    const auto twice = un.Rows(L"Twice");
    REQUIRE(twice.size() == 2);
    // The two "Twice" rows come from different views: 1.0 from the native machine pass, which runs
    // first, and 0.9 from the 32-bit one.
    CHECK_FALSE(twice[0]->View32 == twice[1]->View32);
    CHECK(un.Rows(L"Hidden").empty());
    const auto package = un.Rows(L"Package");
    REQUIRE(package.size() == 1);
    // No UninstallString was written, so the command is the first .msi found in InstallSource.
    CHECK(package[0]->UninstallCommand == un.temp.File(L"Source\\setup.msi"));
    CHECK(package[0]->Root == un.scratch.Root());
    CHECK(package[0]->View32);
    CHECK(package[0]->KeyPath == un.Key(false, true, L"{GUID}"));
    const auto broken = un.Rows(L"Broken");
    REQUIRE(broken.size() == 1);
    CHECK(broken[0]->Defekt);
    CHECK(un.engine.Defekt == 1);
    const auto update = un.Rows(L"Update");
    REQUIRE(update.size() == 1);
    CHECK(update[0]->IsUpdate);
    CHECK(un.engine.Updates == 1);
    CHECK(update[0]->InstallDate == OleDateOf(2015, 1, 13));
    CHECK(update[0]->EstimatedSize == 10240);
    CHECK(update[0]->IconFile == present);
    CHECK(update[0]->IconIndex == 3);
    // Without a date the icon file's date stands in.
    CHECK(twice[0]->InstallDate > 0.0);

    // The first click on a new column sorts ascending, so a row without EstimatedSize (0) leads;
    // the second click on the same column turns it descending, and Update, the only row with
    // 10240, comes first.
    un.engine.DefaultEvent_HeaderClick(3);  // size: 0 before 10240
    CHECK(un.model.GetFirst()->Data.EstimatedSize == 0);
    un.engine.DefaultEvent_HeaderClick(3);
    CHECK(un.model.GetFirst()->Data.DisplayName == L"Update");
}

// Writes one subkey into the real HKLM Uninstall key through KEY_WOW64_64KEY and KEY_WOW64_32KEY
// with versions "64" and "32", then reads with the default places and expects both rows, each
// marked with its view. The different versions keep the second from being dropped as a repeat;
// where both writes reach the same key, found == 2 cannot hold.
TEST_CASE("entries written into both registry views of the machine") {
    InitEnvironmentGlobals();
    const std::wstring name = L"CxTest " + UniqueTestName();
    const std::wstring sub = L"CxTest" + UniqueTestName();
    const std::wstring native = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + sub;
    auto write = [&](REGSAM view, const std::wstring& version) {
        HKEY key = nullptr;
        REQUIRE(RegCreateKeyExW(HKEY_LOCAL_MACHINE, native.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view,
                                nullptr, &key, nullptr) == ERROR_SUCCESS);
        RegSetValueExW(key, L"DisplayName", 0, REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()),
                       static_cast<DWORD>((name.size() + 1) * sizeof(wchar_t)));
        RegSetValueExW(key, L"DisplayVersion", 0, REG_SZ, reinterpret_cast<const BYTE*>(version.c_str()),
                       static_cast<DWORD>((version.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    };
    write(KEY_WOW64_64KEY, L"64");
    write(KEY_WOW64_32KEY, L"32");
    Model model;
    TUninstallManager engine(model);
    engine.Read();
    int found = 0;
    bool saw32 = false, saw64 = false;
    model.ForEach([&](Node& node) {
        if (node.Data.DisplayName != name)
            return;
        ++found;
        saw32 = saw32 || (node.Data.View32 && node.Data.DisplayVersion == L"32");
        saw64 = saw64 || (!node.Data.View32 && node.Data.DisplayVersion == L"64");
    });
    // Cleanup comes before the checks, each view deleted through its own flag.
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, native.c_str(), KEY_WOW64_64KEY, 0);
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, native.c_str(), KEY_WOW64_32KEY, 0);
    CHECK(found == 2);
    CHECK(saw32);
    CHECK(saw64);
}

// The reading tests each uninstaller once and shares the answer between entries naming the same
// program: every row must still get the answer its own command gets alone, also where commands
// share their start (rundll32 with different libraries) or differ only in their arguments.
TEST_CASE("entries sharing an uninstaller get their own command's marks") {
    // Nine commands, one machine entry each: programs shared with different arguments, rundll32
    // with a present and a missing library, two MsiExec commands, and a .bat whose argument names
    // an .exe.
    UnFixture un;
    LoadPathFolders();
    const std::wstring app = un.temp.File(L"App");
    REQUIRE(WriteTestFile(app + L"\\unins000.exe", "MZ"));
    REQUIRE(WriteTestFile(app + L"\\hook.dll", "MZ"));
    const std::wstring commands[] = {
        L"\"" + app + L"\\unins000.exe\" /SILENT",
        L"\"" + app + L"\\unins000.exe\" /VERYSILENT /LOG",
        L"\"" + app + L"\\gone.exe\" /SILENT",
        L"\"" + app + L"\\gone.exe\" /S",
        L"rundll32.exe \"" + app + L"\\hook.dll\",Remove",
        L"rundll32.exe \"" + app + L"\\gone.dll\",Remove",
        L"MsiExec.exe /X{12345678-1234-1234-1234-123456789012}",
        L"MsiExec.exe /I{12345678-1234-1234-1234-123456789013}",
        L"\"" + app + L"\\remove.bat\" unins000.exe",
    };
    int index = 0;
    for (const std::wstring& command : commands) {
        const std::wstring name = L"Entry " + std::to_wstring(index++);
        un.Entry(un.Key(true, false, name), name, L"1", command);
    }
    un.engine.Read();
    REQUIRE(un.model.RootNodeCount() == std::size(commands));
    index = 0;
    std::uint32_t broken = 0;
    // The fixture's places keep ProgramW6432 empty and fixing off, so calling the rule alone with
    // the same arguments gives each row's expected mark.
    for (const std::wstring& command : commands) {
        broken += IsUninstallCommandBroken(command, L"", false) ? 1 : 0;
        const auto rows = un.Rows(L"Entry " + std::to_wstring(index++));
        REQUIRE(rows.size() == 1);
        CAPTURE(command);
        CHECK(rows[0]->Defekt == IsUninstallCommandBroken(command, L"", false));
        // No DisplayIcon is written, so the icon file is the uninstaller's program and must equal
        // the command's own extraction.
        CHECK(rows[0]->IconFile == ExtractExeFromCommandLine(command));
    }
    // The two gone.exe commands and the gone.dll command give at least three.
    CHECK(broken >= 3);  // both missing programs and the missing library at least
    // The engine's counter must agree with the marks counted one command at a time.
    CHECK(un.engine.Defekt == broken);
}
