#include "performance/autostart_manager.h"

#include <doctest/doctest.h>

#include <functional>
#include <map>
#include <optional>

#include <shlobj.h>

#include "core/backup_journal.h"
#include "core/backup_restore.h"
#include "core/command_line_path.h"
#include "core/environment.h"
#include "core/file_bytes.h"
#include "core/files.h"
#include "core/registry.h"
#include "core/strings.h"
#include "performance/shell_link.h"
#include "tests/support/fixtures.h"

namespace {
using Bytes = std::vector<std::uint8_t>;
using Model = TAutoStartManager::Model;
using Node = TAutoStartManager::Node;

// Copies the UTF-16 code units as raw bytes and appends a two-byte zero terminator, the layout of
// REG_SZ data; for example L"ab" becomes 6 bytes.
Bytes Utf16z(std::wstring_view text) {
    Bytes bytes(reinterpret_cast<const std::uint8_t*>(text.data()),
                reinterpret_cast<const std::uint8_t*>(text.data() + text.size()));
    bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

// A machine in miniature: both hives' software keys below a scratch key, the startup folders and the
// program folder in a temporary folder.
struct StFixture {
    ScratchKey scratch;
    TempFolder temp;
    AutostartPlaces places;
    Model model;
    // Optional so the engine can be built at the end of the constructor, after places is filled
    // in; the engine keeps its own AutostartPlaces, so later edits to places do not reach it.
    std::optional<TAutoStartManager> engine;
    // Lies inside the program folder, so a test can block backups by putting a file at this path.
    std::wstring backups = temp.File(L"Program\\Backups");
    std::wstring tool = temp.File(L"Apps\\tool.exe");

    // The environment globals must be loaded first because the cases use gSystemFolder and
    // gWindowsFolder. windows64 is set so the Wow6432Node branches are searched as well.
    StFixture() {
        InitEnvironmentGlobals();
        LoadPathFolders();
        places.machineRoot = scratch.Root();
        places.machineSoftware = scratch.Sub(L"HKLM\\SOFTWARE");
        places.userRoot = scratch.Root();
        places.userSoftware = scratch.Sub(L"HKU\\S-1-5-21-7\\SOFTWARE");
        places.windows64 = true;
        places.commonStartup = temp.File(L"Common Startup");
        places.userStartup = temp.File(L"User Startup");
        places.programFolder = temp.File(L"Program");
        places.exceptionsRoot = scratch.Root();
        places.exceptionsKey = scratch.Sub(L"Options\\ST_Exceptions");
        places.classesRoot = scratch.Root();
        places.classesPrefix = scratch.Sub(L"HKCR") + L"\\";
        CreateDirectoryW(places.commonStartup.c_str(), nullptr);
        CreateDirectoryW(places.userStartup.c_str(), nullptr);
        // The tool file has to exist so rows pointing at it get RealFile_Exists; its contents are
        // never run.
        REQUIRE(WriteTestFile(tool, "MZ not really a program"));
        engine.emplace(model, places);
    }

    // For example, Run(false, L"RunOnce", true) gives
    // userSoftware\Wow6432Node\Microsoft\Windows\CurrentVersion\RunOnce, and Run(true, L"Run\\not
    // active") gives the disabled twin of the machine's Run key.
    std::wstring Run(bool machine, std::wstring_view name = L"Run", bool wow = false) const {
        return (machine ? places.machineSoftware : places.userSoftware) + (wow ? L"\\Wow6432Node" : L"") +
               L"\\Microsoft\\Windows\\CurrentVersion\\" + std::wstring(name);
    }
    // Writes raw bytes under any registry type, so cases can store REG_BINARY or empty data that
    // the engine has to cope with.
    void Put(const std::wstring& key, const std::wstring& name, DWORD type, const Bytes& bytes) const {
        REQUIRE(
            RegWriteValue(scratch.Root(), key, name, bytes.data(), static_cast<DWORD>(bytes.size()), type));
    }
    // Creates the folder with all its parents first, because the disabled shortcut folders below
    // Backups\ST do not exist until then. Every shortcut targets the tool with "-tray" as its
    // arguments.
    void Shortcut(const std::wstring& folder, const std::wstring& name) const {
        SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
        REQUIRE(CreateShortcut(folder + L"\\" + name, tool, L"-tray"));
    }
    // Returns the first row in tree order with that display name, or nullptr when there is none.
    Node* Find(std::wstring_view displayName) const {
        for (Node* node = model.GetFirst(); node; node = model.GetNext(node)) {
            if (node->Data.DisplayName == displayName)
                return node;
        }
        return nullptr;
    }
    bool Backup() { return engine->StartOrContinueBackup(backups); }
};

// Every key and value below the scratch key, and the bytes of every file in the startup folders.
struct Snapshot {
    // Maps each key path to its values by name. A key with no values still gets an entry, so
    // creating or removing an empty key counts as a difference.
    std::map<std::wstring, std::map<std::wstring, RegValueData>> keys;
    std::map<std::wstring, Bytes> files;

    // Two snapshots are equal only when they have the same key paths, the same value names in each
    // key with equal types and bytes, and identical file maps.
    bool operator==(const Snapshot& other) const {
        if (keys.size() != other.keys.size() || files != other.files)
            return false;
        for (const auto& [key, values] : keys) {
            auto found = other.keys.find(key);
            if (found == other.keys.end() || found->second.size() != values.size())
                return false;
            for (const auto& [name, data] : values) {
                auto value = found->second.find(name);
                if (value == found->second.end() || value->second.type != data.type ||
                    value->second.bytes != data.bytes)
                    return false;
            }
        }
        return true;
    }
};

// Walks the tree depth-first. A key that cannot be opened is skipped, and a value that cannot be
// read is stored as a default RegValueData.
void TakeKeys(HKEY root, const std::wstring& path, Snapshot& out) {
    auto key = OpenKey(root, path, KEY_READ);
    if (!key)
        return;
    auto& values = out.keys[path];
    for (const std::wstring& name : EnumValueNames(*key).value_or(std::vector<std::wstring>{}))
        values[name] = QueryValue(*key, name).value_or(RegValueData{});
    for (const std::wstring& sub : EnumSubKeyNames(*key).value_or(std::vector<std::wstring>{}))
        TakeKeys(root, path + L"\\" + sub, out);
}

// Reads only the files directly in the folder; subfolders are neither listed nor entered.
void TakeFiles(const std::wstring& folder, Snapshot& out) {
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            out.files[folder + L"\\" + found.cFileName] =
                ReadFileBytes(folder + L"\\" + found.cFileName).value_or(Bytes{});
    } while (FindNextFileW(find, &found));
    FindClose(find);
}

// The disabled shortcut folders lie below the program folder and are not captured, so disabling a
// shortcut shows up only as its file missing from the startup folder.
Snapshot Take(const StFixture& st) {
    Snapshot snapshot;
    TakeKeys(st.scratch.Root(), st.scratch.Path(), snapshot);
    TakeFiles(st.places.commonStartup, snapshot);
    TakeFiles(st.places.userStartup, snapshot);
    return snapshot;
}
}  // namespace

