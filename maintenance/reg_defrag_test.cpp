// Tests of the registry defragmentation: the hive list (no boot-store row, each user hive with its own
// SID), the compact copies on a fake HiveAccess (failed, short, unloadable, too large and stale
// copies never kept), the replacement made from fresh saves, the page asking before it replaces, the
// hive header test, and the machine's implementation on a scratch key (what Wine supports).
#include <doctest/doctest.h>

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/registry.h"
#include "interface_kit/messages.h"
#include "maintenance/reg_defrag.h"
#include "maintenance/reg_defrag_page.h"
#include "shell/fake_shell_services.h"
#include "tests/support/fixtures.h"

namespace {

// Hives in memory: a save writes the key's content (or fails as told, leaving what a full disk
// leaves); a file loads when it starts with "hive"; replacements are recorded with the copy's content.
class FakeHives : public HiveAccess {
public:
    // Each Hive is one key's save outcome. On success `content` is written to the file. On
    // failure, `leftBehind` is written first when it is not empty, and then `saveError` is
    // returned, which models the partial file a full disk leaves.
    struct Hive {
        Hive() = default;
        // The one-string form lets a case table write {HiveBytes(4096)} for a save that succeeds.
        Hive(std::string saved) : content(std::move(saved)) {}  // NOLINT: a table's short form
        Hive(std::string saved, DWORD error, std::string left)
            : content(std::move(saved)), saveError(error), leftBehind(std::move(left)) {}
        std::string content;
        DWORD saveError = ERROR_SUCCESS;
        std::string leftBehind;  // written before the error
    };
    // Save reaches this map through operator[], so a key the test never set gets a default Hive:
    // empty content and success. That writes an empty file, which then fails CheckLoadable.
    std::map<std::wstring, Hive> hives;
    // Every Save call is recorded in order, including the ones refused because the file exists.
    // The replacement test compares this list to see which hives were saved afresh.
    std::vector<std::wstring> saves;
    std::vector<std::string> replaced;  // "key=content of the copy"

    DWORD Save(HKEY, const std::wstring& key, const std::wstring& file) override {
        saves.push_back(key);
        // Refusing an existing file means a stale copy must be deleted before a save can succeed.
        // The stale-copy test depends on this.
        if (FileExists(file))
            return ERROR_ALREADY_EXISTS;  // as RegSaveKey
        const Hive& hive = hives[key];
        if (hive.saveError != ERROR_SUCCESS) {
            if (!hive.leftBehind.empty())
                WriteTestFile(file, hive.leftBehind);
            return hive.saveError;
        }
        return WriteTestFile(file, hive.content) ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
    }
    DWORD CheckLoadable(const std::wstring& file) override {
        // A file loads only if it begins with "hive". HiveBytes output passes; "regf-cut" and an
        // empty file get ERROR_BADDB.
        return ReadTestFile(file).starts_with("hive") ? ERROR_SUCCESS : ERROR_BADDB;
    }
    DWORD Replace(HKEY, const std::wstring& key, const std::wstring& file, const std::wstring&) override {
        // The copy is read at replace time, so the record shows what was actually handed over.
        // Each wide character is narrowed one by one, which keeps ASCII key names intact.
        replaced.push_back(std::string(key.begin(), key.end()) + "=" + ReadTestFile(file));
        return ERROR_SUCCESS;
    }
};

// The result is "hive" padded with `fill` to `size` bytes; for example, HiveBytes(6) is "hivexx".
// A size below 4 cuts into the prefix, and such bytes would not load.
std::string HiveBytes(std::size_t size, char fill = 'x') {
    std::string bytes = "hive";
    bytes.resize(size, fill);
    return bytes;
}

// Each Fixture has its own temporary folder. The copy folder path lies inside it but is not
// created; tests create it where they need it.
struct Fixture {
    TempFolder temp;
    std::wstring copies = temp.File(L"RegDefrag");
    FakeHives hives;

