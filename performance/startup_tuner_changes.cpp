// performance/startup_tuner_changes.cpp — the startup tuner page's changes: switching entries on and off,
// deleting, editing and adding them, the exceptions, always after a backup was opened.
// filter and counters, the verdict, the changes through the page's backup, the rating download and
// the online rating.
#include "performance/startup_tuner_page.h"

#include <windows.h>

#include <shellapi.h>
#include <wincrypt.h>

#include <algorithm>
#include <cstdio>

#include "core/backup_journal.h"
#include "core/debug_log.h"
#include "core/environment.h"
#include "core/files.h"
#include "core/product.h"
#include "core/registry.h"
#include "core/strings.h"
#include "core/strings_win.h"
#include "core/trim.h"
#include "core/wow64.h"
#include "interface_kit/help_links.h"
#include "interface_kit/language_choice.h"
#include "interface_kit/messages.h"
#include "interface_kit/stripe_skinner.h"
#include "interface_kit/tree_routines_view.h"
#include "performance/rate_online_dialog.h"
#include "performance/ratings_page.h"
#include "performance/startup_tuner_dialogs.h"
#include "platform/forms/canvas.h"
#include "platform/graphics/icon_bitmap.h"
#include "platform/graphics/image_decode.h"
#include "shell/live_settings.h"
#include "shell/page_layout.h"
#include "shell/shell_services.h"

// Every change on the page goes through here first, so the old state lands in the backup under
// setup_.backupFolder before anything is touched; on failure the error box lists likely causes and
// the caller must stop.
bool TForm_ST::Start_or_continue_Backup() {
    if (ST->StartOrContinueBackup(setup_.backupFolder))
        return true;
    ShowError(
        L"Error creating backup-file! Operation aborted.\r\nPossible causes:\r\n- Disk full\r\n-Insufficient "
        L"rights\r\n- Operation blocked by another Software (Security-Software)");
    return false;
}

// Reached from Rows.OnChecked after the model has already flipped the box. With a backup the
// entry's real state is switched to match the box; without one the box is turned back. The
// counters and buttons are refreshed in both cases, and also for a null node.
void TForm_ST::VirtualDrawTree_STChecked(TAutoStartManager::Node* node) {
    if (node) {
        if (Start_or_continue_Backup()) {
            ST->ChangeActiveStatus(node);
            BackupFinishInfo(ST->BackupFile);
        } else {
            // Nothing was changed: the check box shows the entry's real state again at once.
            Rows.WriteCheckState(node, node->IsChecked() ? CheckState::Unchecked : CheckState::Checked);
        }
        VirtualDrawTree_ST.Invalidate();
    }
    VirtualDrawTree_STChange();
}

void TForm_ST::SetSelectedActive(bool active) {
    TAutoStartManager::Node* node = Selected();
    if (!node)
        return;
    // The state is set only when it differs, so an entry that already has the wanted state causes
    // no change and no backup.
    if (node->IsChecked() != active)
        Rows.SetCheckState(node, active ? CheckState::Checked : CheckState::Unchecked);
    VirtualDrawTree_ST.Invalidate();
}

void TForm_ST::AdvToolBarButton_ST_DeleteClick() {
    TAutoStartManager::Node* node = Selected();
    // Browser helper objects are not deleted from here; VirtualDrawTree_STChange also disables the
    // Delete button for them.
    if (!node || node->Data.is_BHO)
        return;
    if (AskYesOrNo(ReplaceAllNoCase(MESSAGE_ST_SURETODELETE, L"%1", node->Data.DisplayName), 7) != IDYES)
        return;
    // The question comes before the backup is opened, so a refusal leaves no backup behind.
    if (!Start_or_continue_Backup())
        return;
    ST->DeleteSelectedEntries();
    BackupFinishInfo(ST->BackupFile);
    // The list is read again so the rows match what is left on the system.
    AdvToolBarButton_RefreshClick();
}

