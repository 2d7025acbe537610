// One-click optimizer benchmark: the optimizer's run (method 1: each cleaner searches and deletes in
// turn, the rows follow) over fixtures of all three cleaners (a browser cache of 300 files, a junk tree
// of 3,000 files with 600 to delete, a scratch registry with 200 broken entries), against the three
// cleaner pages' own searches and deletions over identical fixtures in the same run. Fixtures are made
// anew before every timed run and not timed.
#include <windows.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bare_walk.h"
#include "bench/bench_util.h"
#include "core/environment.h"
#include "core/registry.h"
#include "maintenance/drive_cleaner_page.h"
#include "maintenance/internet_cleaner_page.h"
#include "maintenance/oco_page.h"
#include "maintenance/registry_optimizer_page.h"
#include "shell/fake_shell_services.h"
#include "tests/support/fixtures.h"

namespace {

// Settings answered without a settings store: the in-use check is set to never (the Never radio
// button on, the Always one off), Chrome's cache is the only internet cleaner box checked, and
// every other box, spin and edit gets its built-in value; writes are dropped.
class BenchSettings : public LiveSettings {
public:
    bool Checked(std::wstring_view name, bool builtIn) const override {
        if (name == L"RadioButton_DC_CheckInUse_Never")
            return true;
        if (name == L"RadioButton_DC_CheckInUse_Always_CX12")
            return false;
        // Warning boxes fall through to their built-in value; only the other internet cleaner
        // boxes are forced, and of those only the Chrome cache one is on.
        if (name.starts_with(L"CheckBox_IC_") && !name.ends_with(L"_Warning"))
            return name == L"CheckBox_IC_Chrome_Cache";
        return builtIn;
    }
    bool Enabled(std::wstring_view) const override { return true; }
    int SpinValue(std::wstring_view, int builtIn) const override { return builtIn; }
    std::wstring EditText(std::wstring_view, std::wstring_view builtIn) const override {
        return std::wstring(builtIn);
    }
    void SetChecked(std::wstring_view, bool) override {}
};

// Pages are made on first request and kept by class name, so each later request for the same class
// returns the same page; a request with create false, or for a class other than the three cleaner
// pages, returns null and stores nothing.
class BenchShell : public FakeShellServices {
public:
    BenchSettings options;
    std::map<std::wstring, std::unique_ptr<Form>, std::less<>> kept;
    LiveSettings& Settings() override { return options; }
    Form* KeptPage(std::wstring_view className, bool create) override {
        if (auto found = kept.find(className); found != kept.end())
            return found->second.get();
        if (!create)
            return nullptr;
        std::unique_ptr<Form> page;
        if (className == L"TForm_IC")
            page = MakePage<TForm_IC>(this);
        else if (className == L"TForm_DC")
            page = MakePage<TForm_DC>(this);
        else if (className == L"TForm_RC")
            page = MakePage<TForm_RC>(this);
        // The map owns the page; the caller gets a raw pointer that stays valid as long as this
        // shell lives.
        return page ? (kept[std::wstring(className)] = std::move(page)).get() : nullptr;
    }
};

// The data of the three cleaners.
struct Fixture {
    // Declared before the path members, so the folder exists when their initialisers call
    // temp.File.
    TempFolder temp;
    ScratchKey scratch;
    std::wstring local = temp.File(L"user\\Local\\");
    std::wstring roaming = temp.File(L"user\\Roaming\\");
    std::wstring data = temp.File(L"data");

    // CreateDirectoryW makes one level at a time, so the list names each parent before its child.
    Fixture() {
        const std::wstring chrome = local + L"Google\\Chrome\\User Data\\Default";
        for (const std::wstring& folder :
             {temp.File(L"user"), roaming, local, local + L"Google", local + L"Google\\Chrome",
              local + L"Google\\Chrome\\User Data", chrome, chrome + L"\\Cache", data})
            CreateDirectoryW(folder.c_str(), nullptr);
        // 300 cache files of 2,048 bytes each, named f_100000 to f_100299.
        for (int i = 0; i < 300; ++i)
            WriteTestFile(chrome + L"\\Cache\\f_" + std::to_wstring(100000 + i), std::string(2048, 'x'));
        const std::wstring junk = temp.File(L"junk");
        MakeFileTree(junk, 3000, 512);
        // The ini file is written as bytes, so the junk path is narrowed one character at a time.
        std::string folder;
        for (wchar_t c : junk)
            folder += static_cast<char>(c);
        // Two drive cleaner categories, ID 1 for *.tmp and ID 2 for *.log, both recursing through
        // the junk tree.
        WriteTestFile(data + L"\\dc.ini", "[ThisINI]\r\nMinVersion=10\r\n[Temp]\r\nID=1\r\nDir1=" + folder +
                                              "\r\nFilter1=*.tmp\r\nRecurse1=1\r\n[Logs]\r\nID=2\r\nDir1=" +
                                              folder + "\r\nFilter1=*.log\r\nRecurse1=1\r\n");
        // 200 shared-library values naming DLLs under a gone folder that is never created, so each
        // one is a broken entry.
        const std::wstring shared =
            scratch.Sub(L"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs");
        for (int i = 0; i < 200; ++i)
            RegWriteInteger(scratch.Root(), shared, temp.File(L"gone\\lib" + std::to_wstring(i) + L".dll"),
                            1);
    }