    // A row for `key` whose hive file holds `size` bytes.
    HiveRow Row(const std::wstring& key, std::int64_t size) {
        // The hive file is filled with exactly `size` bytes so that CurrentSize matches the file.
        // The compact copy is named after the key in the copy folder, and the backup adds the
        // "_CX9backup" suffix, the same shape the hive-list test checks for MakeHiveRows.
        HiveRow row;
        row.Key = key;
        row.RootKey = HKEY_LOCAL_MACHINE;
        row.DisplayName = L"HKEY_LOCAL_MACHINE\\" + key;
        row.HiveFile = temp.File(key + L".hive");
        WriteTestFile(row.HiveFile, std::string(static_cast<std::size_t>(size), 'h'));
        row.CurrentSize = size;
        row.CompactFile = copies + L"\\" + key;
        row.BackupFile = row.CompactFile + L"_CX9backup";
        return row;
    }
};

// These are default hooks, with nothing reported and nothing asking to stop.
OperationHooks Quiet() {
    return OperationHooks{};
}

}  // namespace

TEST_CASE("the hive list: no boot-store row, the user's hives under the user's own SID") {
    TempFolder folder;
    const std::wstring windows = folder.File(L"Windows");
    std::map<std::wstring, std::int64_t> sizes;
    // BCD-TEMPLATE has a size, and bootStorePresent is true, yet the rows below must never point
    // at a BCD file.
    for (const wchar_t* name : {L"SAM", L"SECURITY", L"DEFAULT", L"SYSTEM", L"SOFTWARE", L"BCD-TEMPLATE"})
        sizes[windows + L"\\system32\\config\\" + name] = 262144;
    sizes[folder.File(L"Users\\admin\\NTUSER.DAT")] = 524288;
    sizes[folder.File(L"Users\\admin\\AppData\\Local\\Microsoft\\Windows\\USRCLASS.DAT")] = 131072;
    // Any file not in the table reports size -1.
    auto size = [&](const std::wstring& file) {
        auto found = sizes.find(file);
        return found == sizes.end() ? std::int64_t{-1} : found->second;
    };
    HiveListInputs inputs;
    inputs.windowsFolder = windows;
    inputs.userSid = L"S-1-5-21-1-2-3-500";
    inputs.userProfile = folder.File(L"Users\\admin");
    inputs.userClassesFile = folder.File(L"Users\\admin\\AppData\\Local\\Microsoft\\Windows\\USRCLASS.DAT");
    inputs.bootStorePresent = true;
    inputs.userKeyLoaded = true;
    inputs.classesKeyLoaded = true;

    struct Case {
        const char* name;
        bool userKeyLoaded, classesKeyLoaded;
        std::vector<std::wstring> keys;
    };
    // This is the expected order. DEFAULT appears as ".DEFAULT", SYSTEM as "System" and SOFTWARE
    // as "Software". The user hives are keyed by the SID and by the SID with "_Classes".
    const Case cases[] = {
        {"both user hives loaded",
         true,
         true,
         {L"SAM", L"SECURITY", L".DEFAULT", L"S-1-5-21-1-2-3-500", L"S-1-5-21-1-2-3-500_Classes", L"System",
          L"Software"}},
        {"the user's key not loaded: no user row",
         false,
         false,
         {L"SAM", L"SECURITY", L".DEFAULT", L"System", L"Software"}},
    };
    // The same inputs are reused, and only the two loaded flags change per case.
    for (const Case& c : cases) {
        CAPTURE(c.name);
        inputs.userKeyLoaded = c.userKeyLoaded;
        inputs.classesKeyLoaded = c.classesKeyLoaded;
        const std::vector<HiveRow> rows = MakeHiveRows(inputs, L"C:\\P\\RegDefrag", size);
        std::vector<std::wstring> keys;
        for (const HiveRow& row : rows) {
            keys.push_back(row.Key);
            CHECK(row.HiveFile.find(L"BCD") == std::wstring::npos);
            CHECK(row.BackupFile == row.CompactFile + L"_CX9backup");
        }
        CHECK(keys == c.keys);
        // Index 3 is the first row after SAM, SECURITY and .DEFAULT, which is the user's hive. Its
        // copy is named after the file (NTUSER.DAT), not after the SID key.
        if (c.userKeyLoaded) {
            CHECK(rows[3].HiveFile == folder.File(L"Users\\admin\\NTUSER.DAT"));
            CHECK(rows[3].RootKey == HKEY_USERS);
            CHECK(rows[3].CompactFile == L"C:\\P\\RegDefrag\\NTUSER.DAT");
        }
    }
}