void TForm_ST::AdvToolBarButton_ST_EditClick() {
    TAutoStartManager::Node* node = Selected();
    // Returns quietly without a dialog callback, for helper objects, and below when the dialog is
    // cancelled or the text is unchanged, so no backup is opened for a change that does nothing.
    if (!node || node->Data.is_BHO || !AskCommandLine)
        return;
    const std::optional<std::wstring> command = AskCommandLine(node->Data.Command);
    if (!command || *command == node->Data.Command)
        return;
    if (AskYesOrNo(ReplaceAllNoCase(MESSAGE_ST_SURETOCHANGECOMMAND, L"%1", node->Data.DisplayName), 7) !=
        IDYES)
        return;
    if (!Start_or_continue_Backup())
        return;
    ST->ChangeCommandLine(node, *command);
    BackupFinishInfo(ST->BackupFile);
    AdvToolBarButton_RefreshClick();
}

void TForm_ST::AdvToolBarButton_ST_NewClick() {
    if (!AskNewEntry)
        return;
    const std::optional<NewStartupEntry> entry = AskNewEntry();
    // Text of only spaces counts as empty; the dialog checks this too, but AskNewEntry can be any
    // callable, so the check is repeated here.
    if (!entry || Trim(entry->name).empty() || Trim(entry->command).empty())
        return;
    if (AskYesOrNo(MESSAGE_ST_SURETOADD, 6) != IDYES)
        return;
    // A value of that name may exist already: it is recorded in the page's backup before it is replaced.
    if (!Start_or_continue_Backup())
        return;
    // A failed write is reported, but the backup info is still shown and the list read again.
    if (!ST->AddEntry(entry->allUsers, entry->name, entry->command))
        ShowError(L"The startup entry \"" + entry->name + L"\" could not be written.");
    BackupFinishInfo(ST->BackupFile);
    AdvToolBarButton_RefreshClick();
}

void TForm_ST::MenuItem_ST_AddToExceptionClick() {
    TAutoStartManager::Node* node = Selected();
    if (!node)
        return;
    // An exception is a registry value named by the upper-case display name, set to 1, under the
    // exceptions key; unlike the other changes it opens no backup. The refresh lets is_Exception
    // and the rating column pick it up.
    RegWriteInteger(ST->Places().exceptionsRoot, ExceptionsKey(), UpperAscii(node->Data.DisplayName), 1);
    AdvToolBarButton_RefreshClick();
}

void TForm_ST::MenuItem_ST_RemoveExceptionClick() {
    TAutoStartManager::Node* node = Selected();
    if (!node)
        return;
    // Deletes by the same upper-case name the value was written under, so adding and removing
    // meet.
    RegDeleteValue(ST->Places().exceptionsRoot, ExceptionsKey(), UpperAscii(node->Data.DisplayName));
    AdvToolBarButton_RefreshClick();
}

// Delete, Edit and Online copy their toolbar buttons, which VirtualDrawTree_STChange keeps up to
// date; they come before the null check, so they do not depend on it. All other items are off
// without a selection and otherwise follow the selected row.
void TForm_ST::AdvPopupMenu_STPopup() {
    TAutoStartManager::Node* node = Selected();
    for (MenuItem& item : AdvPopupMenu_ST.Items) {
        if (item.name == L"MenuItem_ST_Delete")
            item.enabled = AdvToolBarButton_ST_Delete.Enabled();
        else if (item.name == L"MenuItem_ST_Edit")
            item.enabled = AdvToolBarButton_ST_Edit.Enabled();
        else if (item.name == L"MenuItem_ST_Online")
            item.enabled = AdvToolBarButton_ST_Online.Enabled();
        else if (!node)
            item.enabled = false;
        else if (item.name == L"MenuItem_ST_AddToException")
            item.enabled = !node->Data.is_Exception;
        else if (item.name == L"MenuItem_ST_RemoveException")
            item.enabled = node->Data.is_Exception;
        else if (item.name == L"MenuItem_ST_Activate")
            item.enabled = !node->IsChecked();
        else if (item.name == L"MenuItem_ST_Deactivate")
            item.enabled = node->IsChecked();
        else if (item.name == L"MenuItem_ST_ShowProperties")
            item.enabled = !node->Data.RealFile_Full.empty() && FileExists(node->Data.RealFile_Full);
    }
}

