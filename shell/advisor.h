// shell/advisor.h — the maintenance advisor behind the start page's overview: the findings of a scan
// as suggestions in three lists (clean-up, optimize, security), the checks of the system settings
// the overview offers to change, the user's system profile, the store of hidden suggestions, the old
// Windows Update downloads and the date of the last optimization. No windows.
//
// Every place it reads or writes is in AdvisorPlaces, so tests point it at a scratch key and a
// temporary folder; DefaultAdvisorPlaces() is this machine.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/operation_hooks.h"

// One finding the problems dialog shows and the optimize step fixes.
struct TVorschlag {
    std::wstring ID;    // "SM", a tweak word, or a cleaner id ("IC_FIREFOX", "RC_3", "DC_7", "OLD_BACKUPS")
    std::wstring Name;  // the service or value name; empty for most kinds
    std::int32_t Value = 0;
    std::int64_t Bytes = 0;
    std::wstring Header, Header2;
    std::int32_t IconIndex = 0;
    std::wstring Html;
};
using VorschlagList = std::vector<std::unique_ptr<TVorschlag>>;

struct TTuningProfile {
    std::int32_t SSD = 0;          // 0 leave alone, 1 yes, 2 no
    std::int32_t Ruhezustand = 0;  // hibernation wanted
    std::int32_t Indexdienst = 0;  // Windows Search wanted
    std::int32_t Search_Old_Backups = 1;
    std::int32_t HideProblemDialogIfCleanerOnly = 0;
    std::int32_t AutoStartScan = 0;
};

// A service the service manager rates as not needed.
struct UnneededService {
    std::wstring regName, displayName;
    float average = 0.0f;
    std::int32_t votes = 0;
};

struct AdvisorPlaces {
    HKEY machineRoot = HKEY_LOCAL_MACHINE;
    std::wstring machinePrefix;  // put before the system's own keys ("SYSTEM\...") in tests
    HKEY productRoot = HKEY_LOCAL_MACHINE;
    std::wstring productKey;  // the product key
    HKEY userRoot = HKEY_CURRENT_USER;
    std::wstring userPrefix;
    bool redirectUser = true;  // RedirectCurrentUserKey for the user's values
    std::wstring windowsFolder;
    int windowsMajor = 10;
    std::function<std::wstring()> firefoxProfileFolder;
    std::function<bool()> hiberfilExists;
    std::function<std::int64_t()> hiberfilSize;
    std::function<bool(const std::wstring& exeName)> processRunning;
    std::function<std::vector<UnneededService>()> unneededServices;
};
[[nodiscard]] AdvisorPlaces DefaultAdvisorPlaces();

class MaintenanceAdvisor {
public:
    explicit MaintenanceAdvisor(AdvisorPlaces places = DefaultAdvisorPlaces());

    VorschlagList VorschlaegeCleanUp, VorschlaegeSecurity, VorschlaegeOptimize;
    // The test mode of "-SHOWALLPROBLEMS": every state test of the system counts as met.
    bool showAllProblems = false;

    [[nodiscard]] TTuningProfile ReadTuningProfile() const;
    void WriteTuningProfile(const TTuningProfile& profile) const;

    // The checks; each clears its own list first and ends early when `hooks` says stop.
    void FindSecurityVorschlaege(const OperationHooks& hooks = {});
    void FindOptimizeVorschlaege(bool tweaks, bool services, bool startup, const OperationHooks& hooks = {});

    // The hidden store (presence of the value counts, not its data).
    [[nodiscard]] bool Vorschlag_IsHidden(const std::wstring& keyOrId) const;
    [[nodiscard]] bool Vorschlag_ItemIsHidden(const TVorschlag* item) const;
    [[nodiscard]] bool Vorschlag_IsListed(const TVorschlag* item) const;
    void Vorschlag_Hide(const TVorschlag& item) const;
    [[nodiscard]] int HiddenVorschlaegeCount() const;
    void ResetHiddenVorschlaege() const;
    // Adds the suggestion to `list` unless it is hidden or already listed; true when added.
    bool Offer(VorschlagList& list, std::unique_ptr<TVorschlag> item) const;

    // Old Windows Update downloads.
    int CountOldUpdateFiles(std::int64_t& bytes, const OperationHooks& hooks = {}) const;
    // Deletes them; skipped while an update runs (tested right before deleting).
    int DeleteOldUpdateFiles(std::int64_t& bytes, const OperationHooks& hooks = {}) const;

    // The last optimization.
    [[nodiscard]] std::wstring GetLastOptimizedDate() const;
    [[nodiscard]] std::wstring GetLastOptimizedDateTime() const;
    [[nodiscard]] int DaysSinceLastOptimized() const;
    void StoreLastOptimized() const;

    // Applies one suggestion of the advisor's own kinds (not the cleaner ids); every registry change
    // goes into `backupFile` first. False when nothing could be changed.
    bool ApplyTweak(const TVorschlag& item, const std::wstring& backupFile) const;

    // Places the checks use, for the optimize step and tests.
    const AdvisorPlaces& Places() const { return places_; }
    [[nodiscard]] std::wstring MachineKey(const std::wstring& key) const {
        return places_.machinePrefix + key;
    }
    [[nodiscard]] std::wstring ServicesKey() const;
    [[nodiscard]] std::wstring OldUpdateFolder() const;

private:
    [[nodiscard]] std::wstring HideKey() const;
    [[nodiscard]] DWORD ServiceStart(const std::wstring& service) const;
    void UserInternetSettings(HKEY& root, std::wstring& key) const;
    [[nodiscard]] std::vector<std::wstring> ListOldUpdateFiles(const OperationHooks& hooks) const;

    AdvisorPlaces places_;
};

// Counts the entries that are no cleaner findings, adding their bytes to `bytes`.
int CountTweakVorschlaege(const VorschlagList* list, std::int64_t& bytes);
int CountTweakVorschlaegeOnly(const VorschlagList* list);
// The rating text of a service: five star images of the problems dialog, average and votes.
[[nodiscard]] std::wstring ServiceRatingText(float average, std::int32_t votes, wchar_t decimalSeparator);
// Reads prefs.js: whether the connection line needs the fix.
[[nodiscard]] bool FirefoxPrefsNeedFix(const std::wstring& prefsFile);
// Rewrites prefs.js with the connection line set to 10 (the file's own encoding kept); false when
// the file cannot be read or written.
bool FixFirefoxPrefs(const std::wstring& prefsFile);
// Day numbers of the last-optimized values (days since 1 January of year 1, plus one).
[[nodiscard]] std::int32_t DayNumberOf(const SYSTEMTIME& date);
[[nodiscard]] bool DateOfDayNumber(std::int32_t dayNumber, SYSTEMTIME& date);