TEST_CASE("a compact copy is kept only when its save succeeded, it loads and it saves enough") {
    struct Case {
        const char* name;
        std::wstring key;
        std::int64_t hive;
        FakeHives::Hive save;
        bool kept;
    };
    // A copy the same size as its hive is not kept. SAM keeps a copy at exactly half (4096 of
    // 8192), but Software rejects exactly half and keeps 4097 bytes. "regf-cut" and an empty copy
    // fail the loadability test.
    const Case cases[] = {
        {"a smaller sound copy", L"SAM", 8192, {HiveBytes(4096)}, true},
        {"access denied", L"SECURITY", 8192, {"", ERROR_ACCESS_DENIED, ""}, false},
        {"a full disk leaves a short file", L"System", 8192, {"", ERROR_DISK_FULL, "hive-short"}, false},
        {"a short file reported as saved does not load", L"DEFAULT", 8192, {"regf-cut"}, false},
        {"a copy not smaller than the hive", L"SAM", 4096, {HiveBytes(4096)}, false},
        {"SOFTWARE at exactly half", L"Software", 8192, {HiveBytes(4096)}, false},
        {"SOFTWARE one byte above half", L"Software", 8192, {HiveBytes(4097)}, true},
        {"an empty copy", L"SAM", 8192, {""}, false},
    };
    // A fresh Fixture per case stops one case's copy file from affecting the next.
    for (const Case& c : cases) {
        CAPTURE(c.name);
        Fixture f;
        CreateDirectoryW(f.copies.c_str(), nullptr);
        f.hives.hives[c.key] = c.save;
        HiveRow row = f.Row(c.key, c.hive);
        RegDefragEngine engine(f.hives, f.copies);
        CHECK(engine.SaveCompacted(row, Quiet()) == c.kept);
        // The row is marked analysed whether or not its copy was kept.
        CHECK(row.Analysed);
        CHECK(FileExists(row.CompactFile) == c.kept);
        CHECK(RowHasSaving(row) == c.kept);
        // A rejected copy leaves CompactSize equal to CurrentSize, so the row shows no saving.
        if (!c.kept)
            CHECK(row.CompactSize == row.CurrentSize);
        // A problem text is required only for a failed save, not for copies rejected on loading or
        // size.
        if (c.save.saveError != ERROR_SUCCESS)
            CHECK_FALSE(row.Problem.empty());
    }
}

TEST_CASE("stale copies of an earlier run are replaced; an unusable copy folder stops the analysis") {
    Fixture f;
    CreateDirectoryW(f.copies.c_str(), nullptr);
    f.hives.hives[L"SAM"] = {HiveBytes(2000, 'n')};
    HiveRow row = f.Row(L"SAM", 8192);
    // If this stale copy stayed, the fake's Save would return ERROR_ALREADY_EXISTS. Reading back
    // the new 'n' content therefore shows that the engine removed the old copy before saving.
    WriteTestFile(row.CompactFile, HiveBytes(100, 's'));  // left by an earlier run
    WriteTestFile(f.copies + L"\\unrelated.tmp", "x");
    RegDefragEngine engine(f.hives, f.copies);
    REQUIRE(engine.Analyse({&row}, Quiet(), {}));
    CHECK(ReadTestFile(row.CompactFile) == HiveBytes(2000, 'n'));
    CHECK(row.CompactSize == 2000);

    // A plain file named "blocker" makes the folder blocker\RegDefrag impossible to create.
    // Analyse returns false without marking the row analysed.
    WriteTestFile(f.temp.File(L"blocker"), "a file where the folder should be");
    RegDefragEngine blocked(f.hives, f.temp.File(L"blocker\\RegDefrag"));
    HiveRow other = f.Row(L"SECURITY", 8192);
    CHECK_FALSE(blocked.Analyse({&other}, Quiet(), {}));
    CHECK_FALSE(other.Analysed);
}