// Finds the file whose Properties sheet should open from a command line, upper-cased. Example:
// "C:\PROG~1\APP\A.EXE" /min loses both quotes, is expanded, is lengthened to C:\PROGRAM
// FILES\APP\A.EXE /MIN when that file exists, and is cut after .EXE. For RUNDLL commands the name
// between the .EXE part and the comma is taken instead.
std::wstring TForm_ST::PropertiesFileOf(const std::wstring& command) {
    std::wstring s = Trim(UpperAscii(command));
    // Only the leading quote goes here; the next one goes below, except in RUNDLL commands, whose
    // inner quotes stay.
    if (s.size() >= 2 && s.front() == L'"')
        s.erase(0, 1);
    if (const std::size_t quote = s.find(L'"'); quote != std::wstring::npos && s.rfind(L"RUNDLL", 0) != 0)
        s.erase(quote, 1);
    s = UpperAscii(ExpandEnvVars(s));
    // Only the part up to .EXE is a real path, so only that part is lengthened and the arguments
    // are appended again; if GetLongPathNameW fails, for example because the file is gone, the
    // short form stays.
    if (s.find(L"~1") != std::wstring::npos) {
        wchar_t longPath[MAX_PATH * 2] = {};
        const std::size_t cut = s.find(L".EXE");
        const std::wstring path = cut == std::wstring::npos ? s : s.substr(0, cut + 4);
        if (GetLongPathNameW(path.c_str(), longPath, MAX_PATH * 2) > 0)
            s = UpperAscii(longPath) + (cut == std::wstring::npos ? L"" : s.substr(cut + 4));
    }
    // A bare name such as REGEDIT.EXE is looked for in the Windows folder, then in the system
    // folder; a full path does not match there and is kept as it is.
    auto inSystemFolders = [](const std::wstring& name) -> std::wstring {
        for (const std::wstring& folder : {gWindowsFolder, gSystemFolder})
            if (!folder.empty() && FileExists(folder + L"\\" + name))
                return folder + L"\\" + name;
        return {};
    };
    if (s.rfind(L"RUNDLL", 0) != 0) {
        std::size_t end = std::wstring::npos;
        // The first extension in list order wins, not the first in the text: a command that
        // contains both .DLL and .EXE is cut after .EXE.
        for (const wchar_t* extension : {L".EXE", L".DLL", L".OCX"}) {
            if (const std::size_t at = s.find(extension); at != std::wstring::npos) {
                end = at + 4;
                break;
            }
        }
        // A command without one of these extensions gives an empty result, and the Properties
        // handler then opens nothing.
        if (end == std::wstring::npos)
            return {};
        s = Trim(s.substr(0, end));
        if (const std::wstring found = inSystemFolders(s); !found.empty())
            s = found;
        return s;
    }
    // Example: RUNDLL32.EXE SHELL32.DLL,CONTROL_RUNDLL keeps everything from five characters after
    // .EXE (the extension plus one separator), then cuts at the comma, which leaves SHELL32.DLL.
    // That name and SHELL32.DLL.DLL are then tried in the system folders.
    if (const std::size_t exe = s.find(L".EXE"); exe != std::wstring::npos)
        s = s.substr(std::min(s.size(), exe + 5));
    s = Trim(s);
    if (const std::size_t comma = s.find(L','); comma != std::wstring::npos)
        s = Trim(s.substr(0, comma));
    for (const std::wstring& candidate : {s, s + L".DLL"})
        if (const std::wstring found = inSystemFolders(candidate); !found.empty())
            return found;
    return s;
}

void TForm_ST::MenuItem_ST_ShowPropertiesClick() {
    TAutoStartManager::Node* node = Selected();
    if (!node)
        return;
    const TTreeData_Autostart& row = node->Data;
    // Commands of three characters or fewer, and rows whose resolved file is known but no longer
    // exists, open nothing.
    if (UpperAscii(row.Command).size() <= 3 || (!row.RealFile_Full.empty() && !FileExists(row.RealFile_Full)))
        return;
    const std::wstring file = PropertiesFileOf(row.Command);
    if (file.empty())
        return;
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    // With SEE_MASK_INVOKEIDLIST and the properties verb, the shell shows the file's Properties
    // sheet instead of running the file.
    info.fMask = SEE_MASK_INVOKEIDLIST;
    info.hwnd = Handle();
    info.lpVerb = L"properties";
    info.lpFile = file.c_str();
    info.nShow = SW_SHOWNORMAL;
    ShellExecuteExW(&info);
}
