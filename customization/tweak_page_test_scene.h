// customization/tweak_page_test_scene.h — the tweaking page's tests' scene: the page on a scratch
// registry (every row moved below it), the system's parameters and hibernation answered in memory,
// backups in a temporary folder and restored through the backups page's store.
#pragma once

#include "customization/tweak_page.h"

#include <doctest/doctest.h>

#include <windows.h>

#include <functional>
#include <map>

#include "core/backup_journal.h"
#include "core/environment.h"
#include "core/registry.h"
#include "core/statistics.h"
#include "interface_kit/stripe_skinner.h"
#include "platform/forms/memo.h"
#include "shell/backups_store.h"
#include "shell/fake_shell_services.h"
#include "tests/support/fixtures.h"
#include "tests/support/restore_harness.h"

// Builds the tweaking page for tests on a scratch registry. Every row's location is moved under
// the scratch key's Machine subkey, split by the row's root name; RootName gives HKCU for
// CurrentUser and for any root the switch does not list. System-parameter calls and the
// hibernation switch are answered from members that tests read afterwards, and backups go to a
// temporary folder. Seed, SeedMachine and Snapshot use the same Key mapping as the page, so values
// written there are the values the page reads. Open must run before RestoreLast or anything that
// touches page, and ChangeControls changes one row's controls on an opened page.
inline const wchar_t* RootName(RowRoot root) {
    switch (root) {
        case RowRoot::ClassesRoot:
            return L"HKCR";
        case RowRoot::LocalMachine:
            return L"HKLM";
        case RowRoot::Users:
            return L"HKU";
        case RowRoot::CurrentUser:
            break;
    }
    return L"HKCU";
}

struct TwScene {
    ScratchKey scratch;
    TempFolder temp;
    // Points statistics at the scratch key's Product subkey for as long as the scene lives.
    ScopedStatsLocation stats{{scratch.Root(), scratch.Sub(L"Product")}};
    FakeShellServices shell;
    // Root of the relocated registry: a row's key ends up at data\<root name>\<key>, as Key builds
    // it.
    std::wstring data = scratch.Sub(L"Machine");
    // Declared after the members it is built over, so it is destroyed before them; each Open
    // replaces it.
    std::unique_ptr<TForm_TW> page;
    // The system's parameters in memory: value by setter action, and the setters called.
    std::map<UINT, UINT> parameters;
    // Every action that is not a known get, in call order, repeats included.
    std::vector<UINT> parameterSets;
    // The value HibernationOn answers; SwitchHibernation overwrites it and appends each request to
    // hibernationSwitches.
    bool hibernation = true;
    std::vector<bool> hibernationSwitches;
    // Outlook Express's identity key the page is given (empty: none).
    std::wstring oeIdentity;

    // A known get answers the value last stored under its matching set action, or 1 when none was
    // stored. Any other action is recorded and stored. Example: SPI_SETCARETWIDTH with pvParam 3
    // stores 3, and a later SPI_GETCARETWIDTH writes 3 through pvParam.
    void StubParameters(TForm_TW& form) {
        static const std::map<UINT, UINT> setterOf = {
            {SPI_GETWHEELSCROLLLINES, SPI_SETWHEELSCROLLLINES},
            {SPI_GETACTIVEWINDOWTRACKING, SPI_SETACTIVEWINDOWTRACKING},
            {SPI_GETACTIVEWNDTRKZORDER, SPI_SETACTIVEWNDTRKZORDER},
            {SPI_GETACTIVEWNDTRKTIMEOUT, SPI_SETACTIVEWNDTRKTIMEOUT},
            {SPI_GETCARETWIDTH, SPI_SETCARETWIDTH},
            {SPI_GETDRAGFULLWINDOWS, SPI_SETDRAGFULLWINDOWS},
            {SPI_GETANIMATION, SPI_SETANIMATION}};
        // The registry location the page is given for these parameters, inside the relocated HKCU.
        form.SystemParametersRoot = {RowRoot::CurrentUser, data + L"\\HKCU", L""};
        form.SystemParameters = [this](UINT action, UINT uiParam, void* pvParam, UINT) {
            if (const auto get = setterOf.find(action); get != setterOf.end()) {
                // count is checked before operator[], so a get never inserts an entry.
                const UINT value = parameters.count(get->second) ? parameters[get->second] : 1;
                // ANIMATIONINFO carries its value in iMinAnimate, while the other getters receive
                // a UINT through pvParam.
                if (action == SPI_GETANIMATION)
                    static_cast<ANIMATIONINFO*>(pvParam)->iMinAnimate = static_cast<int>(value);
                else
                    *static_cast<UINT*>(pvParam) = value;
                return true;
            }
            // Actions missing from setterOf also arrive here and are stored as sets.
            parameterSets.push_back(action);
            // SPI_SETANIMATION reads the struct, and the wheel and drag setters take uiParam. The
            // other setters carry the value in the pointer argument itself, so the pointer's bits
            // are stored.
            if (action == SPI_SETANIMATION)
                parameters[action] = static_cast<UINT>(static_cast<ANIMATIONINFO*>(pvParam)->iMinAnimate);
            else if (action == SPI_SETWHEELSCROLLLINES || action == SPI_SETDRAGFULLWINDOWS)
                parameters[action] = uiParam;
            else
                parameters[action] = static_cast<UINT>(reinterpret_cast<UINT_PTR>(pvParam));
            return true;
        };
    }