TEST_CASE("replacement saves every hive afresh; a failed or short fresh save is never swapped in") {
    Fixture f;
    f.hives.hives[L"SAM"] = {HiveBytes(3000, '1')};
    f.hives.hives[L"SECURITY"] = {HiveBytes(3000, '1')};
    // The fresh copy of 9000 bytes is larger than the 8192-byte hive, so DEFAULT has no saving.
    f.hives.hives[L"DEFAULT"] = {HiveBytes(9000, '1')};        // no saving
    f.hives.hives[L"System"] = {"", ERROR_ACCESS_DENIED, ""};  // no copy at the analysis
    HiveRow sam = f.Row(L"SAM", 8192), security = f.Row(L"SECURITY", 8192), def = f.Row(L"DEFAULT", 8192),
            system = f.Row(L"System", 8192);
    RegDefragEngine engine(f.hives, f.copies);
    REQUIRE(engine.Analyse({&sam, &security, &def, &system}, Quiet(), {}));
    CHECK(RowHasSaving(sam));
    CHECK(RowHasSaving(security));
    CHECK_FALSE(RowHasSaving(def));
    CHECK_FALSE(RowHasSaving(system));
    // System would now save, but the analysis found no saving for it. The expected save list below
    // shows it is not tried again.
    f.hives.hives[L"System"] = {HiveBytes(5000, '2')};  // would save now, but was never offered

    // The registry changes after the analysis; the security hive can no longer be saved.
    f.hives.hives[L"SAM"] = {HiveBytes(3100, '2')};
    // SECURITY's fresh save now fails and leaves "hive-cut" behind. Replace must not hand it over,
    // and its compact file must be gone afterwards.
    f.hives.hives[L"SECURITY"] = {"", ERROR_DISK_FULL, "hive-cut"};
    // The list is cleared so that only the replacement's saves are compared.
    f.hives.saves.clear();
    CHECK(engine.Replace({&sam, &security, &def, &system}, Quiet()) == 1);
    CHECK(f.hives.saves == std::vector<std::wstring>{L"SAM", L"SECURITY"});
    // The content is the 3100-byte '2' bytes of the fresh save, not the 3000-byte '1' bytes from
    // the analysis.
    CHECK(f.hives.replaced == std::vector<std::string>{"SAM=" + HiveBytes(3100, '2')});
    CHECK_FALSE(FileExists(security.CompactFile));
}

TEST_CASE("the page: analysis, the saving shown, and nothing replaced without the user's yes") {
    ScratchKey settings;
    Fixture f;
    FakeShellServices shell;
    // The page owns its FakeHives, and the test reaches it through Access to set contents and read
    // the records.
    auto page = MakePage<TForm_RegDefrag>(&shell, std::make_unique<FakeHives>());
    auto& hives = dynamic_cast<FakeHives&>(page->Access());
    page->CopyFolder = f.copies;
    page->SettingsRoot = settings.Root();
    // The settings sit under a scratch key, so "don't ask again" values left on the machine cannot
    // skip the page's questions.
    page->SettingsKey = settings.Sub(L"Options");
    page->ShowWaitWindow = false;
    int reboots = 0;
    page->Reboot = [&] { ++reboots; };
    // Saving of about 1.2 %: not recommended, so Replace asks.
    hives.hives[L"SAM"] = {HiveBytes(100000)};
    hives.hives[L"System"] = {HiveBytes(100000)};
    std::vector<HiveRow> rows{f.Row(L"SAM", 102400), f.Row(L"System", 100000 + 400)};
    for (HiveRow& row : rows)
        row.CompactFile = f.copies + L"\\" + row.Key;
    page->UseRows(rows);
    // Replace stays disabled until an analysis has run.
    CHECK_FALSE(page->AdvToolBarButton_Replace.Enabled());

    // 7 and 6 are the Win32 IDNO and IDYES replies. Answering no to the question before the
    // analysis means no hive is saved.
    shell.answer = 7;  // not now
    page->AdvToolBarButton_AnalyseClick();
    CHECK(hives.saves.empty());
    shell.answer = 6;
    page->AdvToolBarButton_AnalyseClick();
    CHECK(hives.saves.size() == 2);
    CHECK(page->Analyse_done);
    CHECK(page->LastAnalyse_percent_saved > 0);
    CHECK(page->LastAnalyse_percent_saved < 2.5);
    CHECK(page->AdvToolBarButton_Replace.Enabled());
    CHECK(page->AdvSmoothCapacityBar1.Visible());
    CHECK(page->HTMLabel_Status.HTMLText().find(FormatSaving(2.5)) != std::wstring::npos);

    shell.answer = 7;  // declines the small saving
    // Declining must cost exactly one question and replace nothing.
    const std::size_t questions = shell.questions.size();
    page->AdvToolBarButton_ReplaceClick();
    CHECK(shell.questions.size() == questions + 1);
    CHECK(hives.replaced.empty());

    shell.answer = 6;  // yes to the saving; the restart question is then answered yes as well
    page->AdvToolBarButton_ReplaceClick();
    CHECK(hives.replaced.size() == 2);
    CHECK(page->LastReplaced() == 2);
    CHECK(reboots == 1);
    // After the replacement, both toolbar actions are disabled and the shell is not left locked.
    CHECK_FALSE(page->AdvToolBarButton_Analyse.Enabled());
    CHECK_FALSE(page->AdvToolBarButton_Replace.Enabled());
    CHECK_FALSE(shell.locked);
}

