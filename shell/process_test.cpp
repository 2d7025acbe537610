// The program as a whole, started as a process under the test's Wine prefix: the single-instance guard,
// the switches that end without a window, the context-menu registration and removal, the translation
// export, the start password, and a normal start with the client library's calls in their order.
// Each test runs a copy of the program in a scratch folder, so the shipped language files stay as
// they are.
#include <doctest/doctest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "core/explorer_integration.h"
#include "core/planned_task.h"
#include "core/product.h"
#include "core/registry.h"
#include "core/statistics.h"
#include "shell/page_registry.h"
#include "shell/start_password.h"
#include "tests/support/fixtures.h"

namespace {

// Copies a folder tree by recursion, creating each target folder before filling it. Existing files
// are overwritten, because CopyFileW gets FALSE for "fail if exists". The "." and ".." entries are
// skipped so the walk never re-enters the same or the parent folder. If the source cannot be
// listed, the empty target folder is all that is made.
void CopyTree(const std::wstring& from, const std::wstring& to) {
    CreateDirectoryW(to.c_str(), nullptr);
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((from + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        std::wstring name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            CopyTree(from + L"\\" + name, to + L"\\" + name);
        else
            CopyFileW((from + L"\\" + name).c_str(), (to + L"\\" + name).c_str(), FALSE);
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

// A copy of the program with its library, language files and skins, and a log of the library's calls.
class ProgramCopy {
public:
    // CreateProcessW in Start gets a null environment, so the child inherits PEL_INET2_LOG from
    // this test process. That variable points the library's call log into the scratch folder,
    // which gives each test a log of its own.
    ProgramCopy() {
        const std::wstring dist = TestDistFolder();
        for (const wchar_t* file : {kProgramFileName, L"pel_inet2.dll"})
            CopyFileW((dist + L"\\" + file).c_str(), folder_.File(file).c_str(), FALSE);
        CopyTree(dist + L"\\Translation", folder_.File(L"Translation"));
        CopyTree(dist + L"\\skins", folder_.File(L"skins"));
        SetEnvironmentVariableW(L"PEL_INET2_LOG", Log().c_str());
    }
    // The body runs before folder_ is destroyed, so a program still running is ended before its
    // folder goes. It is killed with exit code 1 and waited for up to five seconds. The variable
    // is cleared so that a later copy does not log into this copy's file.
    ~ProgramCopy() {
        SetEnvironmentVariableW(L"PEL_INET2_LOG", nullptr);
        if (process_) {
            TerminateProcess(process_, 1);
            WaitForSingleObject(process_, 5000);
            CloseHandle(process_);
        }
    }
    std::wstring Log() const { return folder_.File(L"pinet.log"); }
    std::wstring File(const std::wstring& name) const { return folder_.File(name); }

    bool Start(const std::wstring& argument) {
        std::wstring exe = folder_.File(kProgramFileName);
        // The path is quoted so that a scratch folder with spaces still splits correctly. An empty
        // argument leaves only a trailing space.
        std::wstring cmd = L"\"" + exe + L"\" " + argument;
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        // The command line is passed through a mutable buffer because CreateProcessW may write
        // into it. The working folder is the scratch folder, so relative paths in the program
        // resolve to the copy.
        if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            folder_.Path().c_str(), &si, &pi))
            return false;
        // Only the process handle is needed for the waits and the kill; the thread handle is
        // closed at once.
        CloseHandle(pi.hThread);
        process_ = pi.hProcess;
        pid_ = pi.dwProcessId;
        return true;
    }
    // The exit code, or -1 when the program still runs after `ms`.
    long WaitExit(DWORD ms) {
        // With a timeout of 0 this only polls. The tests use that right after EndsWithoutWindow
        // has already seen the end.
        if (WaitForSingleObject(process_, ms) != WAIT_OBJECT_0)
            return -1;
        DWORD code = 0;
        GetExitCodeProcess(process_, &code);
        return static_cast<long>(code);
    }
    // Waits for the program's end; true when it showed no window until then.
    bool EndsWithoutWindow(DWORD ms) {
        // This polls in 20 ms slices, checking for windows before each wait. It also returns false
        // on timeout, so a program that hangs fails the same check as one that shows a window.
        ULONGLONG start = GetTickCount64();
        while (GetTickCount64() - start < ms) {
            if (!VisibleWindows().empty())
                return false;
            if (WaitForSingleObject(process_, 20) == WAIT_OBJECT_0)
                return true;
        }
        return false;
    }
    std::vector<HWND> VisibleWindows() const {
        struct Search {
            DWORD pid;
            std::vector<HWND> found;
        } search{pid_, {}};
        // EnumWindows lists only top-level windows. The lambda captures nothing so it can be
        // passed as the callback, and the pid and result travel through LPARAM. Returning TRUE
        // keeps the enumeration going.
        EnumWindows(
            [](HWND hwnd, LPARAM lp) -> BOOL {
                auto* s = reinterpret_cast<Search*>(lp);
                DWORD pid = 0;
                GetWindowThreadProcessId(hwnd, &pid);
                if (pid == s->pid && IsWindowVisible(hwnd))
                    s->found.push_back(hwnd);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }
    // The first visible window of the program for which `match` holds, waiting up to `ms`.
    template <class Match>
    HWND WaitWindow(Match match, DWORD ms = 60000) {
        ULONGLONG start = GetTickCount64();
        while (GetTickCount64() - start < ms) {
            for (HWND hwnd : VisibleWindows()) {
                if (match(hwnd))
                    return hwnd;
            }
            // If the program ends before a matching window appears, this returns null at once
            // instead of waiting out the full timeout.
            if (WaitForSingleObject(process_, 20) == WAIT_OBJECT_0)
                return nullptr;
        }
        return nullptr;
    }

private:
    TempFolder folder_;
    HANDLE process_ = nullptr;
    DWORD pid_ = 0;
};

std::wstring ClassOf(HWND hwnd) {
    wchar_t name[64] = {};
    // Class names longer than 63 characters are cut, which is enough for the names compared here.
    GetClassNameW(hwnd, name, 64);
    return name;
}

std::wstring TextOf(HWND hwnd) {
    wchar_t text[256] = {};
    GetWindowTextW(hwnd, text, 256);
    return text;
}

bool IsSystemBox(HWND hwnd) {
    // "#32770" is the system dialog class. It matches message boxes, but also any other
    // dialog-template window of the program.
    return ClassOf(hwnd) == L"#32770";
}

std::vector<HWND> ChildrenOfClass(HWND parent, const wchar_t* className) {
    struct Search {
        const wchar_t* name;
        std::vector<HWND> found;
    } search{className, {}};
    // EnumChildWindows reaches all descendants, not only direct children, in enumeration order.
    // The class comparison ignores case. The password test relies on that order to take the first
    // button as confirm and the second as Cancel.
    EnumChildWindows(
        parent,
        [](HWND hwnd, LPARAM lp) -> BOOL {
            auto* s = reinterpret_cast<Search*>(lp);
            wchar_t name[64] = {};
            GetClassNameW(hwnd, name, 64);
            if (lstrcmpiW(name, s->name) == 0)
                s->found.push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::vector<std::string> LogLines(const std::wstring& file) {
    std::string text = ReadTestFile(file);
    std::vector<std::string> lines;
    size_t start = 0;
    // The log is split on CRLF only, so a lone LF stays inside a line. A final CRLF adds no empty
    // line: "a\r\nb\r\n" gives {"a","b"}, while "a\r\n\r\nb" gives {"a","","b"}.
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::string Narrow(std::wstring_view text) {
    // Each wide character is cut to its low byte. That is exact only for ASCII, which is all the
    // compared texts use here.
    return std::string(text.begin(), text.end());
}

}  // namespace

TEST_CASE("a second instance ends at once without a window") {
    // Also when it is the planned task's one-click start.
    for (const wchar_t* argument : {L"", L"-OCO"}) {
        CAPTURE(Narrow(argument));
        // Each argument gets a fresh copy, with its own scratch folder and log.
        ProgramCopy program;
        // The test takes the single-instance mutex first, with initial ownership. The next check
        // makes sure no other instance already held it, since otherwise the test would prove
        // nothing about this guard.
        HANDLE first = CreateMutexW(nullptr, TRUE, kSingleInstanceMutex);
        REQUIRE(first);
        REQUIRE(GetLastError() != ERROR_ALREADY_EXISTS);
        REQUIRE(program.Start(argument));
        CHECK(program.EndsWithoutWindow(15000));
        CHECK(program.WaitExit(0) == 0);
        CHECK(ReadTestFile(program.Log()).empty());  // not even the client library was touched
        CloseHandle(first);
    }
}

TEST_CASE("-REMOVEPLANNEDTASKS ends without creating a window or setting up the library") {
    ProgramCopy program;
    REQUIRE(program.Start(L"-REMOVEPLANNEDTASKS"));
    CHECK(program.EndsWithoutWindow(60000));
    CHECK(program.WaitExit(0) == 0);
    CHECK(ReadTestFile(program.Log()).empty());
}

// How many of the four registrations the context switches manage are in place.
int ContextRegistrations() {
    // Each bool adds 0 or 1, so the result runs from 0 to 4. These keys are machine-wide and
    // outlive each ProgramCopy, so the removal step sees what the setup step left.
    return int(IsContextMenuHandlerRegistered()) +
           int(RegKeyExists(HKEY_CLASSES_ROOT, std::wstring(L"CLSID\\") + kContextHandlerClsid)) +
           int(RegKeyExists(HKEY_CLASSES_ROOT, RecycleBinVerbKey(kRecycleBinWipeVerb))) +
           int(RegKeyExists(HKEY_CLASSES_ROOT, RecycleBinVerbKey(kRecycleBinUndeleteVerb)));
}

TEST_CASE("-SETUPCONTEXT registers the handler and both Recycle Bin verbs, -REMOVECONTEXT removes them") {
    struct Step {
        const wchar_t* argument;
        int registrations;
    };
    // The switch is written in lower case, so this step also requires the program to match
    // switches regardless of case. The removal step runs second, so it proves the keys the first
    // step wrote are gone.
    for (const Step& step : {Step{L"-setupcontext", 4}, Step{L"-REMOVECONTEXT", 0}}) {
        ProgramCopy program;
        REQUIRE(program.Start(step.argument));
        CHECK(program.EndsWithoutWindow(60000));
        CHECK(ContextRegistrations() == step.registrations);
    }
}

TEST_CASE("-SAVE writes the German file pair with every form of its list") {
    ProgramCopy program;
    // The copied German files are deleted first, so the checks below read what this run wrote.
    DeleteFileW(program.File(L"Translation\\de-de.nlang3").c_str());
    DeleteFileW(program.File(L"Translation\\index.txt").c_str());
    REQUIRE(program.Start(L"-SAVE"));
    HWND box = program.WaitWindow(IsSystemBox);
    REQUIRE(box);
    CHECK(TextOf(box) == kProductTitle);
    // PostMessageW lets the test thread go on without waiting for the box's handler to return.
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    CHECK(program.WaitExit(30000) == 0);

    std::string file = ReadTestFile(program.File(L"Translation\\de-de.nlang3"));
    REQUIRE(file.size() > 2);
    // FF FE at the start is the UTF-16 little-endian byte order mark.
    CHECK(static_cast<unsigned char>(file[0]) == 0xFF);
    CHECK(static_cast<unsigned char>(file[1]) == 0xFE);
    // The added leading newline lets every form, including one on the first line, be found only at
    // a line start.
    std::string index = "\n" + ReadTestFile(program.File(L"Translation\\index.txt"));
    for (std::wstring_view form : TranslationExportForms()) {
        CAPTURE(Narrow(form));
        // The first character of each form is dropped, and the rest must be followed by a dot.
        CHECK(index.find("\n" + Narrow(form.substr(1)) + ".") != std::string::npos);
    }
}

TEST_CASE("the start password refuses a wrong entry and Cancel ends the program") {
    // The value the start-up reads; removed again whatever the test's outcome.
    struct StoredPassword {
        // The value is written to the machine-wide key and removed in the destructor, so a failed
        // REQUIRE still cleans it up.
        StoredPassword() {
            written = RegWriteString(HKEY_LOCAL_MACHINE, kStartPasswordKey, kStartPasswordValue,
                                     EncodeStartPassword(L"secret1"));
        }
        ~StoredPassword() { RegDeleteValue(HKEY_LOCAL_MACHINE, kStartPasswordKey, kStartPasswordValue); }
        bool written = false;
    } password;
    REQUIRE(password.written);
    ProgramCopy program;
    REQUIRE(program.Start(L""));
    // The password dialog is taken to be the first visible window with an Edit descendant.
    HWND dialog = program.WaitWindow([](HWND hwnd) { return !ChildrenOfClass(hwnd, L"Edit").empty(); });
    REQUIRE(dialog);
    HWND edit = ChildrenOfClass(dialog, L"Edit").front();
    std::vector<HWND> buttons = ChildrenOfClass(dialog, L"Button");
    REQUIRE(buttons.size() == 2);
    // "Secret1" differs from the stored "secret1" only in case, so the test also requires a
    // case-sensitive comparison.
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Secret1"));
    PostMessageW(buttons[0], BM_CLICK, 0, 0);
    HWND wrong = program.WaitWindow(IsSystemBox, 20000);
    REQUIRE(wrong);
    PostMessageW(wrong, WM_COMMAND, IDOK, 0);
    // Still asking: the dialog stays; Cancel ends the program without the main window.
    CHECK(program.WaitExit(1000) == -1);
    CHECK(IsWindow(dialog));
    PostMessageW(buttons[1], BM_CLICK, 0, 0);
    CHECK(program.WaitExit(30000) == 0);
}

TEST_CASE("a normal start shows the main window and calls the client library in its order") {
    const std::int64_t startsBefore = StatsReadCounter(L"CX_Starts");
    ProgramCopy program;
    REQUIRE(program.Start(L""));
    HWND main = program.WaitWindow(
        [](HWND hwnd) { return TextOf(hwnd).find(L"(Version 12.00.40)") != std::wstring::npos; });
    REQUIRE(main);
    PostMessageW(main, WM_CLOSE, 0, 0);
    CHECK(program.WaitExit(30000) == 0);
    std::vector<std::string> lines;
    bool menuAfterChecks = true, checksSeen = false;
    // GetMenuItems lines are left out of the compared sequence. They are checked only for coming
    // after the first StartAllChecks line.
    for (const std::string& line : LogLines(program.Log())) {
        checksSeen = checksSeen || line.rfind("pinet_StartAllChecks", 0) == 0;
        if (line.rfind("pinet_GetMenuItems", 0) == 0)
            menuAfterChecks = menuAfterChecks && checksSeen;  // the internet menu, built at set-up
        else
            lines.push_back(line);
    }
    CHECK(menuAfterChecks);
    // 2147483650 is the decimal value of HKEY_LOCAL_MACHINE, the form in which the log writes the
    // root key.
    const std::string key = "2147483650," + Narrow(kProductKey) + "\\pel_inet";
    const std::vector<std::string> expected = {
        "pinet_Init(2)",
        "pinet_SetBaseFolder(" + Narrow(program.File(L"")) + ")",
        "pinet_SetProductID(1201)",
        "pinet_SetProductVersion(12.00.40)",
        "pinet_SetProductName(Pellior Corvexa 2016)",
        "pinet_SetProductName(Pellior Corvexa 2016)",
        "pinet_SetProductLang(",  // the chosen language's code
        "pinet_SetRegistryKey(" + key + ")",
        "pinet_SetUserRegistryKey(" + key + ")",
        "pinet_SetSystemRegistryKey(" + key + ")",
        "pinet_InitAnalyticsManager()",
        "pinet_StartAllChecks(window)",
        "pinet_Shutdown(window)",
        "pinet_Destroy()",
    };
    CHECK(StatsReadCounter(L"CX_Starts") == startsBefore + 1);
    REQUIRE(lines.size() == expected.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        CAPTURE(i);
        // The expected entries are prefixes, so the entry "pinet_SetProductLang(" accepts any
        // language code.
        CHECK(lines[i].rfind(expected[i], 0) == 0);
    }
}

TEST_CASE("-SETUPLT2 sets the client library up and ends without a window") {
    const std::int64_t startsBefore = StatsReadCounter(L"CX_Starts");
    ProgramCopy program;
    REQUIRE(program.Start(L"-SETUPLT2"));
    CHECK(program.EndsWithoutWindow(60000));
    CHECK(program.WaitExit(0) == 0);
    const std::vector<std::string> lines = LogLines(program.Log());
    // Only the first and last calls and the presence of StartAllChecks are checked here, not the
    // full order.
    REQUIRE(lines.size() >= 3);
    CHECK(lines.front() == "pinet_Init(2)");
    bool checks = false;
    for (const std::string& line : lines)
        checks = checks || line.rfind("pinet_StartAllChecks", 0) == 0;
    CHECK(checks);
    CHECK(lines.back() == "pinet_Destroy()");
    CHECK(StatsReadCounter(L"CX_Starts") == startsBefore);  // not a normal start
}

TEST_CASE("-ADDOCOTASK asks at most once, and ends at once once it has asked") {
    struct AskedValue {
        ~AskedValue() { RegDeleteValue(HKEY_LOCAL_MACHINE, kProductKey, L"Setup_PlannedOCOTask_asked"); }
    } cleanup;
    RegDeleteValue(HKEY_LOCAL_MACHINE, kProductKey, L"Setup_PlannedOCOTask_asked");
    // The first half runs only where a task can be planned and none exists yet. Otherwise only the
    // already-asked half below is checked.
    if (IsTaskSchedulerAvailable() && Count_Planned_Tasks_For_This_Application() == 0) {
        ProgramCopy program;
        REQUIRE(program.Start(L"-ADDOCOTASK"));
        // The question box: the window with a "No" button (it refuses to close without an answer).
        auto noButton = [](HWND hwnd) -> HWND {
            for (HWND button : ChildrenOfClass(hwnd, L"Button"))
                if (TextOf(button) == L"No" || TextOf(button) == L"Nein")
                    return button;
            return nullptr;
        };
        HWND question = program.WaitWindow([&](HWND hwnd) { return noButton(hwnd) != nullptr; }, 60000);
        REQUIRE(question);
        PostMessageW(noButton(question), BM_CLICK, 0, 0);
        CHECK(program.WaitExit(30000) == 0);
        // Answering No still records that the question was asked, and no task is created.
        CHECK(RegReadInteger(HKEY_LOCAL_MACHINE, kProductKey, L"Setup_PlannedOCOTask_asked") == 1);
        CHECK(Count_Planned_Tasks_For_This_Application() == 0);
    }
    // The value is set directly, so this half is tested even when the first half was skipped.
    RegWriteInteger(HKEY_LOCAL_MACHINE, kProductKey, L"Setup_PlannedOCOTask_asked", 1);
    ProgramCopy again;
    REQUIRE(again.Start(L"-ADDOCOTASK"));
    CHECK(again.EndsWithoutWindow(60000));
    CHECK(again.WaitExit(0) == 0);
    CHECK(ReadTestFile(again.Log()).empty());  // the library is never set up on this path
}

TEST_CASE("-OCO starts the one-click optimizer as its button does: counted, the method asked first") {
    struct FirstStartValue {
        // The earlier value, or its absence, is saved so the destructor can restore it exactly.
        bool had = RegValueExists(HKEY_LOCAL_MACHINE, kProductKey, L"OCO_FirstStartDone");
        std::int32_t value = RegReadInteger(HKEY_LOCAL_MACHINE, kProductKey, L"OCO_FirstStartDone");
        ~FirstStartValue() {
            if (had)
                RegWriteInteger(HKEY_LOCAL_MACHINE, kProductKey, L"OCO_FirstStartDone", value);
            else
                RegDeleteValue(HKEY_LOCAL_MACHINE, kProductKey, L"OCO_FirstStartDone");
        }
    } restore;
    // The value is deleted so that the first-start question must appear.
    RegDeleteValue(HKEY_LOCAL_MACHINE, kProductKey, L"OCO_FirstStartDone");
    const std::int64_t usedBefore = StatsReadCounter(L"Contextmenu_Used");
    ProgramCopy program;
    REQUIRE(program.Start(L"-oco"));
    // The first-start question comes before anything is searched; the program is ended there.
    HWND question = program.WaitWindow(
        [](HWND hwnd) { return TextOf(hwnd) == L"Bitte Arbeitsmethode w\u00e4hlen"; }, 60000);
    CHECK(question != nullptr);
    // The counter has already gone up by the time the question shows. The copy's destructor then
    // kills the program while the question is still open.
    CHECK(StatsReadCounter(L"Contextmenu_Used") == usedBefore + 1);
}
