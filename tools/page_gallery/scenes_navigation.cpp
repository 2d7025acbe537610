// tools/page_gallery/scenes_navigation.cpp — the navigation pages with real data: backups made through
// the journal (of several modules, ages and sizes, one with a saved file), usage counters, module
// starts and favourites.
#include <windows.h>

#include <string>

#include "core/backup_journal.h"
#include "core/ini_file.h"
#include "core/local_time.h"
#include "core/statistics.h"
#include "shell/backups_page.h"
#include "shell/module_catalogue.h"
#include "shell/navi_backups_page.h"
#include "shell/navi_favorites_page.h"
#include "shell/navi_module_page.h"
#include "shell/navi_stats_page.h"
#include "tests/support/fixtures.h"
#include "tools/page_gallery/gallery_scenes.h"

namespace {

// Registry key in HKEY_CURRENT_USER that every value of every backup made below is written to. The
// value names carry the backup number and value index, so no two values of one run share a name.
constexpr wchar_t kGalleryKey[] = L"Software\\CorvexaGallery\\Settings";

// Twelve backups of several modules in the backup folder (made once; a later run reuses them).
void MakeBackups(const std::wstring& folder, const std::wstring& work) {
    // The return value is ignored. When the folder already exists the call fails with
    // ERROR_ALREADY_EXISTS and the count of existing files below goes ahead.
    CreateDirectoryW(folder.c_str(), nullptr);
    WIN32_FIND_DATAW found{};
    int existing = 0;
    // Counts the .ini files already in the folder, and twelve or more means nothing is made. With
    // five present, all twelve backups are made again, not only the seven missing ones.
    HANDLE find = FindFirstFileW((folder + L"\\*.ini").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do
            ++existing;
        while (FindNextFileW(find, &found));
        FindClose(find);
    }
    if (existing >= 12)
        return;
    // One planned backup: the module key and action handed to BackupWriteInfo, the age in days
    // subtracted from the current local time, and the number of DWORD values to record.
    struct Made {
        const wchar_t* module;
        const wchar_t* action;
        double daysAgo;
        int values;
    };
    const Made made[] = {
        {L"TW", L"TW_CHANGED", 0.1, 3},  {L"SM", L"SM_CHANGED", 1.2, 2},
        {L"ST", L"ST_CHANGED", 2.5, 1},  {L"RC", L"RC_DELETED", 4.0, 40},
        {L"AS", L"AS_SECURE", 6.3, 12},  {L"IT", L"IT_AUTO", 9.0, 6},
        {L"FA", L"FA_CHANGED", 12.0, 2}, {L"CM", L"CM_CHANGED", 15.5, 1},
        {L"AUTO", L"AUTO", 21.0, 8},     {L"UNINSTALL", L"UNINSTALL_DELETED", 33.0, 5},
        {L"TW", L"TW_RESET", 45.0, 20},  {L"RC", L"RC_DELETED", 60.0, 90},
    };
    // Numbers the backups from 1 in array order, giving value names such as Backup4_0 to
    // Backup4_39 for the fourth entry.
    int count = 0;
    for (const Made& m : made) {
        // The rename below drops the last four characters of this name before adding .ini, so the
        // name must end in a four-character extension.
        const std::wstring reg = MakeBackupFileName(folder, m.module);
        ++count;
        // Every backup records values that really change (the journal skips equal ones).
        for (int i = 0; i < m.values; ++i)
            BackupSetDWord(reg, HKEY_CURRENT_USER, kGalleryKey, static_cast<DWORD>(GetTickCount() + i),
                           L"Backup" + std::to_wstring(count) + L"_" + std::to_wstring(i));
        // Only the ST backup carries a saved file, a 4096-byte file of the work folder, and its
        // info gets an empty display text.
        if (std::wstring(m.module) == L"ST") {
            const std::wstring saved = work + L"\\startup_entry.lnk";
            WriteTestFile(saved, std::string(4096, 'x'));
            BackupWriteInfo(reg, m.module, m.action, true, L"");
            BackupAddFile(reg, saved, L"1");
        } else {
            const std::wstring module = m.module;
            // Chooses the display text by module. AUTO and IT get fixed texts; RC, UNINSTALL, FA
            // and CM get their value count as text (the RC backup of 40 values shows "40"); every
            // other module gets an empty text.
            const std::wstring display =
                module == L"AUTO" ? L"Optimierung der Übersicht"
                : module == L"IT" ? L"Ethernet"
                : module == L"RC" || module == L"UNINSTALL" || module == L"FA" || module == L"CM"
                    ? std::to_wstring(m.values)
                    : L"";
            BackupWriteInfo(reg, m.module, m.action, true, display);
        }
        // Overwrites the backup's date in its .ini file with now minus daysAgo, so the list spans
        // ages up to 60 days. A daysAgo of 0.1 puts the date about 2.4 hours back.
        IniWriteDateTime(reg.substr(0, reg.size() - 4) + L".ini", L"Backup", L"DateTime",
                         LocalNowAsDateTime() - m.daysAgo);
        // Spaces consecutive backups 20 ms apart.
        Sleep(20);
    }
}

// Gives the module-start counters 35 starts over five modules, DC most. It does this only while
// the total is zero, so repeated scenes do not pile up counts.
void MakeModuleStarts() {
    if (StatsGetTotalStartCount() > 0)
        return;
    const std::pair<const wchar_t*, int> starts[] = {
        {L"DC", 14}, {L"RC", 9}, {L"SI", 6}, {L"TW", 4}, {L"PM", 2}};
    for (auto [key, count] : starts)
        for (int i = 0; i < count; ++i)
            StatsCountModuleStart(key);
}

}  // namespace