    // Example: Key(RowRoot::LocalMachine, kFs) gives data +
    // \HKLM\SYSTEM\CurrentControlSet\Control\FileSystem.
    std::wstring Key(RowRoot root, const std::wstring& key) const {
        return data + L"\\" + RootName(root) + L"\\" + key;
    }

    // Makes, shows and reads the page as Windows `version` has it; `prepare` sets the page's own
    // stand-ins before it is made.
    TForm_TW& Open(int version,
                   const std::wstring& firefox = L"",
                   const std::function<void(TForm_TW&)>& prepare = {}) {
        InitEnvironmentGlobals();
        TweakContext context;
        context.wow64Twins = true;
        context.officeVersion = L"16.0";
        context.outlookVersion = L"16.0";
        context.oeIdentityKey = oeIdentity;
        // Each call replaces the page left by a previous Open.
        page = std::make_unique<TForm_TW>(&shell, &context);
        page->AutoStart = false;
        page->WindowsVersion = version;
        page->BackupFolder = temp.File(L"Backups");
        page->FirefoxFolder = firefox;
        StubParameters(*page);
        page->HibernationOn = [this] { return hibernation; };
        page->SwitchHibernation = [this](bool enable) {
            hibernationSwitches.push_back(enable);
            hibernation = enable;
            return true;
        };
        // Every row goes to CurrentUser under data, with its original root kept as a path segment
        // and its value name unchanged.
        page->RelocateRows([this](const RowLocation& at) {
            return RowLocation{RowRoot::CurrentUser, Key(at.root, at.key), at.name};
        });
        // prepare runs after the scene's stubs, so it can replace any of them, and before
        // DoCreate, so creation sees them.
        if (prepare)
            prepare(*page);
        page->DoCreate();
        page->FinishCreation();
        // The refresh runs last, after creation, so seeded values are what the returned page
        // shows.
        page->AdvToolBarButton_RefreshClick();
        return *page;
    }
    // Captures everything under data in the scratch key.
    RegistrySnapshot Snapshot() const { return SnapshotRegistry(scratch.Root(), data); }
    // Counts the .ini descriptors in the Backups folder; the count is zero when the folder or any
    // match is missing.
    size_t BackupCount() const {
        size_t count = 0;
        WIN32_FIND_DATAW found{};
        HANDLE h = FindFirstFileW((temp.File(L"Backups") + L"\\*.ini").c_str(), &found);
        if (h != INVALID_HANDLE_VALUE) {
            do
                ++count;
            while (FindNextFileW(h, &found));
            FindClose(h);
        }
        return count;
    }
    // Restores the page's last backup through TBackups, as the backups page does.
    bool RestoreLast(std::wstring& why) const {
        BackupTree tree;
        TBackups backups(tree, temp.File(L"Backups"));
        backups.Read_Backups();
        // Replaces the last four characters with .ini whatever they are, so a path ending in .reg
        // gives the same path ending in .ini.
        const std::wstring descriptor =
            page->LastBackupFile.substr(0, page->LastBackupFile.size() - 4) + L".ini";
        tree.ForEach([&](BackupTree::Node& node) {
            // The match ignores case, and every node with that path is selected.
            if (_wcsicmp(node.Data.FullPath_Inifile.c_str(), descriptor.c_str()) == 0)
                tree.SetSelected(&node, true);
        });
        // why receives the store's message, and the result is Restore_Selected's own.
        return backups.Restore_Selected(&why);
    }
    void Seed(RowRoot root, const std::wstring& key, const std::wstring& name, DWORD value) const {
        // The DWORD is passed as a signed 32-bit number, so a value such as 0x80000003 keeps its
        // bits.
        RegWriteInteger(scratch.Root(), Key(root, key), name, static_cast<std::int32_t>(value));
    }
};

