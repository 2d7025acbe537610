// The icon saver's engine against a stand-in desktop in another process (is_desktop_probe.exe): save,
// move, restore; duplicate, missing and off-screen captions; a list view answering nonsense; save-point
// files in UTF-16 and ANSI, empty, truncated and with 100,000 icons.
#include "customization/icon_saver.h"
#include "customization/icon_saver_page.h"

#include <doctest/doctest.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "core/environment.h"
#include "core/files.h"
#include "shell/fake_shell_services.h"
#include "tests/support/fixtures.h"

namespace {

// The stand-in desktop: started with its icons, closed at the end.
class ProbeDesktop {
public:
    // Starts is_desktop_probe.exe from the running executable's folder, passing the unique title,
    // the mode and each item as its own quoted argument. It then waits up to 200 × 50 ms = 10 s
    // for the list view to be found under that title. The unique title keeps one test's probe
    // apart from any other window of class Progman.
    ProbeDesktop(const std::wstring& mode, const std::vector<std::wstring>& items)
        : title_(L"CX desktop " + UniqueTestName()) {
        std::wstring self(MAX_PATH, L'\0');
        // GetModuleFileNameW returns the number of characters written, so the resize drops the
        // unused zeros from the MAX_PATH buffer.
        self.resize(GetModuleFileNameW(nullptr, self.data(), MAX_PATH));
        std::wstring command = L"\"" + self.substr(0, self.find_last_of(L'\\')) +
                               L"\\is_desktop_probe.exe\" \"" + title_ + L"\" " + mode;
        for (const std::wstring& item : items)
            command += L" \"" + item + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        // CreateProcessW may write into the command-line buffer, which is why the string's own
        // modifiable data is passed.
        REQUIRE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &info_));
        for (int wait = 0; wait < 200 && !ListView(); ++wait)
            Sleep(50);
        REQUIRE(ListView());
    }
    // Closing the probe's top window ends its message loop. A probe still running after 5 s is
    // terminated, and both handles are closed in either case.
    ~ProbeDesktop() {
        if (HWND top = FindWindowW(L"Progman", title_.c_str()))
            PostMessageW(top, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(info_.hProcess, 5000) != WAIT_OBJECT_0)
            TerminateProcess(info_.hProcess, 1);
        CloseHandle(info_.hProcess);
        CloseHandle(info_.hThread);
    }
    const std::wstring& Title() const { return title_; }
    // The list view is looked up by title on each call, so a probe that has exited is no longer
    // found.
    HWND ListView() const { return GetDesktopListView(&title_); }
    POINT PositionOf(int index) const {
        RemoteListView view(ListView());
        // The point starts at (−1, −1), which is what callers see if Position leaves it unchanged.
        POINT where{-1, -1};
        view.Position(index, where);
        return where;
    }
    void MoveTo(int index, int x, int y) const {
        // Positions need no pointer: the message crosses the process boundary as it is.
        SendMessageW(ListView(), LVM_SETITEMPOSITION, static_cast<WPARAM>(index), MAKELPARAM(x, y));
    }

private:
    std::wstring title_;
    PROCESS_INFORMATION info_{};
};

bool SamePoint(POINT a, POINT b) {
    return a.x == b.x && a.y == b.y;
}

// Copies each wide character into a char. This is enough for the ASCII names it labels in test
// messages.
std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

}  // namespace