TEST_CASE("the program's places: every Run key in order, the user's in the console user's hive") {
    // The console user's SID is swapped only around DefaultAutostartPlaces and restored at once,
    // so later cases see the original value.
    const std::wstring savedSid = gConsoleUserSid;
    gConsoleUserSid = L"S-1-5-21-99";
    AutostartPlaces places = DefaultAutostartPlaces();
    gConsoleUserSid = savedSid;
    CHECK(places.userRoot == HKEY_USERS);
    CHECK(places.userSoftware == L"S-1-5-21-99\\SOFTWARE");
    CHECK(places.machineRoot == HKEY_LOCAL_MACHINE);

    places.windows64 = true;
    // 2 hives × 2 views × 4 Run keys × (active + "not active") = 32. Index 7 is the last of the
    // machine's native keys, 8 the first Wow6432Node key and 16 the first user key. Without the
    // 64-bit view this halves to 16.
    const auto keys = RunKeyPlaces(places);
    REQUIRE(keys.size() == 32);
    CHECK(keys[0].key == L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run");
    CHECK(keys[0].active);
    CHECK(keys[1].key == L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run\\not active");
    CHECK_FALSE(keys[1].active);
    CHECK(keys[7].key == L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunServicesOnce\\not active");
    CHECK(keys[8].key == L"SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run");
    CHECK(keys[16].root == HKEY_USERS);
    CHECK(keys[16].key == L"S-1-5-21-99\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run");
    CHECK(keys[16].type == kAutostartUserRun);
    CHECK(keys[31].key ==
          L"S-1-5-21-99\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\"
          L"RunServicesOnce\\not active");
    places.windows64 = false;
    CHECK(RunKeyPlaces(places).size() == 16);
}

TEST_CASE("a search lists every Run key of both hives and views and every startup folder") {
    StFixture st;
    const auto keys = RunKeyPlaces(st.places);
    // Puts one value in each of the 32 places; zero padding keeps the names unique and two digits
    // wide, Entry00 through Entry31.
    for (size_t i = 0; i < keys.size(); ++i)
        st.Put(keys[i].key, L"Entry" + IntToZeroPadded(static_cast<std::int64_t>(i), 2), REG_SZ,
               Utf16z(st.tool));
    st.Shortcut(st.places.commonStartup, L"Common.lnk");
    st.Shortcut(DisabledShortcutFolder(st.places, kAutostartCommonFolder), L"CommonOff.lnk");
    // The row for this file is found below under "User", so its display name ends at the first
    // dot.
    st.Shortcut(st.places.userStartup, L"User.Tool.lnk");
    st.Shortcut(DisabledShortcutFolder(st.places, kAutostartUserFolder), L"UserOff.lnk");
    REQUIRE(WriteTestFile(st.places.userStartup + L"\\readme.txt", "not a shortcut"));

    // 32 Run values plus 4 shortcuts; readme.txt is not a shortcut and gets no row.
    CHECK(st.engine->Search() == 36);
    for (size_t i = 0; i < keys.size(); ++i) {
        Node* node = st.Find(L"Entry" + IntToZeroPadded(static_cast<std::int64_t>(i), 2));
        REQUIRE(node);
        CHECK(node->Data.key == keys[i].key);
        CHECK(node->Data.AutostartType == keys[i].type);
        CHECK(node->IsChecked() == keys[i].active);
        CHECK(node->Data.RealFile_Full == UpperAscii(st.tool));
        CHECK(node->Data.RealFile_Exists);
        const bool wow = keys[i].key.find(L"Wow6432Node") != std::wstring::npos;
        CHECK(AutostartDisplayText(node->Data) == node->Data.DisplayName + (wow ? L" (32Bit)" : L""));
    }
    const struct {
        std::wstring_view name;
        std::int32_t type;
        bool active;
    } shortcuts[] = {
        {L"Common", kAutostartCommonFolder, true},
        {L"CommonOff", kAutostartCommonFolder, false},
        {L"User", kAutostartUserFolder, true},
        {L"UserOff", kAutostartUserFolder, false},
    };
    for (const auto& s : shortcuts) {
        Node* node = st.Find(s.name);
        REQUIRE(node);
        CHECK(node->Data.AutostartType == s.type);
        CHECK(node->IsChecked() == s.active);
        CHECK(UpperAscii(node->Data.Command) == UpperAscii(st.tool));  // target without arguments
        CHECK(node->Data.key.empty());
    }
    // Sorted by name.
    std::wstring previous;
    // The comparison is made in upper case, so this checks case-insensitive name order.
    for (Node* node = st.model.GetFirst(); node; node = st.model.GetNext(node)) {
        CHECK(UpperAscii(previous) <= UpperAscii(node->Data.DisplayName));
        previous = node->Data.DisplayName;
    }
}

TEST_CASE("the file behind each kind of command line") {
    StFixture st;
    // The expandable case below reads this variable; it is cleared again at the end of the case.
    SetEnvironmentVariableW(L"CX_TEST_APPS", st.temp.File(L"Apps").c_str());
    const std::wstring upperTool = UpperAscii(st.tool);
    // 32768 characters make 65536 bytes before the terminator.
    const std::wstring longCommand(32768, L'x');
    const struct {
        const char* what;
        DWORD type;
        Bytes data;
        std::wstring file;
        bool exists;
    } cases[] = {
        {"quoted with arguments", REG_SZ, Utf16z(L"\"" + st.tool + L"\" -tray"), upperTool, true},
        {"unquoted with a switch", REG_SZ, Utf16z(st.tool + L" /min"), upperTool, true},
        {"an environment variable", REG_EXPAND_SZ, Utf16z(L"%CX_TEST_APPS%\\tool.exe -x"), upperTool, true},
        {"RUNDLL32 with the library's full path", REG_SZ,
         Utf16z(gSystemFolder + L"\\rundll32.exe \"" + st.temp.File(L"Apps\\hook.dll") + L"\",Start"),
         UpperAscii(st.temp.File(L"Apps\\hook.dll")), false},
        {"a missing program", REG_SZ, Utf16z(st.temp.File(L"gone\\x.exe")),
         UpperAscii(st.temp.File(L"gone\\x.exe")), false},
        {"empty", REG_SZ, {}, L"", false},
        {"binary data", REG_BINARY, {0x41, 0x00, 0x42}, L"", false},
        {"64 KB long", REG_SZ, Utf16z(longCommand), L"", false},
    };
    // The machine Run key is removed and rewritten for each case, so Search finds exactly one row.
    // The file name is checked only where one is expected, but existence is checked in every case.
    for (const auto& c : cases) {
        CAPTURE(c.what);
        RegDeleteKey(st.scratch.Root(), st.Run(true));
        st.Put(st.Run(true), L"Case", c.type, c.data);
        REQUIRE(st.engine->Search() == 1);
        const TTreeData_Autostart& row = st.model.GetFirst()->Data;
        if (!c.file.empty())
            CHECK(row.RealFile_Full == c.file);
        CHECK(row.RealFile_Exists == c.exists);
    }
    SetEnvironmentVariableW(L"CX_TEST_APPS", nullptr);
}

TEST_CASE("own entries, exceptions and version texts") {
    StFixture st;
    // Only a command naming the program folder's own file makes the row Untouchable. "Neighbour"
    // starts with the same folder text followed by "Old", so it is another folder and is not
    // marked.
    const std::wstring own = st.places.programFolder + L"\\CX2016.exe";
    st.Put(st.Run(true), L"Own", REG_SZ, Utf16z(L"\"" + own + L"\" -tray"));
    st.Put(st.Run(true), L"Neighbour", REG_SZ, Utf16z(st.places.programFolder + L"Old\\x.exe"));
    st.Put(st.Run(false), L"Listed", REG_SZ, Utf16z(st.tool));
    st.Put(st.Run(false), L"Notepad", REG_SZ, Utf16z(gWindowsFolder + L"\\notepad.exe"));
    // The exception value is written in upper case, yet the row named "Listed" is still marked as
    // an exception.
    REQUIRE(RegWriteString(st.scratch.Root(), st.places.exceptionsKey, L"LISTED", L""));
    REQUIRE(st.engine->Search() == 4);
    CHECK(st.Find(L"Own")->Data.Untouchable);
    CHECK_FALSE(st.Find(L"Neighbour")->Data.Untouchable);
    CHECK(st.Find(L"Listed")->Data.is_Exception);
    CHECK_FALSE(st.Find(L"Own")->Data.is_Exception);
    std::wstring company;
    // The expected company is read with the same helper from notepad's version resource, so the
    // case does not depend on its text.
    GetFileVersionText(gWindowsFolder + L"\\notepad.exe", L"CompanyName", company);
    CHECK(st.Find(L"Notepad")->Data.FileCompany == company);
}

TEST_CASE("disabling and enabling moves a value with its type and bytes, in both hives") {
    const Bytes expandBytes = Utf16z(L"%ProgramFiles%\\Vendor\\tray.exe -q");
    // A fresh fixture for each hive, so the machine and user runs do not share keys.
    for (bool machine : {true, false}) {
        CAPTURE(machine);
        StFixture st;
        st.Put(st.Run(machine), L"Tray", REG_EXPAND_SZ, expandBytes);
        REQUIRE(st.engine->Search() == 1);
        REQUIRE(st.Backup());
        Node* node = st.model.GetFirst();

        // The caller sets the check state before ChangeActiveStatus; the engine then makes the
        // entry match it.
        st.model.WriteCheckState(node, CheckState::Unchecked);
        REQUIRE(st.engine->ChangeActiveStatus(node));
        CHECK_FALSE(RegValueExists(st.scratch.Root(), st.Run(machine), L"Tray"));
        CHECK(node->Data.key == st.Run(machine) + L"\\not active");
        // A new Search clears the tree, so the node has to be fetched again before it is used.
        REQUIRE(st.engine->Search() == 1);
        node = st.model.GetFirst();
        CHECK_FALSE(node->IsChecked());

        st.model.WriteCheckState(node, CheckState::Checked);
        REQUIRE(st.engine->ChangeActiveStatus(node));
        auto key = OpenKey(st.scratch.Root(), st.Run(machine), KEY_READ);
        REQUIRE(key);
        auto value = QueryValue(*key, L"Tray");
        REQUIRE(value);
        CHECK(value->type == REG_EXPAND_SZ);
        // Enabling restores the REG_EXPAND_SZ type and the unexpanded bytes, not an expanded
        // string.
        CHECK(value->bytes == expandBytes);
        CHECK_FALSE(RegValueExists(st.scratch.Root(), st.Run(machine) + L"\\not active", L"Tray"));
    }
}

TEST_CASE("every change is undone byte for byte by restoring its backup") {
    using Change = std::function<bool(StFixture&)>;
    auto check = [](StFixture& st, std::wstring_view name, CheckState state) {
        Node* node = st.Find(name);
        REQUIRE(node);
        st.model.WriteCheckState(node, state);
        return st.engine->ChangeActiveStatus(node);
    };
    auto select = [](StFixture& st, std::wstring_view name) {
        Node* node = st.Find(name);
        REQUIRE(node);
        st.model.SetSelected(node, true);
    };
    const struct {
        const char* what;
        Change change;
    } cases[] = {
        {"disable a machine Run value",
         [&](StFixture& st) { return check(st, L"Machine", CheckState::Unchecked); }},
        {"disable a 32-bit user Run value",
         [&](StFixture& st) { return check(st, L"UserWow", CheckState::Unchecked); }},
        {"enable a disabled value",
         [&](StFixture& st) { return check(st, L"Disabled", CheckState::Checked); }},
        {"disable a shortcut", [&](StFixture& st) { return check(st, L"Startup", CheckState::Unchecked); }},
        {"disable a helper object",
         [&](StFixture& st) { return check(st, L"IE-PlugIn: Helper", CheckState::Unchecked); }},
        {"enable a helper object",
         [&](StFixture& st) { return check(st, L"IE-PlugIn: Off", CheckState::Checked); }},
        {"delete values and shortcuts",
         [&](StFixture& st) {
             select(st, L"Machine");
             select(st, L"Disabled");
             select(st, L"Startup");
             select(st, L"Binary");
             // Four entries: both Run values, the disabled value and the shortcut. No helper
             // object was selected.
             return st.engine->DeleteSelectedEntries() == 4;
         }},
        {"change a command line",
         [&](StFixture& st) { return st.engine->ChangeCommandLine(st.Find(L"Machine"), L"C:\\new.exe -n"); }},
        {"change a shortcut's target",
         [&](StFixture& st) { return st.engine->ChangeCommandLine(st.Find(L"Startup"), L"C:\\new.exe"); }},
        {"add a new entry",
         [&](StFixture& st) { return st.engine->AddEntry(true, L"Fresh", L"C:\\fresh.exe"); }},
        {"add over an existing entry",
         [&](StFixture& st) { return st.engine->AddEntry(false, L"User", L"C:\\other.exe"); }},
        {"add into a missing Run key",  // the user's Run key is removed before the snapshot
         [&](StFixture& st) { return st.engine->AddEntry(false, L"First", L"C:\\first.exe"); }},
    };
    // Each case gets a fresh fixture with the same seed, so one change cannot leak into the next
    // case's snapshot.
    for (const auto& c : cases) {
        CAPTURE(std::string(c.what));
        StFixture st;
        st.Put(st.Run(true), L"Machine", REG_EXPAND_SZ, Utf16z(L"%SystemRoot%\\x.exe"));
        st.Put(st.Run(true), L"Binary", REG_BINARY, {1, 2, 3});
        st.Put(st.Run(false), L"User", REG_SZ, Utf16z(st.tool));
        st.Put(st.Run(false, L"RunOnce", true), L"UserWow", REG_SZ, Utf16z(st.tool + L" -once"));
        st.Put(st.Run(true, L"Run\\not active"), L"Disabled", REG_SZ, Utf16z(st.tool));
        st.Shortcut(st.places.commonStartup, L"Startup.lnk");
        const std::wstring ext = st.places.userSoftware + L"\\Microsoft\\Windows\\CurrentVersion\\Ext";
        // Registers two helper objects, each with a Stats\...\iexplore key, a class name and an
        // InprocServer32 server.
        for (const wchar_t* clsid :
             {L"{11111111-0000-0000-0000-000000000001}", L"{11111111-0000-0000-0000-000000000002}"}) {
            REQUIRE(RegCreateKey(st.scratch.Root(), ext + L"\\Stats\\" + clsid + L"\\iexplore"));
            const std::wstring cls = st.places.classesPrefix + L"CLSID\\" + clsid;
            // Index 36 is the last hex digit before the closing brace; only the CLSID ending in 2
            // gets Flags 1 and the name "Off", and it is the one the enable case checks.
            const bool off = clsid[36] == L'2';
            REQUIRE(RegWriteString(st.scratch.Root(), cls, L"", off ? L"Off" : L"Helper"));
            REQUIRE(RegWriteString(st.scratch.Root(), cls + L"\\InprocServer32", L"", st.tool));
            if (off)
                REQUIRE(RegWriteInteger(st.scratch.Root(), ext + L"\\Settings\\" + clsid, L"Flags", 1));
        }
        // Six rows come from Search: Machine, Binary, User, UserWow, Disabled and Startup.
        // Search_BHOs then appends the two helper objects without clearing, giving 8.
        REQUIRE(st.engine->Search() == 6);
        st.engine->Search_BHOs();
        REQUIRE(st.model.TotalCount() == 8);
        const bool deletesRunKey = std::string_view(c.what) == "add into a missing Run key";
        // The key is removed after Search, so the row list is unchanged. AddEntry must then create
        // the key, and the restore must remove it again for the snapshots to match.
        if (deletesRunKey)
            RegDeleteKey(st.scratch.Root(), st.Run(false));
        // Taken before the backup starts, so the restore is compared against the state before the
        // engine wrote anything.
        const Snapshot before = Take(st);

        REQUIRE(st.Backup());
        REQUIRE(c.change(st));
        // Proves the change reached the registry or the files, so the equality after the restore
        // is not trivially true.
        CHECK_FALSE(Take(st) == before);

        // The journal is finished before it is restored.
        BackupFinishInfo(st.engine->BackupFile);
        auto restored = RestoreBackup(st.engine->BackupFile, st.backups);
        REQUIRE_MESSAGE(restored.has_value(), std::string(restored.error().begin(), restored.error().end()));
        CHECK(Take(st) == before);
    }
}

TEST_CASE("nothing changes without a backup, and a refused change keeps the box honest") {
    StFixture st;
    st.Put(st.Run(true), L"Machine", REG_SZ, Utf16z(st.tool));
    st.Shortcut(st.places.commonStartup, L"Startup.lnk");
    REQUIRE(st.engine->Search() == 2);
    const Snapshot before = Take(st);
    Node* node = st.Find(L"Machine");
    st.model.WriteCheckState(node, CheckState::Unchecked);
    // No backup has been opened yet, so the engine refuses the change and returns false.
    CHECK_FALSE(st.engine->ChangeActiveStatus(node));
    CHECK(node->IsChecked());  // set back: the entry is still active
    st.model.SetSelected(node, true);
    CHECK(st.engine->DeleteSelectedEntries() == 0);
    // Each kind of change is refused the same way, and no row is removed.
    CHECK_FALSE(st.engine->ChangeCommandLine(node, L"C:\\x.exe"));
    CHECK_FALSE(st.engine->AddEntry(true, L"New", L"C:\\x.exe"));
    CHECK(Take(st) == before);
    CHECK(st.model.TotalCount() == 2);

    // A backup that cannot be made: still no change.
    REQUIRE(WriteTestFile(st.temp.File(L"Program\\Backups"), "a file where the folder should be"));
    CHECK_FALSE(st.Backup());
    CHECK(Take(st) == before);
}

TEST_CASE("deleting removes only the rows whose entries are gone") {
    StFixture st;
    st.Put(st.Run(true), L"Machine", REG_SZ, Utf16z(st.tool));
    st.Shortcut(st.places.userStartup, L"Locked.lnk");
    REQUIRE(st.engine->Search() == 2);
    REQUIRE(st.Backup());
    const std::wstring locked = st.places.userStartup + L"\\Locked.lnk";
    // Sharing only read access makes any delete of the shortcut fail while this handle is open.
    HANDLE hold =
        CreateFileW(locked.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    REQUIRE(hold != INVALID_HANDLE_VALUE);
    st.model.SetSelected(st.Find(L"Machine"), true);
    st.model.SetSelected(st.Find(L"Locked"), true);
    // Only the Run value is removed; the locked shortcut's row stays because its file still
    // exists.
    CHECK(st.engine->DeleteSelectedEntries() == 1);
    // The handle is closed only after the deletion attempt, so the temporary folder can still be
    // cleaned up.
    CloseHandle(hold);
    CHECK(st.model.TotalCount() == 1);
    CHECK(st.Find(L"Locked"));  // still there, so still listed
    CHECK(FileExists(locked));
}

TEST_CASE("sorting by a header click") {
    Model model;
    // Empty places are enough here: rows are added straight to the model and no search or write
    // takes place.
    TAutoStartManager engine(model, AutostartPlaces{});
    const struct {
        const wchar_t* name;
        const wchar_t* desc;
        float average;
        int count;
    } rows[] = {{L"beta", L"Z", 3.5f, 10}, {L"Alpha", L"y", 0.0f, 0}, {L"gamma", L"X", 3.5f, 4}};
    for (const auto& r : rows) {
        TTreeData_Autostart row;
        row.DisplayName = r.name;
        row.FileDesc = r.desc;
        row.Community_average = r.average;
        row.Community_count = r.count;
        model.AddChild(nullptr, std::move(row));
    }
    auto order = [&] {
        std::wstring names;
        model.ForEach([&](Node& node) { names += node.Data.DisplayName + L" "; });
        return names;
    };
    // Ascending by name, ignoring case, puts "Alpha" before "beta".
    engine.SortTree();
    CHECK(order() == L"Alpha beta gamma ");
    engine.DefaultEvent_HeaderClick(0);  // same column, ascending: turns to descending
    CHECK(order() == L"gamma beta Alpha ");
    // A new column sorts ascending. Descriptions compare upper-cased: X (gamma), y (Alpha), Z
    // (beta).
    engine.DefaultEvent_HeaderClick(1);
    CHECK(order() == L"gamma Alpha beta ");
    // Alpha has average 0 with 0 votes; gamma and beta share 3.5 and are ordered by their 4 and 10
    // votes.
    engine.DefaultEvent_HeaderClick(2);  // unrated first; equal averages by votes
    CHECK(order() == L"Alpha gamma beta ");
}
