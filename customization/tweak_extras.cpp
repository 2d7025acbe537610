// customization/tweak_extras.cpp — the tweaking page's settings that are no registry rows, gathered:
// each kind is built by its own routine (tweak_*.cpp), read, asked whether it changed and applied in
// the order built here; and the boot options of Windows 8 (bcdedit).
#include <windows.h>

#include "core/environment.h"
#include "core/file_bytes.h"
#include "core/hibernation.h"
#include "core/run_process.h"
#include "core/wow64.h"
#include "customization/boot_options.h"
#include "customization/firefox_prefs.h"
#include "customization/tweak_page.h"

namespace {

// bcdedit's answer to `arguments`, through a temporary file (the console's code page); empty when it
// cannot run.
std::string RunSystemBcdedit(const std::wstring& arguments) {
    wchar_t temp[MAX_PATH] = {};
    wchar_t file[MAX_PATH] = {};
    if (!GetTempPathW(MAX_PATH, temp) || !GetTempFileNameW(temp, L"bcd", 0, file))
        return {};
    {
        Wow64RedirectionOff redirection;  // the 64-bit bcdedit of the System folder
        RunProcessAndWait(
            L"cmd.exe /c \"\"" + gSystemFolder + L"\\bcdedit.exe\" " + arguments + L" > \"" + file + L"\"\"",
            L"", kShowHidden);
    }
    const auto bytes = ReadFileBytes(file);
    DeleteFileW(file);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

}  // namespace

void TForm_TW::BuildExtras() {
    if (!RunBcdedit)
        RunBcdedit = RunSystemBcdedit;
    BuildAutoLogon();
    BuildOemFile();
    BuildSystemParameters();
    BuildHibernation();
    BuildShutdownScript();
    BuildPinToStart();
    BuildClassSettings();
    BuildBootOptions();
    BuildCommandPrompt();
    BuildFirefoxPrefs();
    BuildFirefoxStyles();
}

void TForm_TW::ReadExtras(bool defaults) {
    for (Extra& extra : extras_)
        extra.read(defaults);
}

ApplyExtras TForm_TW::ExtrasForApply() {
    ApplyExtras extras;
    extras.changed = [this] {
        for (Extra& extra : extras_)
            if (extra.changed())
                return true;
        return false;
    };
    extras.apply = [this](const std::wstring& regFile) {
        int failed = 0;
        for (Extra& extra : extras_)
            if (extra.changed() && !extra.apply(regFile))
                ++failed;
        return failed;
    };
    return extras;
}

// Boot options (sheet 46): one box each, read through bcdedit, changed by its commands.
void TForm_TW::BuildBootOptions() {
    for (const BootOption& option : BootOptions()) {
        CheckBox& box = Make<CheckBox>(option.id, sheetParts_[46].box);
        box.Tag = 1;
        box.SetCaption(option.caption);
        box.SetBounds(16, sheetParts_[46].nextTop, kSheetInnerWidth, 20);
        sheetParts_[46].nextTop += 24;
        bootBoxes_.push_back(&box);
    }
    bootRead_.assign(BootOptions().size(), 0);
    Extra boot;
    boot.read = [this](bool defaults) {
        const bool windows8 = WindowsVersion >= kWin8;
        std::vector<int> states(BootOptions().size(), -1);
        if (windows8 && !defaults) {
            const BootElements global = ParseBcdeditEnum(RunBcdedit(L"/enum {globalsettings}"));
            const BootElements loader = ParseBcdeditEnum(RunBcdedit(L"/enum {default}"));
            for (size_t i = 0; i < BootOptions().size(); ++i) {
                const BootOption& option = BootOptions()[i];
                const BootState state =
                    ReadBootOption(option, std::string(option.store) == "{default}" ? loader : global);
                states[i] = state == BootState::Unknown ? -1 : (state == BootState::Checked ? 1 : 0);
            }
        }
        for (size_t i = 0; i < bootBoxes_.size(); ++i) {
            if (defaults) {
                if (bootBoxes_[i]->Enabled())
                    bootBoxes_[i]->SetChecked(BootOptions()[i].checkedByDefault);
                continue;
            }
            bootRead_[i] = states[i];
            bootBoxes_[i]->SetEnabled(windows8 && states[i] >= 0);
            bootBoxes_[i]->Hint =
                windows8 && states[i] < 0 ? Label_TW_UnknownValue.Caption() : std::wstring();
            bootBoxes_[i]->SetChecked(states[i] == 1);
        }
    };
    boot.changed = [this] {
        for (size_t i = 0; i < bootBoxes_.size(); ++i)
            if (bootBoxes_[i]->Enabled() && (bootBoxes_[i]->Checked() ? 1 : 0) != bootRead_[i])
                return true;
        return false;
    };
    boot.apply = [this](const std::wstring&) {
        // The boot store is no registry value: the journal cannot record it, so only the options the
        // user changed are sent, each on its own.
        for (size_t i = 0; i < bootBoxes_.size(); ++i) {
            if (!bootBoxes_[i]->Enabled() || (bootBoxes_[i]->Checked() ? 1 : 0) == bootRead_[i])
                continue;
            const BootOption& option = BootOptions()[i];
            RunBcdedit(bootBoxes_[i]->Checked() ? option.checkCommand : option.uncheckCommand);
            bootRead_[i] = bootBoxes_[i]->Checked() ? 1 : 0;
        }
        return true;
    };
    extras_.push_back(std::move(boot));
}