TEST_CASE("icon saver: save, move, restore on a desktop in another process") {
    InitEnvironmentGlobals();
    TempFolder temp;
    // This caption cannot survive an ANSI round trip, so reading it back intact shows the captions
    // travel as UTF-16.
    const std::wstring snowman = L"Caf\u00e9 \u2603 \u65e5\u672c";  // outside any ANSI code page
    ProbeDesktop desktop(L"normal", {L"Computer|20|20", L"Recycle Bin|20|110", snowman + L"|20|200",
                                     L"Twin|200|20", L"Twin|200|110", L"Notes|300|200"});
    TIconSaver::Model rows;
    TIconSaver engine(rows);
    engine.DesktopTitle = desktop.Title();

    // The status starts as Refused, so requiring Ok afterwards proves the read set it.
    DesktopAccess status = DesktopAccess::Refused;
    const std::vector<TDesktopIconInfo> icons = ReadDesktopIcons(desktop.ListView(), status);
    REQUIRE(status == DesktopAccess::Ok);
    REQUIRE(icons.size() == 6);
    CHECK(icons[0].Caption == L"Computer");
    CHECK(icons[2].Caption == snowman);
    const std::vector<POINT> before = {desktop.PositionOf(0), desktop.PositionOf(1), desktop.PositionOf(2),
                                       desktop.PositionOf(3), desktop.PositionOf(4), desktop.PositionOf(5)};
    CHECK(SamePoint(icons[1].Position, before[1]));

    // Saving three times under one name.
    std::vector<std::wstring> files;
    // Saving under an existing name numbers the file: Home.ini first, then Home_0.ini and
    // Home_1.ini.
    for (int i = 0; i < 3; ++i)
        files.push_back(engine.CreateNewSavePoint(temp.Path(), L"Home", status));
    CHECK(files == std::vector<std::wstring>{temp.File(L"Home.ini"), temp.File(L"Home_0.ini"),
                                             temp.File(L"Home_1.ini")});
    CHECK(ReadTestFile(files[0]).compare(0, 2, "\xFF\xFE") == 0);  // UTF-16 with its byte-order mark

    SavePoint point;
    REQUIRE(ReadSavePointFile(files[0], point));
    CHECK(point.Name == L"Home");
    // Count counts all six icons read, while Icons holds five entries because both Twin icons land
    // in one section.
    CHECK(point.Count == 6);
    CHECK(point.Date > 0);
    CHECK(point.Icons.size() == 5);  // the twins share one section

    // Move every icon away, then restore.
    for (int i = 0; i < 6; ++i)
        desktop.MoveTo(i, 400 + i * 10, 300);
    const RestoreReport report = engine.RestoreSavePoint(files[0]);
    CHECK(report.access == DesktopAccess::Ok);
    // The four icons moved are Computer, Recycle Bin, the Unicode caption and Notes. The two Twin
    // icons are reported once as ambiguous and left in place.
    CHECK(report.moved == 4);
    CHECK(report.ambiguous == std::vector<std::wstring>{L"Twin"});
    CHECK(report.notOnDesktop.empty());
    CHECK_FALSE(report.Complete());
    for (int i : {0, 1, 2, 5})
        CHECK_MESSAGE(SamePoint(desktop.PositionOf(i), before[static_cast<std::size_t>(i)]), i);
    // The twins stay where they were moved: which saved position belongs to which is unknown.
    CHECK(SamePoint(desktop.PositionOf(3), POINT{430, 300}));

    // The listing.
    engine.Read_Tree_FromDir(temp.Path());
    // All three numbered files are listed, and each carries the name Home given when it was saved.
    CHECK(rows.TotalCount() == 3);
    CHECK(rows.GetFirst()->Data.Name == L"Home");
}

