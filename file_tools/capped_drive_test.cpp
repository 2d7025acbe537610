// file_tools/capped_drive_test.cpp — free-space wiping and full disks on a small drive of its own
// (R:, a 24 MiB tmpfs mapped by capped_drive_test.sh); never on the machine's own disk.
#include <doctest/doctest.h>

#include <windows.h>

#include <string>

#include "core/win_handles.h"
#include "file_tools/file_crypt.h"
#include "file_tools/file_manipulator_page.h"
#include "file_tools/file_split.h"
#include "file_tools/file_wiper.h"
#include "file_tools/file_wiper_page.h"
#include "file_tools/recording_wipe_io.h"
#include "file_tools/test_core_stand_ins.h"
#include "interface_kit/messages.h"
#include "shell/fake_shell_services.h"
#include "tests/support/fixtures.h"

namespace {
// The capped drive's letter, or 0 when the harness could not make one.
wchar_t CappedDrive() {
    // GetEnvironmentVariableW returns the length without the terminator, so only a value of
    // exactly one letter is taken; unset or longer values give 0.
    wchar_t value[8] = {};
    if (GetEnvironmentVariableW(L"CX_CAPPED_DRIVE", value, 8) != 1)
        return 0;
    std::wstring root = std::wstring(1, value[0]) + L":\\";
    // 64u << 20 is 64 MiB: a drive whose size cannot be read, or a larger one, is refused.
    ULARGE_INTEGER freeBytes, total;
    // Never a big disk: the cases fill the drive.
    if (!GetDiskFreeSpaceExW(root.c_str(), &freeBytes, &total, nullptr) || total.QuadPart > (64u << 20))
        return 0;
    return value[0];
}

// Free space comes from the test core routines' GetDriveSpace; -1 stays when the call leaves it
// unset.
std::int64_t FreeBytes(wchar_t drive) {
    std::int64_t freeBytes = -1, total = -1;
    TestCoreRoutines(std::make_shared<CoreCallRecord>()).GetDriveSpace(drive, freeBytes, total);
    return freeBytes;
}

// Leaves exactly `leave` free bytes on the drive with a filler file.
bool FillDriveLeaving(wchar_t drive, std::int64_t leave) {
    std::wstring filler = std::wstring(1, drive) + L":\\filler.bin";
    // When leave exceeds the free space the size is negative, the loop never runs and the final
    // check decides.
    std::int64_t size = FreeBytes(drive) - leave;
    // CREATE_ALWAYS replaces any earlier filler, and no sharing is allowed while it is written.
    UniqueFileHandle file(CreateFileW(filler.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    std::string block(65536, 'f');
    for (std::int64_t left = size; file && left > 0;) {
        // Writes go in 64 KiB blocks with a shorter last one: 100000 bytes are 65536 and then
        // 34464.
        DWORD n = left < 65536 ? static_cast<DWORD>(left) : 65536, written = 0;
        if (!WriteFile(file.Get(), block.data(), n, &written, nullptr) || written != n)
            return false;
        left -= n;
    }
    // Success needs the re-read free space to equal leave exactly, not just every write to
    // succeed.
    return file && FreeBytes(drive) == leave;
}

// Declared ahead because PrepareCappedDrive uses it before its definition.
void EmptyDrive(wchar_t drive);

// The capped drive, emptied; 0 (and the case is skipped) when there is none.
wchar_t PrepareCappedDrive() {
    wchar_t drive = CappedDrive();
    if (drive)
        EmptyDrive(drive);
    else
        MESSAGE("no capped drive: skipped");
    return drive;
}

void EmptyDrive(wchar_t drive) {
    const std::wstring root = std::wstring(1, drive) + L":";
    // Each top-level entry is first deleted as a file; where that fails, as for a folder, it is
    // removed as a tree.
    for (const auto& name : FolderNames(root)) {
        if (!DeleteFileW((root + L"\\" + name).c_str()))
            RemoveTree(root + L"\\" + name);
    }
}
}  // namespace

TEST_CASE("free space: dummy files fill the drive, get their passes and are deleted") {
    const wchar_t drive = PrepareCappedDrive();
    if (!drive)
        return;
    const std::wstring root = std::wstring(1, drive) + L":";
    // after.txt is added after the free-space item, so it is wiped once the dummies are done.
    REQUIRE(WriteTestFile(root + L"\\after.txt", "listed after the free space"));
    const std::int64_t freeBefore = FreeBytes(drive);

    auto record = std::make_shared<WipeRecord>();
    auto calls = std::make_shared<CoreCallRecord>();
    TFileWiper wiper(TestCoreRoutines(calls), MakeRecordingWipeIo(record));
    wiper.USE_WIPE_METHOD = kWipeStandard;
    int announced = -1, doneEvents = 0;
    // The callbacks keep the dummy count announced and count how often the deletion of dummies is
    // reported done.
    wiper.OnDeleteDummyCrappyFiles = [&](TFileWiper&, int count) { announced = count; };
    wiper.OnDeleteDummyCrappyFilesDone = [&](TFileWiper&, int) { doneEvents++; };
    REQUIRE(wiper.Add_FreeDiskSpace(drive, L"Free space"));
    REQUIRE(wiper.Add_File(root + L"\\after.txt"));
    int errors = -1, wiped = -1;
    wiper.Wipe(errors, wiped);

    CHECK(errors == 0);
    CHECK(wiped == 1);  // dummy files do not count
    CHECK(wiper.Items().empty());
    CHECK(FolderNames(root).empty());
    CHECK(FreeBytes(drive) == freeBefore + 4096);  // after.txt's page is free again

    std::int64_t zeroed = 0;
    int dummies = 0;
    for (const auto& w : record->writes) {
        if (w.mode == WipeOpen::CreateDummy) {
            // Every dummy is created filled with zeros; their sizes add up to the free space they
            // took.
            CHECK(w.pattern == 0x00);
            zeroed += w.size;
            dummies++;
        }
    }
    CHECK(dummies == announced);
    CHECK(doneEvents == 1);
    // All the free space was written with zeros, give or take the dummies' own bookkeeping.
    CHECK(zeroed >= freeBefore - 65536);
    CHECK(zeroed <= freeBefore);
    for (int n = 0; n < dummies; ++n) {
        std::wstring dummy = root + L"\\crappydata_" + std::to_wstring(n) + L".dat";
        CAPTURE(dummy);
        CHECK(record->PassPatterns(dummy) == std::vector<int>{0x00, 0xFF, 0x00});  // zeros, then 0xFF, 0x00
    }
    // The core's Files_wiped counter, unlike wiped, counts every dummy as well as after.txt.
    CHECK(calls->counters[L"Files_wiped"] == dummies + 1);
}

TEST_CASE("free space: a dummy that cannot be wiped is an error and the item is not done") {
    const wchar_t drive = PrepareCappedDrive();
    if (!drive)
        return;
    const std::wstring root = std::wstring(1, drive) + L":";
    // A first run shows which write is the first pass over a dummy file; the second fails it.
    auto run = [&](int failWrite, std::shared_ptr<WipeRecord>& record, int& errors) {
        // A fresh record for each run; failWrite picks the write to fail, -1 for none.
        record = std::make_shared<WipeRecord>();
        record->failWrite = failWrite;
        TFileWiper wiper(TestCoreRoutines(std::make_shared<CoreCallRecord>()), MakeRecordingWipeIo(record));
        wiper.USE_WIPE_METHOD = kWipeStandard;
        REQUIRE(wiper.Add_FreeDiskSpace(drive, L"Free space"));
        int wiped = 0;
        wiper.Wipe(errors, wiped);
        // The run's result is the number of items left in the wiper.
        return wiper.Items().size();
    };
    std::shared_ptr<WipeRecord> record;
    int errors = -1;
    REQUIRE(run(-1, record, errors) == 0);
    CHECK(errors == 0);
    int firstPass = -1;
    // The first write that is not a dummy's creation is the first pass; it can only come after at
    // least one creation, hence above 0.
    for (std::size_t i = 0; i < record->writes.size() && firstPass < 0; ++i)
        if (record->writes[i].mode != WipeOpen::CreateDummy)
            firstPass = static_cast<int>(i);
    REQUIRE(firstPass > 0);
    // The first run's leftovers are removed so that the second starts from an empty drive.
    EmptyDrive(drive);
    CHECK(run(firstPass, record, errors) == 1);  // the item stays for another try
    CHECK(errors >= 1);
    EmptyDrive(drive);
}

TEST_CASE("a full disk: a clear error, no partial output, the source untouched") {
    const wchar_t drive = PrepareCappedDrive();
    if (!drive)
        return;
    const std::wstring root = std::wstring(1, drive) + L":";
    auto calls = std::make_shared<CoreCallRecord>();
    CoreFileRoutines core = TestCoreRoutines(calls);
    FileToolHooks hooks = StopAfter(-1);

    // Encryption: the output (32 bytes more than the data) would not fit: refused.
    const std::string plain(1048576 - 8, 'p');
    REQUIRE(WriteTestFile(root + L"\\plain.bin", plain));
    // With 1 MiB free, an output of 1 MiB - 8 + 32 = 1 MiB + 24 bytes cannot fit.
    REQUIRE(FillDriveLeaving(drive, 1048576));
    CHECK(EncryptFileToCrypted({root + L"\\plain.bin", L"abcd", L"abcd"}, hooks, core) ==
          CryptStatus::NotEnoughSpace);
    // The refusal creates no file: only the filler and the source are there.
    CHECK(FolderNames(root) == std::vector<std::wstring>{L"filler.bin", L"plain.bin"});

    // The drive fills up while the run writes: the run fails and leaves nothing behind.
    REQUIRE(DeleteFileW((root + L"\\filler.bin").c_str()));
    FileToolHooks filling = hooks;
    int steps = 0;
    // Every step but the second goes on; the second fills the drive first, and a failing fill
    // stops the run there.
    filling.continueAfterStep = [&] { return ++steps != 2 || FillDriveLeaving(drive, 0); };
    CHECK(EncryptFileToCrypted({root + L"\\plain.bin", L"abcd", L"abcd"}, filling, core) ==
          CryptStatus::Failed);
    CHECK(FolderNames(root) == std::vector<std::wstring>{L"filler.bin", L"plain.bin"});
    CHECK(ReadTestFile(root + L"\\plain.bin") == plain);
    REQUIRE(DeleteFileW((root + L"\\filler.bin").c_str()));
    // An older .crypted file is in place; the failing run must not replace or remove it.
    REQUIRE(WriteTestFile(root + L"\\plain.bin.crypted", "an older encrypted file"));
    steps = 0;
    CHECK(EncryptFileToCrypted({root + L"\\plain.bin", L"abcd", L"abcd"}, filling, core) ==
          CryptStatus::Failed);
    CHECK(ReadTestFile(root + L"\\plain.bin.crypted") == "an older encrypted file");

    // Less free space than the data: refused before anything is written.
    TempFolder elsewhere;
    REQUIRE(WriteTestFile(elsewhere.File(L"big.bin"), std::string(2 * 1048576 + 1, 'b')));
    // The second failing run filled the drive again, so a split onto it is refused before any
    // piece is written.
    CHECK(SplitFile({elsewhere.File(L"big.bin"), root + L"\\out", 1048576}, hooks, core).status ==
          SplitStatus::NotEnoughSpace);
    // With an empty destination the pieces land beside the source, as the .partX name read next
    // shows.
    REQUIRE(SplitFile({elsewhere.File(L"big.bin"), L"", 1048576}, hooks, core).status ==
            SplitStatus::Success);
    JoinInfo info = InspectJoinChoice(elsewhere.File(L"big.bin.partX"), core);
    // Joining onto the full drive is refused the same way.
    CHECK(JoinFile(info, root + L"\\joined", hooks, core).status == JoinStatus::NotEnoughSpace);

    // Neither the split nor the join left anything on the drive.
    CHECK(FolderNames(root) == std::vector<std::wstring>{L"filler.bin", L"plain.bin", L"plain.bin.crypted"});

    // Pieces that fill the drive exactly leave no room for the index: the pieces go again.
    EmptyDrive(drive);
    REQUIRE(CreateDirectoryW((root + L"\\out").c_str(), nullptr));
    REQUIRE(WriteTestFile(elsewhere.File(L"exact.bin"), std::string(2 * 1048576, 'e')));
    // Exactly 2 MiB free holds the two 1 MiB pieces and nothing more, so the index cannot be
    // created and the pieces are removed again.
    REQUIRE(FillDriveLeaving(drive, 2 * 1048576));
    SplitResult split = SplitFile({elsewhere.File(L"exact.bin"), root + L"\\out", 1048576}, hooks, core);
    CHECK(split.status == SplitStatus::NewFileError);
    CHECK(FolderNames(root + L"\\out").empty());
    EmptyDrive(drive);
}

namespace {

// The manipulator page with the drive filled up as its run starts.
class FillingManipulatorPage : public TForm_FM {
public:
    using TForm_FM::TForm_FM;
    // 0 leaves the drive alone; a letter makes every run fill that drive.
    wchar_t fillDrive = 0;

protected:
    // The page's own progress is shown first; the drive is then filled when a run reports position
    // 0, so the space runs out after the run has begun.
    void ShowOperationProgress(std::int64_t position, std::int64_t maximum) override {
        TForm_FM::ShowOperationProgress(position, maximum);
        if (fillDrive && position == 0)
            FillDriveLeaving(fillDrive, 0);
    }
};

}  // namespace

TEST_CASE(
    "the manipulator page on a drive that fills up: a clear error, nothing half-written, originals kept") {
    const wchar_t drive = PrepareCappedDrive();
    if (!drive)
        return;
    const std::wstring root = std::wstring(1, drive) + L":";
    const std::string plain(3 * 1048576 + 5, 'p');
    REQUIRE(WriteTestFile(root + L"\\plain.bin", plain));
    FakeShellServices shell;
    auto page =
        MakePage<FillingManipulatorPage>(&shell, TestCoreRoutines(std::make_shared<CoreCallRecord>()));
    page->StartArguments.clear();
    page->HandleNeeded();
    // Set after the page is prepared, so only the runs started below fill the drive.
    page->fillDrive = drive;

    // Encryption.
    page->DorranMouseImage3State1Click(page->DorranMouseImage3State3);
    page->AdvFileNameEdit_Crypt.SetText(root + L"\\plain.bin");
    page->Edit_Crypt_Passwort.SetText(L"abcd");
    page->Edit_Crypt_Passwort2.SetText(L"abcd");
    page->AdvGlowButton_StartClick();
    // The page shows exactly the encryption error message.
    CHECK(shell.errors == std::vector<std::wstring>{MESSAGE_FED_CRYPT_ERROR});
    CHECK(FolderNames(root) == std::vector<std::wstring>{L"filler.bin", L"plain.bin"});
    CHECK(ReadTestFile(root + L"\\plain.bin") == plain);

    // Splitting into 1 MiB pieces.
    REQUIRE(DeleteFileW((root + L"\\filler.bin").c_str()));
    page->DorranMouseImage3State1Click(page->DorranMouseImage3State1);
    page->AdvFileNameEdit_Split.SetText(root + L"\\plain.bin");
    page->RadioButton_SplitUSER.SetChecked(true);
    page->SpinEdit_KB.SetValue(1024);
    page->AdvGlowButton_StartClick();
    // The failing split adds a second error.
    CHECK(shell.errors.size() == 2);
    // No piece is left behind and the source is unchanged.
    CHECK(FolderNames(root) == std::vector<std::wstring>{L"filler.bin", L"plain.bin"});
    CHECK(ReadTestFile(root + L"\\plain.bin") == plain);
    EmptyDrive(drive);
}

TEST_CASE("the wiper page fills a small drive's free space and leaves nothing but the drive's own files") {
    const wchar_t drive = PrepareCappedDrive();
    if (!drive)
        return;
    const std::wstring root = std::wstring(1, drive) + L":";
    // kept.bin is not listed for wiping and must come through byte for byte.
    const std::string kept(70000, 'k');
    REQUIRE(WriteTestFile(root + L"\\kept.bin", kept));
    REQUIRE(WriteTestFile(root + L"\\secret.txt", "listed for wiping"));
    const std::int64_t freeBefore = FreeBytes(drive);
    FakeShellServices shell;
    auto page = MakePage<TForm_FW>(&shell, TestCoreRoutines(std::make_shared<CoreCallRecord>()), [] {});
    page->StartArguments.clear();
    page->HandleNeeded();
    page->AddFreeSpaceOf(drive);
    page->DropPaths({root + L"\\secret.txt"});
    REQUIRE(page->Engine().Items().size() == 2);
    // 6 is IDYES, the answer that confirms the run.
    shell.answer = 6;
    page->AdvToolBarButton_FW_StartClick();

    // The disk ran full while the dummies were written; every one was wiped and removed again.
    CHECK(shell.errors.empty());
    CHECK(shell.warnings.empty());
    CHECK(page->LastErrors == 0);
    // Only secret.txt counts as wiped; the dummies do not.
    CHECK(page->LastFilesWiped == 1);
    CHECK(page->Engine().Items().empty());
    CHECK(FolderNames(root) == std::vector<std::wstring>{L"kept.bin"});
    CHECK(ReadTestFile(root + L"\\kept.bin") == kept);
    // secret.txt's space is free again, so at least the space there was before.
    CHECK(FreeBytes(drive) >= freeBefore);
    EmptyDrive(drive);
}