GALLERY_SCENE(L"TForm_MainNavi_Backups", [](Form& form, ShellServices&, const std::wstring& work) {
    auto* page = dynamic_cast<TForm_MainNavi_Backups*>(&form);
    if (!page)
        return;
    // Stops the page's auto-delete timer before any backup is made or read, including the
    // 60-day-old ones.
    page->VeskThreadTimer_AutoDeleteOldBackups.Enabled = false;
    MakeBackups(page->Backups.Folder(), work);
    page->Read_Backups_and_RefreshScreen();
    // Selecting in code is followed by a direct call of the change handler, so the page reacts as
    // it would to a click on the first row. An empty list skips both.
    if (TreeNodeBase* first = page->Rows.GetFirst()) {
        page->Rows.SetSelected(first, true);
        page->VirtualDrawTree_BackupsChange();
    }
    // Repaints the page and all child windows synchronously (RDW_UPDATENOW), so the picture shows
    // the freshly read list.
    RedrawWindow(page->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
});

GALLERY_SCENE(L"TForm_Backups", [](Form& form, ShellServices&, const std::wstring& work) {
    auto* page = dynamic_cast<TForm_Backups*>(&form);
    if (!page)
        return;
    // Reads the same twelve backups through the refresh button's handler.
    MakeBackups(page->Backups.Folder(), work);
    page->AdvToolBarButton_RefreshClick();
});

GALLERY_SCENE(L"TForm_MainNavi_Module", [](Form& form, ShellServices&, const std::wstring&) {
    auto* page = dynamic_cast<TForm_MainNavi_Module*>(&form);
    if (!page)
        return;
    // Sets the DC and SI favourite entries to false before the view is chosen.
    Favorites_Set(L"DC", false);
    Favorites_Set(L"SI", false);
    // CX_GALLERY_VIEW=2 or 3 pictures the other views.
    wchar_t view[8] = {};
    // The buffer starts zeroed, so an unset variable leaves it empty and the last branch picks
    // view 1.
    GetEnvironmentVariableW(L"CX_GALLERY_VIEW", view, 8);
    // Each branch clicks a view label, then acts on an element of that view. View 2 clicks the
    // first category, view 3 hovers the sixth function button, and view 1 hovers the third module
    // button.
    if (std::wstring(view) == L"2") {
        page->VeskLabelGDIP_Ansicht1Click(page->VeskLabelGDIP_Ansicht2);
        page->VeskLabelGDIP_Kategorie1Click(*page->Kategorien[0]);
    } else if (std::wstring(view) == L"3") {
        page->VeskLabelGDIP_Ansicht1Click(page->VeskLabelGDIP_Ansicht3);
        page->DorranMouseImage3State_OCOMouseEnter(*page->FunctionButtons[5]);
    } else {
        page->VeskLabelGDIP_Ansicht1Click(page->VeskLabelGDIP_Ansicht1);
        page->DorranMouseImage3State_OCOMouseEnter(*page->ModuleButtons[2]);
    }
});

GALLERY_SCENE(L"TForm_MainNavi_Favorites", [](Form& form, ShellServices&, const std::wstring&) {
    auto* page = dynamic_cast<TForm_MainNavi_Favorites*>(&form);
    if (!page)
        return;
    // Counts module starts before the favourites screen is rebuilt.
    MakeModuleStarts();
    Favorites_Set(L"SI", false);
    page->Update_FavoritenScreen();
});

GALLERY_SCENE(L"TForm_MainNavi_Stats", [](Form& form, ShellServices&, const std::wstring& work) {
    auto* page = dynamic_cast<TForm_MainNavi_Stats*>(&form);
    if (!page)
        return;
    // Fills the default backup folder rather than a page's own folder.
    MakeBackups(TBackups::DefaultFolder(), work);
    // Only Registry_ValuesScanned guards the whole set. While it is zero, all sixteen counters are
    // added to, without checking their own values.
    if (StatsReadCounter(L"Registry_ValuesScanned") == 0) {
        const std::pair<const wchar_t*, std::int64_t> counters[] = {
            {L"Registry_ValuesScanned", 184230},
            {L"Registry_ValuesDeleted", 412},
            {L"Registry_KeysScanned", 52011},
            {L"Registry_KeysDeleted", 96},
            {L"Folders_scanned", 8812},
            {L"Folders_deleted", 143},
            {L"Files_scanned", 120544},
            {L"Files_deleted", 3310},
            {L"Deleted_Bytes", 1843200000},
            {L"Files_wiped", 12},
            {L"Wiped_Bytes", 52428800},
            {L"Files_undeleted", 3},
            {L"DBEntries_scanned", 22140},
            {L"DBEntries_deleted", 1877},
            {L"CX_Starts", 41},
            {L"Contextmenu_Used", 7},
        };
        for (auto [name, amount] : counters)
            StatsAddToCounter(name, amount);
    }
    // Reads the counters after every write above.
    page->READ_Stats();
});