TEST_CASE("icon saver: captions missing, positions off every screen, old ANSI files") {
    InitEnvironmentGlobals();
    TempFolder temp;
    ProbeDesktop desktop(L"normal", {L"Computer|20|20", L"Mail|20|110"});
    TIconSaver::Model rows;
    TIconSaver engine(rows);
    engine.DesktopTitle = desktop.Title();
    desktop.MoveTo(0, 100, 100);
    desktop.MoveTo(1, 100, 200);

    // An old save point written in the ANSI code page; a caption that no icon has; a position far off.
    const std::wstring old = temp.File(L"old.ini");
    // This file has no byte-order mark, so it is read as ANSI text. Gone matches no icon, and
    // Mail's position lies outside every screen.
    REQUIRE(WriteTestFile(
        old,
        "[Computer]\r\nx=30\r\ny=40\r\n[Gone]\r\nx=1\r\ny=1\r\n[Mail]\r\nx=30000\r\ny=-30000\r\n"
        "[IconSaver_DisplayInfo]\r\nCount=3\r\nName=Old\r\n"));
    const RestoreReport report = engine.RestoreSavePoint(old);
    // Only Computer moves, to (30, 40); Mail stays at (100, 200), where it was moved before the
    // restore.
    CHECK(report.moved == 1);
    CHECK(report.notOnDesktop == std::vector<std::wstring>{L"Gone"});
    CHECK(report.offScreen == std::vector<std::wstring>{L"Mail"});
    CHECK(SamePoint(desktop.PositionOf(0), POINT{30, 40}));
    CHECK(SamePoint(desktop.PositionOf(1), POINT{100, 200}));

    // Captions differ by case: different icons.
    const std::wstring cased = temp.File(L"cased.ini");
    REQUIRE(WriteTestFile(cased, "[COMPUTER]\r\nx=50\r\ny=50\r\n[iconsaver_displayinfo]\r\nCount=1\r\n"));
    // No move, and COMPUTER listed as not on the desktop, show that the upper-case section matched
    // neither icon.
    const RestoreReport none = engine.RestoreSavePoint(cased);
    CHECK(none.moved == 0);
    CHECK(none.notOnDesktop == std::vector<std::wstring>{L"COMPUTER"});
}

TEST_CASE("icon saver: bad save-point files") {
    InitEnvironmentGlobals();
    TempFolder temp;
    ProbeDesktop desktop(L"normal", {L"Icon 1|20|20"});
    TIconSaver::Model rows;
    TIconSaver engine(rows);
    engine.DesktopTitle = desktop.Title();

    SUBCASE("empty and missing files restore nothing") {
        REQUIRE(WriteTestFile(temp.File(L"empty.ini"), ""));
        CHECK(engine.RestoreSavePoint(temp.File(L"empty.ini")).moved == 0);
        // A file that does not exist reports the same access as a missing desktop list view, and
        // the page skips its clone retry on that access.
        CHECK(engine.RestoreSavePoint(temp.File(L"missing.ini")).access == DesktopAccess::NoListView);
        engine.Read_Tree_FromDir(temp.Path());
        REQUIRE(rows.TotalCount() == 1);
        // The empty file is still listed, with Count −1 and Date 0, and the page draws both cells
        // blank.
        CHECK(rows.GetFirst()->Data.Count == -1);
        CHECK(rows.GetFirst()->Data.Date == 0);
    }
    SUBCASE("a truncated file places what is complete") {
        // Icon 2 has an x with no y, so it is reported as incomplete while Icon 1 is placed at
        // (60, 70).
        REQUIRE(WriteTestFile(temp.File(L"cut.ini"), "[Icon 1]\r\nx=60\r\ny=70\r\n[Icon 2]\r\nx=5"));
        const RestoreReport report = engine.RestoreSavePoint(temp.File(L"cut.ini"));
        CHECK(report.moved == 1);
        CHECK(report.incomplete == std::vector<std::wstring>{L"Icon 2"});
        CHECK(SamePoint(desktop.PositionOf(0), POINT{60, 70}));
    }
    SUBCASE("100,000 icons") {
        std::vector<TDesktopIconInfo> many;
        for (int i = 0; i < 100000; ++i)
            many.push_back({L"Icon " + std::to_wstring(i), {i % 500, i % 400}});
        const std::wstring text = SavePointText(many, L"Many", 45000.5);
        std::string bytes = "\xFF\xFE";
        // The byte-order mark is followed by the raw wide characters, two bytes each, forming a
        // UTF-16 file.
        bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * 2);
        REQUIRE(WriteTestFile(temp.File(L"many.ini"), bytes));
        const DWORD start = GetTickCount();
        const RestoreReport report = engine.RestoreSavePoint(temp.File(L"many.ini"));
        // The 100,000-section file must restore within 20 s: one icon is moved and the other
        // 99,999 captions are reported as not on the desktop.
        CHECK(GetTickCount() - start < 20000);
        CHECK(report.moved == 1);
        CHECK(report.notOnDesktop.size() == 99999);
        engine.Read_Tree_FromDir(temp.Path());
        REQUIRE(rows.TotalCount() == 1);
        CHECK(rows.GetFirst()->Data.Count == 100000);
        CHECK(rows.GetFirst()->Data.Name == L"Many");
    }
}