TEST_CASE("the hive header test: a whole header passes, a cut file or a wrong checksum does not") {
    std::string header(4096, '\0');
    header.replace(0, 4, "regf");
    auto put = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            header[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    // Offset 0x28 holds the data length, 8192. A file of 4096 + 8192 bytes matches the header, and
    // 4096 + 4096 is too short.
    put(0x28, 8192);  // two bins' worth of data
    // The seal XORs the 127 little-endian 32-bit words in bytes 0 to 507 and stores the result at
    // offset 508. The check below passes only if HiveHeaderLooksWhole computes the same sum.
    auto seal = [&] {
        std::uint32_t sum = 0;
        for (std::size_t at = 0; at < 508; at += 4)
            sum ^= static_cast<std::uint32_t>(static_cast<unsigned char>(header[at])) |
                   static_cast<std::uint32_t>(static_cast<unsigned char>(header[at + 1])) << 8 |
                   static_cast<std::uint32_t>(static_cast<unsigned char>(header[at + 2])) << 16 |
                   static_cast<std::uint32_t>(static_cast<unsigned char>(header[at + 3])) << 24;
        put(508, sum);
    };
    seal();
    CHECK(HiveHeaderLooksWhole(header, 4096 + 8192));
    CHECK_FALSE(HiveHeaderLooksWhole(header, 4096 + 4096));  // cut short
    // The checksum is right, but a header shorter than 4096 bytes still fails.
    CHECK_FALSE(HiveHeaderLooksWhole(header.substr(0, 512), 4096 + 8192));
    // Changing one byte after sealing breaks the checksum.
    header[100] = 1;  // changed after sealing
    CHECK_FALSE(HiveHeaderLooksWhole(header, 4096 + 8192));
    // Text that lacks the "regf" signature fails.
    CHECK_FALSE(HiveHeaderLooksWhole("WINE REGISTRY Version 2", 4096 + 8192));
}

// Most results are only reported through MESSAGE. The hard checks are a non-empty saved file, a
// cut copy that does not load, and a failed save of a missing key.
TEST_CASE("the machine's hives on a scratch key: what this system supports") {
    ScratchKey key;
    RegWriteString(key.Root(), key.Sub(L"Data"), L"Name", L"value");
    TempFolder folder;
    const std::wstring file = folder.File(L"saved.hive");
    WindowsHives hives;
    const DWORD saved = hives.Save(key.Root(), key.Sub(L"Data"), file);
    MESSAGE("RegSaveKey: " << saved << ", file size " << GetFileSizeByName(file));
    if (saved == ERROR_SUCCESS) {
        CHECK(GetFileSizeByName(file) > 0);
        const std::string format = IsRegfFile(ReadTestFile(file)) ? "regf" : "not regf";
        MESSAGE("trial load: " << hives.CheckLoadable(file) << " (" << format << ")");
        // Windows refuses to save over a file (the engine deletes old copies first); say what this does.
        MESSAGE("save over an existing file: " << hives.Save(key.Root(), key.Sub(L"Data"), file));
        MESSAGE("RegReplaceKey on a plain key: " << hives.Replace(key.Root(), key.Sub(L"Data"), file,
                                                                  folder.File(L"backup.hive")));
    }
    std::wstring rows;
    // This uses the machine's real inputs, with GetFileSizeByName as the size function.
    for (const HiveRow& row : MakeHiveRows(ReadHiveListInputs(), L"C:\\RegDefrag", GetFileSizeByName))
        rows += L" " + row.DisplayName + L"=" + std::to_wstring(row.CurrentSize);
    MESSAGE("hive list:" << std::string(rows.begin(), rows.end()));
    // A cut copy never loads.
    WriteTestFile(folder.File(L"cut.hive"), ReadTestFile(file).substr(0, 20));
    CHECK(hives.CheckLoadable(folder.File(L"cut.hive")) != ERROR_SUCCESS);
    CHECK(hives.Save(key.Root(), key.Sub(L"Missing"), folder.File(L"missing.hive")) != ERROR_SUCCESS);
}