// Key paths below a root; SeedMachine writes under them through Key.
inline constexpr wchar_t kFs[] = L"SYSTEM\\CurrentControlSet\\Control\\FileSystem";
inline constexpr wchar_t kPs[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";
inline constexpr wchar_t kPe[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";

// Values of a machine as Windows 7 and later leave them, several of them outside what the boxes write.
inline void SeedMachine(const TwScene& s) {
    s.Seed(RowRoot::LocalMachine, kPs, L"ConsentPromptBehaviorAdmin", 5);
    s.Seed(RowRoot::LocalMachine, kPs, L"EnableLUA", 1);
    s.Seed(RowRoot::LocalMachine, kFs, L"NtfsDisable8dot3NameCreation", 2);
    s.Seed(RowRoot::LocalMachine, kFs, L"NTFSDisableLastAccessUpdate", 0x80000003);
    s.Seed(RowRoot::LocalMachine, kPe, L"NoDriveAutoRun", 0x91);
    s.Seed(RowRoot::CurrentUser, kPe, L"NoDriveAutoRun", 0x91);
    // UserPreferencesMask is written as eight raw REG_BINARY bytes and MenuShowDelay as a string,
    // not through Seed's integer path.
    const std::uint8_t mask[8] = {0x9e, 0x1e, 0x07, 0x80, 0x12, 0, 0, 0};
    RegWriteValue(s.scratch.Root(), s.Key(RowRoot::CurrentUser, L"Control Panel\\Desktop"),
                  L"UserPreferencesMask", mask, sizeof mask, REG_BINARY);
    RegWriteString(s.scratch.Root(), s.Key(RowRoot::CurrentUser, L"Control Panel\\Desktop"), L"MenuShowDelay",
                   L"400");
}

// Puts a row's controls into another state than they show.
inline void ChangeControls(TForm_TW& page, const SettingRow& row) {
    // The lookups follow the names BuildItem gives. A component named by the id itself is a spin,
    // box, edit or joined radio. Otherwise the row's Choice buttons (id1, id2), drive boxes
    // (id_A…) or type boxes (id_<type>) are tried, in that order.
    Component* first = page.FindComponent(row.id);
    // A row that shares another row's box has no component of its own, yet ControlOf still finds
    // the shared box.
    if (!first && row.view == RowView::Check && page.ControlOf(row.id))
        return;  // a second row of another row's box: that box was changed already
    if (auto* spin = dynamic_cast<SpinEdit*>(first)) {
        if (auto* check = dynamic_cast<CheckBox*>(page.FindComponent(row.id + L"_Check")))
            check->SetChecked(!check->Checked());
        if (auto* custom = dynamic_cast<RadioButton*>(page.FindComponent(row.id + L"_Custom")))
            custom->SetChecked(true);
        // The spin moves to MinValue+1 when it is at MinValue and to MinValue otherwise, so its
        // value always differs from before. The _Check box is toggled and _Custom selected first,
        // where they exist.
        spin->SetValue(spin->Value() == spin->MinValue ? spin->MinValue + 1 : spin->MinValue);
    } else if (auto* check = dynamic_cast<CheckBox*>(first)) {
        check->SetChecked(!check->Checked());
    } else if (auto* edit = dynamic_cast<Edit*>(first)) {
        edit->SetText(edit->Text() + L"X");
    } else if (auto* joined = dynamic_cast<RadioButton*>(first)) {
        joined->SetChecked(!joined->Checked());
    } else if (auto* second = dynamic_cast<RadioButton*>(page.FindComponent(row.id + L"2"))) {
        // Checks whichever of the first two buttons is unchecked; when neither is checked, the
        // second one gets checked.
        auto* one = dynamic_cast<RadioButton*>(page.FindComponent(row.id + L"1"));
        (second->Checked() ? one : second)->SetChecked(true);
    } else if (auto* drive = dynamic_cast<CheckBox*>(page.FindComponent(row.id + L"_C"))) {
        // Only the C: box is toggled, which changes a single bit of the mask.
        drive->SetChecked(!drive->Checked());
    } else if (auto* type = dynamic_cast<CheckBox*>(page.FindComponent(row.id + L"_vbs"))) {
        type->SetChecked(!type->Checked());
    } else {
        FAIL("no control for " << std::string(row.id.begin(), row.id.end()));
    }
}