TEST_CASE("icon saver: a list view answering nonsense, and none at all") {
    InitEnvironmentGlobals();
    TempFolder temp;
    TIconSaver::Model rows;
    TIconSaver engine(rows);
    DesktopAccess status = DesktopAccess::Ok;
    {
        // In this mode the list view claims five items but answers every query without data.
        // Saving then yields no file with status Garbage, and restoring moves nothing.
        ProbeDesktop desktop(L"garbage", {});
        engine.DesktopTitle = desktop.Title();
        CHECK(engine.CreateNewSavePoint(temp.Path(), L"Home", status).empty());
        CHECK(status == DesktopAccess::Garbage);
        REQUIRE(WriteTestFile(temp.File(L"saved.ini"),
                              "[Icon]\r\nx=1\r\ny=2\r\n[IconSaver_DisplayInfo]\r\nCount=1\r\n"));
        const RestoreReport report = engine.RestoreSavePoint(temp.File(L"saved.ini"));
        CHECK(report.access == DesktopAccess::Garbage);
        CHECK(report.moved == 0);
    }
    // A title no window has gives NoListView, and no Home.ini is written.
    engine.DesktopTitle = L"CX no such desktop " + UniqueTestName();
    CHECK(engine.CreateNewSavePoint(temp.Path(), L"Home", status).empty());
    CHECK(status == DesktopAccess::NoListView);
    CHECK_FALSE(FileExists(temp.File(L"Home.ini")));
    // Names that cannot name a file are refused before anything is read.
    for (const wchar_t* name : {L"   ", L"a/b", L"x:y", L"<name>"})
        CHECK_MESSAGE(!IsValidSavePointName(name), Narrow(name));
    CHECK(IsValidSavePointName(L"Home office"));
}

TEST_CASE("icon saver page: a save point made and restored on the stand-in desktop") {
    InitEnvironmentGlobals();
    TempFolder temp;
    // The two Mail icons make the restore report Mail as ambiguous, while Computer can be placed.
    ProbeDesktop desktop(L"normal", {L"Computer|20|20", L"Mail|20|110", L"Mail|120|110"});
    FakeShellServices shell;
    auto page = std::make_unique<TForm_IS>(&shell, temp.File(L"IconSaver"));
    page->AutoStart = false;
    // One retry with a 10 ms pause keeps the clone path short if the probe refuses an attempt.
    page->RetryAttempts = 1;
    page->RetryPauseMs = 10;
    page->DoCreate();
    page->FinishCreation();
    page->IconSaver->DesktopTitle = desktop.Title();
    const POINT saved = desktop.PositionOf(0);
    page->AdvEdit1.SetText(L"Desk");
    page->AdvToolBarButton_NewClick();
    CHECK(shell.errors.empty());
    REQUIRE(page->Rows.TotalCount() == 1);
    // Count is 3 because it includes both Mail icons, even though they share a section.
    CHECK(page->Rows.GetFirst()->Data.Count == 3);

    desktop.MoveTo(0, 300, 300);
    page->Rows.SetSelected(page->Rows.GetFirst(), true);
    page->VirtualDrawTree_ISChange();
    REQUIRE(page->AdvGlowButton_Restore.Enabled());
    // Computer moved, so the restore is not retried. The leftover Mail caption turns the result
    // into a warning rather than the done message.
    page->AdvGlowButton_RestoreClick();
    CHECK(SamePoint(desktop.PositionOf(0), saved));
    // The twin captions are named in the warning; nothing else is reported.
    REQUIRE(shell.warnings.size() == 1);
    CHECK(shell.warnings[0].find(L"Mail") != std::wstring::npos);
    CHECK(shell.warnings[0].find(L"Computer") == std::wstring::npos);
}