    // Points a page at this fixture instead of the machine, chosen by the page's concrete type;
    // the optimizer calls it through its PreparePage hook, and the reference loop calls it
    // directly.
    void Prepare(CleanerPage& page) {
        if (auto* ic = dynamic_cast<TForm_IC*>(&page)) {
            // The engine factory captures this fixture, so the fixture has to outlive every search
            // that the page runs.
            ic->UseEngine([this](IcFindings& findings) {
                IcEnvironment environment;
                environment.roaming = roaming;
                environment.local = local;
                environment.typedUrlsRoot = scratch.Root();
                environment.typedUrlsKey = scratch.Sub(L"TypedURLs");
                return std::make_unique<TInternetCleaner>(findings, std::move(environment));
            });
            ic->UseSafeCookiesFile(temp.File(L"SafeCookies.txt"));
        } else if (auto* dc = dynamic_cast<TForm_DC*>(&page)) {
            dc->DataFolder = data;
            // Reads dc.ini from the data folder that was just set; the drive list is cleared after
            // the reload, so the reload cannot refill it.
            dc->ReloadSettings();
            dc->Drives.clear();
        } else if (auto* rc = dynamic_cast<TForm_RC*>(&page)) {
            RcSystem system;
            // The drive letter of the temporary folder.
            system.localDrives = std::wstring(1, temp.Path()[0]);
            system.fontsFolder = temp.File(L"Fonts");
            RcRoots roots;
            // Machine, classes and user roots all lie under the scratch key.
            roots.machine = {scratch.Root(), scratch.Sub(L"HKLM"), false};
            roots.classes = {scratch.Root(), scratch.Sub(L"HKCR"), false};
            roots.user = {scratch.Root(), scratch.Sub(L"HKCU"), false};
            rc->UseMachine(system, roots);
            rc->BackupFolder = temp.File(L"Backups");
            rc->ExceptionsFile = temp.File(L"rc_exceptions.txt");
        }
    }
};

// 300 cache files plus 600 junk files plus 200 registry entries gives 1,100 findings.
constexpr std::size_t kExpected = 300 + 600 + 200;

}  // namespace

int main() {
    InitRegistryLayer();
    InitEnvironmentGlobals();
    std::vector<double> ours, reference;
    // Five runs, each building fresh fixtures for both sides, because every timed run deletes what
    // it finds.
    for (int run = 0; run < 5; ++run) {
        {
            // The optimizer over its own fixture.
            Fixture fixture;
            BenchShell shell;
            auto oco = MakePage<TForm_OCO>(&shell);
            // With automatic start off, the run begins only at the timed click below, and each
            // cleaner page is pointed at the fixture first.
            oco->AutoStart = false;
            oco->PreparePage = [&](CleanerPage& page) { fixture.Prepare(page); };
            const double start = NowSeconds();
            oco->AdvGlowButton_Dummy_StartClick();
            ours.push_back(NowSeconds() - start);
            // Checks both the total of 1,100 and that the registry row reports its deletion.
            if (oco->TotalFound() != kExpected || !oco->Row(kOcoRC).Deleted) {
                std::printf("oco_run benchmark: the optimizer found %zu, expected %zu\n", oco->TotalFound(),
                            kExpected);
                return 1;
            }
        }
        {
            // The three pages' own search and deletion over an identical fixture.
            Fixture fixture;
            BenchShell shell;
            std::vector<CleanerPage*> pages;
            for (const wchar_t* name : {L"TForm_IC", L"TForm_DC", L"TForm_RC"}) {
                // Pages come through the same kept-page path the optimizer uses, with automatic
                // search off and the page in optimizer mode.
                auto* page = dynamic_cast<CleanerPage*>(shell.KeptPage(name, true));
                page->AutoStartSearch = false;
                page->OCO_MODE = true;
                fixture.Prepare(*page);
                pages.push_back(page);
            }
            std::size_t found = 0;
            const double start = NowSeconds();
            // Each page searches and then deletes before the next page starts, the same order as
            // method 1.
            for (CleanerPage* page : pages) {
                page->SearchClick();
                found += page->FindingCount();
                page->DeleteClick();
            }
            reference.push_back(NowSeconds() - start);
            if (found != kExpected) {
                std::printf("oco_run benchmark: the pages found %zu, expected %zu\n", found, kExpected);
                return 1;
            }
        }
    }
    // The benchmark reports the median of the five optimizer times against the median of the five
    // page times.
    PrintBench("oco_run", MedianOf(ours), MedianOf(reference),
               "(one-click method 1 over 300 cache files, 3000 files with 600 to delete, 200 registry "
               "entries; against the three pages' own search and delete)");
    return 0;
}
