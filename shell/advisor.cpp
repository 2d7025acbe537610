// shell/advisor.cpp — the maintenance advisor.
#include "shell/advisor.h"

#include <tlhelp32.h>

#include <cstdio>

#include "core/backup_journal.h"
#include "core/browser_profiles.h"
#include "core/debug_log.h"
#include "core/environment.h"
#include "core/file_bytes.h"
#include "core/file_walks.h"
#include "core/files.h"
#include "core/hibernation.h"
#include "core/product.h"
#include "core/registry.h"
#include "core/service_start.h"
#include "core/strings.h"
#include "core/text_file.h"
#include "interface_kit/messages.h"
#include "performance/service_manager.h"
#include "shell/start_page_rules.h"

namespace {

// These are key paths relative to a root. The machine keys pass through MachineKey before use, and
// the Internet settings key is appended to places_.userPrefix.
const wchar_t kLanmanKey[] = L"System\\CurrentControlSet\\Services\\lanmanserver\\parameters";
const wchar_t kFileSystemKey[] = L"SYSTEM\\CurrentControlSet\\Control\\FileSystem";
const wchar_t kPrefetchKey[] =
    L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Memory Management\\PrefetchParameters";
const wchar_t kInternetSettingsKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

// Every occurrence of `what`, compared without case, replaced.
std::wstring ReplaceNoCase(std::wstring text, std::wstring_view what, std::wstring_view with) {
    // An empty pattern would match at every position, so the text is returned unchanged.
    if (what.empty())
        return text;
    const std::wstring upperWhat = UpperAscii(what);
    std::size_t from = 0;
    for (;;) {
        // The text is upper-cased again on every pass because each replacement changes it. The
        // search resumes after the inserted text, so a `with` that contains `what` is not replaced
        // again. For example, "a%1b" with "%1" and "x" becomes "axb".
        const std::size_t at = UpperAscii(text).find(upperWhat, from);
        if (at == std::wstring::npos)
            return text;
        text.replace(at, what.size(), with);
        from = at + with.size();
    }
}

// Header and Header2 are copied and the other strings are moved. Bytes is not set here;
// FindOptimizeVorschlaege sets it afterwards for the hibernation item.
std::unique_ptr<TVorschlag> Make(std::wstring id,
                                 std::wstring name,
                                 std::int32_t value,
                                 const std::wstring& header,
                                 const std::wstring& header2,
                                 int icon,
                                 std::wstring html) {
    auto item = std::make_unique<TVorschlag>();
    item->ID = std::move(id);
    item->Name = std::move(name);
    item->Value = value;
    item->Header = header;
    item->Header2 = header2;
    item->IconIndex = icon;
    item->Html = std::move(html);
    return item;
}

// Compares each process's exe name with `exeName`, ignoring case, and stops at the first match. If
// the snapshot fails, the process counts as not running.
bool ProcessRunningNow(const std::wstring& exeName) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return false;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    bool found = false;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !found;
         more = Process32NextW(snapshot, &entry))
        found = EqualsNoCaseAscii(entry.szExeFile, exeName);
    CloseHandle(snapshot);
    return found;
}

int WindowsMajorVersion() {
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExW(&info))
        return 10;
#pragma GCC diagnostic pop
    return static_cast<int>(info.dwMajorVersion);
}

}  // namespace

// Fills AdvisorPlaces from the running system. The hibernation, Firefox, process and service
// probes are callables, and MaintenanceAdvisor checks each one before calling it. An AdvisorPlaces
// with other callables or none therefore changes what the advisor sees without touching its
// checks.
AdvisorPlaces DefaultAdvisorPlaces() {
    AdvisorPlaces places;
    places.productKey = kProductKey;
    wchar_t windows[MAX_PATH] = {};
    // If the call fails, the zeroed buffer leaves windowsFolder empty.
    GetWindowsDirectoryW(windows, MAX_PATH);
    places.windowsFolder = windows;
    places.windowsMajor = WindowsMajorVersion();
    places.firefoxProfileFolder = [] { return GetFirefoxProfileFolder(nullptr); };
    places.hiberfilExists = [] { return HiberfilExists(); };
    places.hiberfilSize = [] { return GetHiberfilSize(); };
    places.processRunning = ProcessRunningNow;
    // Reads the whole service tree on every call. A service is kept only with at least 3 community
    // votes, an average of at most 1.5, no Untouchable flag, and is_Unneeded true. For example, 5
    // votes averaging 1.2 qualify, but 2 votes at 1.0 do not.
    places.unneededServices = [] {
        // The service manager's rows with their community ratings, read without its page.
        std::vector<UnneededService> services;
        ServiceManager::Model tree;
        ServiceManager manager(tree);
        // The manager holds `tree`, so READ fills the model that ForEach then walks.
        manager.READ();
        tree.ForEach([&](ServiceManager::Node& node) {
            const TTreeData_Dienst& row = node.Data;
            if (row.Community_count >= 3 && !row.Untouchable && row.Community_average <= 1.5f &&
                ServiceManager::is_Unneeded(row))
                services.push_back({row.RegName, row.Name, row.Community_average, row.Community_count});
        });
        return services;
    };
    return places;
}

MaintenanceAdvisor::MaintenanceAdvisor(AdvisorPlaces places) : places_(std::move(places)) {}

// Each hidden suggestion is stored as one value under this key. Vorschlag_IsHidden only checks
// whether the value exists.
std::wstring MaintenanceAdvisor::HideKey() const {
    return places_.productKey + L"\\Options\\hide_Vorschlag";
}

std::wstring MaintenanceAdvisor::ServicesKey() const {
    return MachineKey(L"SYSTEM\\CurrentControlSet\\Services");
}

std::wstring MaintenanceAdvisor::OldUpdateFolder() const {
    return places_.windowsFolder + L"\\SoftwareDistribution\\Download\\";
}

// Reads the Windows service Start code from the registry under machineRoot. The checks below
// compare it with 2 (automatic), 3 (manual) and 4 (disabled).
DWORD MaintenanceAdvisor::ServiceStart(const std::wstring& service) const {
    return GetServiceStartTypeAt(places_.machineRoot, ServicesKey(), service);
}

// Both outputs may change when redirectUser is set, because RedirectCurrentUserKey gets root and
// key together.
void MaintenanceAdvisor::UserInternetSettings(HKEY& root, std::wstring& key) const {
    root = places_.userRoot;
    key = places_.userPrefix + kInternetSettingsKey;
    if (places_.redirectUser)
        RedirectCurrentUserKey(root, key);
}

// --- profile

TTuningProfile MaintenanceAdvisor::ReadTuningProfile() const {
    // A field keeps its default when its value is missing, so a missing TuningProfile key gives
    // the default profile.
    TTuningProfile profile;
    const std::wstring key = places_.productKey + L"\\TuningProfile";
    const auto read = [&](const wchar_t* name, std::int32_t& field) {
        if (RegValueExists(places_.productRoot, key, name))
            field = RegReadInteger(places_.productRoot, key, name);
    };
    read(L"SSD", profile.SSD);
    read(L"Ruhezustand", profile.Ruhezustand);
    read(L"Indexdienst", profile.Indexdienst);
    read(L"Search_Old_Backups", profile.Search_Old_Backups);
    read(L"HideProblemDialogIfCleanerOnly", profile.HideProblemDialogIfCleanerOnly);
    read(L"AutoStartScan", profile.AutoStartScan);
    return profile;
}

// Writes all six values every time, whether or not they changed. ReadTuningProfile reads back the
// same names.
void MaintenanceAdvisor::WriteTuningProfile(const TTuningProfile& profile) const {
    const std::wstring key = places_.productKey + L"\\TuningProfile";
    RegWriteInteger(places_.productRoot, key, L"SSD", profile.SSD);
    RegWriteInteger(places_.productRoot, key, L"Ruhezustand", profile.Ruhezustand);
    RegWriteInteger(places_.productRoot, key, L"Indexdienst", profile.Indexdienst);
    RegWriteInteger(places_.productRoot, key, L"Search_Old_Backups", profile.Search_Old_Backups);
    RegWriteInteger(places_.productRoot, key, L"HideProblemDialogIfCleanerOnly",
                    profile.HideProblemDialogIfCleanerOnly);
    RegWriteInteger(places_.productRoot, key, L"AutoStartScan", profile.AutoStartScan);
}

// --- hidden store and lists

bool MaintenanceAdvisor::Vorschlag_IsHidden(const std::wstring& keyOrId) const {
    // An empty key or ID never counts as hidden. The value name is looked up upper-cased.
    if (keyOrId.empty())
        return false;
    return RegValueExists(places_.productRoot, HideKey(), UpperAscii(keyOrId));
}

// A service item ("SM" or "ST") is hidden if its own per-name key is stored, which is what
// Vorschlag_Hide writes. It is also hidden if a bare "SM" or "ST" value exists, which hides every
// item with that ID. Other items are checked by their upper-cased ID only.
bool MaintenanceAdvisor::Vorschlag_ItemIsHidden(const TVorschlag* item) const {
    if (!item)
        return false;
    const std::wstring upperId = UpperAscii(item->ID);
    if ((upperId == L"SM" || upperId == L"ST") && Vorschlag_IsHidden(SuggestionKey(item->ID, item->Name)))
        return true;
    return Vorschlag_IsHidden(upperId);
}

// Compares the item's SuggestionKey with every entry in both lists. A suggestion already in the
// security list is therefore not added again to the optimize list.
bool MaintenanceAdvisor::Vorschlag_IsListed(const TVorschlag* item) const {
    if (!item)
        return false;
    const std::wstring key = SuggestionKey(item->ID, item->Name);
    for (const VorschlagList* list : {&VorschlaegeOptimize, &VorschlaegeSecurity})
        for (const auto& entry : *list)
            if (SuggestionKey(entry->ID, entry->Name) == key)
                return true;
    return false;
}

void MaintenanceAdvisor::Vorschlag_Hide(const TVorschlag& item) const {
    // Writes the value 1, but only the value's existence matters when checking.
    RegWriteInteger(places_.productRoot, HideKey(), SuggestionKey(item.ID, item.Name), 1);
}

// Counts the hidden suggestions as the values under the hide key, or 0 when the key does not
// exist.
int MaintenanceAdvisor::HiddenVorschlaegeCount() const {
    if (!RegKeyExists(places_.productRoot, HideKey()))
        return 0;
    return static_cast<int>(RegValueCount(places_.productRoot, HideKey()));
}

// Deletes the whole key, which un-hides every suggestion at once.
void MaintenanceAdvisor::ResetHiddenVorschlaege() const {
    if (RegKeyExists(places_.productRoot, HideKey()))
        RegDeleteKey(places_.productRoot, HideKey());
}

// Takes ownership of the item. A rejected item, whether hidden or already listed, is destroyed on
// return, and the result tells whether it was added.
bool MaintenanceAdvisor::Offer(VorschlagList& list, std::unique_ptr<TVorschlag> item) const {
    if (Vorschlag_ItemIsHidden(item.get()) || Vorschlag_IsListed(item.get()))
        return false;
    list.push_back(std::move(item));
    return true;
}

// Skips cleaner suggestions and adds the Bytes of the others to `bytes` without resetting it
// first, so the caller starts the sum. A null list returns 0 and leaves `bytes` unchanged.
int CountTweakVorschlaege(const VorschlagList* list, std::int64_t& bytes) {
    if (!list)
        return 0;
    int count = 0;
    for (const auto& entry : *list)
        if (!IsCleanerSuggestionId(entry->ID)) {
            ++count;
            bytes += entry->Bytes;
        }
    return count;
}

int CountTweakVorschlaegeOnly(const VorschlagList* list) {
    std::int64_t ignored = 0;
    return CountTweakVorschlaege(list, ignored);
}

// --- checks

void MaintenanceAdvisor::FindSecurityVorschlaege(const OperationHooks& hooks) {
    // The list is rebuilt from scratch. When hooks.Continue() turns false the scan stops, and the
    // list keeps only what was found up to that point.
    VorschlaegeSecurity.clear();
    const bool all = showAllProblems;
    const std::wstring lanman = MachineKey(kLanmanKey);
    // Admin shares count as on when AutoShareWks is missing or non-zero. With showAllProblems set,
    // the item is offered whatever the value.
    if (all || !RegValueExists(places_.machineRoot, lanman, L"AutoShareWks") ||
        RegReadInteger(places_.machineRoot, lanman, L"AutoShareWks") != 0)
        Offer(VorschlaegeSecurity,
              Make(L"AutoShareWks", L"", 0, MESSAGE_PROBLEME_HEADER_AUTOSHAREWKS,
                   MESSAGE_PROBLEME_HEADER2_AUTOSHAREWKS, 140, MESSAGEHTML_PROBLEME_AUTOSHAREWKS));
    if (!hooks.Continue())
        return;
    // The offered Value 3 is the Start code that ApplyTweak writes (manual). It is offered only
    // while RemoteRegistry starts automatically.
    if (all || ServiceStart(L"RemoteRegistry") == 2)
        Offer(VorschlaegeSecurity,
              Make(L"SM", L"RemoteRegistry", 3, MESSAGE_PROBLEME_HEADER_REMOTEREGISTRY,
                   MESSAGE_PROBLEME_HEADER2_ANYDIENST, 58, MESSAGEHTML_PROBLEME_REMOTEREGISTRY));
    if (!hooks.Continue())
        return;
    // The Messenger check runs only on Windows major version 5 or below.
    if (places_.windowsMajor <= 5 && (all || ServiceStart(L"Messenger") == 2))
        Offer(VorschlaegeSecurity,
              Make(L"SM", L"Messenger", 3, MESSAGE_PROBLEME_HEADER_MESSENGER,
                   MESSAGE_PROBLEME_HEADER2_ANYDIENST, 153, MESSAGEHTML_PROBLEME_MESSENGER));
    if (!hooks.Continue())
        return;
}

void MaintenanceAdvisor::FindOptimizeVorschlaege(bool tweaks,
                                                 bool services,
                                                 bool /*startup*/,
                                                 const OperationHooks& hooks) {
    // The profile is read once per scan. `all` overrides only the state tests, never the profile
    // tests: with SSD 0 no short-name or prefetch item appears even when showAllProblems is set.
    VorschlaegeOptimize.clear();
    const TTuningProfile profile = ReadTuningProfile();
    const bool all = showAllProblems;
    const HKEY m = places_.machineRoot;
    const auto offer = [&](std::unique_ptr<TVorschlag> item) { Offer(VorschlaegeOptimize, std::move(item)); };

    if (tweaks) {
        // 1, 2: short names on NTFS.
        const std::wstring fs = MachineKey(kFileSystemKey);
        const bool has8dot3 = RegValueExists(m, fs, L"NtfsDisable8dot3NameCreation");
        // -1 stands for a missing value and never equals 1, so a missing value counts as short
        // names still on.
        const int v8dot3 = has8dot3 ? RegReadInteger(m, fs, L"NtfsDisable8dot3NameCreation") : -1;
        // SSD 1 offers turning short names off (Value 0) unless the value is already 1. SSD 2
        // offers turning them back on (Value 1) only while the value is 1. For example, with SSD 2
        // and no value present, nothing is offered.
        if (profile.SSD == 1 && (all || !has8dot3 || v8dot3 != 1))
            offer(Make(L"NtfsDisable8dot3NameCreation", L"NtfsDisable8dot3NameCreation", 0,
                       MESSAGE_PROBLEME_HEADER_NTFSDISABLE8DOT3NAMECREATION, MESSAGE_PROBLEME_HEADER2_ON, 65,
                       MESSAGEHTML_PROBLEME_NTFSDISABLE8DOT3NAMECREATION_DESC +
                           MESSAGEHTML_PROBLEME_NTFSDISABLE8DOT3NAMECREATION_OFF));
        if (profile.SSD == 2 && (all || (has8dot3 && v8dot3 == 1)))
            offer(Make(L"NtfsDisable8dot3NameCreation", L"NtfsDisable8dot3NameCreation", 1,
                       MESSAGE_PROBLEME_HEADER_NTFSDISABLE8DOT3NAMECREATION, MESSAGE_PROBLEME_HEADER2_OFF, 65,
                       MESSAGEHTML_PROBLEME_NTFSDISABLE8DOT3NAMECREATION_DESC +
                           MESSAGEHTML_PROBLEME_NTFSDISABLE8DOT3NAMECREATION_ON));
        // 3, 4: hibernation.
        const std::wstring hiberBlock = MESSAGEHTML_PROBLEME_RUHEZUSTAND_DESC_BLOCK;
        // A missing probe counts as no hibernation file.
        const bool hiberfil = places_.hiberfilExists && places_.hiberfilExists();
        if (profile.Ruhezustand == 2 && (all || hiberfil)) {
            auto item =
                Make(L"Ruhezustand_off", L"Ruhezustand_off", 0, MESSAGE_PROBLEME_HEADER_RUHEZUSTAND,
                     MESSAGE_PROBLEME_HEADER2_ON, 71,
                     ReplaceNoCase(MESSAGEHTML_PROBLEME_RUHEZUSTAND_OFF_CX10, L"%TEXTBLOCK1%", hiberBlock));
            // Bytes carries the size of the hibernation file, so CountTweakVorschlaege includes it
            // in its byte sum.
            item->Bytes = places_.hiberfilSize ? places_.hiberfilSize() : 0;
            offer(std::move(item));
        }
    }
    if (!hooks.Continue())
        return;
    if (tweaks) {
        const bool hiberfil = places_.hiberfilExists && places_.hiberfilExists();
        // The opposite case: profile value 1 offers turning hibernation back on while no
        // hibernation file exists.
        if (profile.Ruhezustand == 1 && (all || !hiberfil))
            offer(Make(L"Ruhezustand_on", L"Ruhezustand_on", 0, MESSAGE_PROBLEME_HEADER_RUHEZUSTAND,
                       MESSAGE_PROBLEME_HEADER2_OFF, 71,
                       ReplaceNoCase(MESSAGEHTML_PROBLEME_RUHEZUSTAND_ON_CX10, L"%TEXTBLOCK1%",
                                     MESSAGEHTML_PROBLEME_RUHEZUSTAND_DESC_BLOCK)));
    }
    if (!hooks.Continue())
        return;
    // Replaces "%TEXTBLOCK1%" first and then any "TEXTBLOCK1%" without the leading percent sign,
    // and does the same for block 2. Because the full marker has already gone, the second pass
    // cannot split it.
    const auto searchHtml = [](std::wstring html) {
        for (const wchar_t* marker : {L"%TEXTBLOCK1%", L"TEXTBLOCK1%"})
            html = ReplaceNoCase(html, marker, MESSAGEHTML_PROBLEME_WSEARCH_DESC_BLOCK1);
        for (const wchar_t* marker : {L"%TEXTBLOCK2%", L"TEXTBLOCK2%"})
            html = ReplaceNoCase(html, marker, MESSAGEHTML_PROBLEME_WSEARCH_DESC_BLOCK2);
        return html;
    };
    // Indexdienst 2 offers disabling WSearch (Start 4) unless it is already 4. Indexdienst 1,
    // next, offers automatic start (2) unless it is already 2.
    if (tweaks && profile.Indexdienst == 2 && (all || ServiceStart(L"WSearch") != 4))
        offer(Make(L"SM", L"WSearch", 4, MESSAGE_PROBLEME_HEADER_WSEARCH, MESSAGE_PROBLEME_HEADER2_ANYDIENST,
                   15, searchHtml(MESSAGEHTML_PROBLEME_WSEARCH_OFF_CX10)));
    if (!hooks.Continue())
        return;
    if (tweaks && profile.Indexdienst == 1 && (all || ServiceStart(L"WSearch") != 2))
        offer(Make(L"SM", L"WSearch", 2, MESSAGE_PROBLEME_HEADER_WSEARCH, MESSAGE_PROBLEME_HEADER2_OFF, 15,
                   searchHtml(MESSAGEHTML_PROBLEME_WSEARCH_ON_CX10)));
    if (!hooks.Continue())
        return;
    if (tweaks) {
        const std::wstring pf = MachineKey(kPrefetchKey);
        const bool hasPf = RegValueExists(m, pf, L"EnablePrefetcher");
        const int vPf = hasPf ? RegReadInteger(m, pf, L"EnablePrefetcher") : -1;
        // SSD 1 offers EnablePrefetcher 0 unless the value is already 0. SSD 2 offers 3 only when
        // a value exists and differs from 3, so a missing value is left alone.
        if (profile.SSD == 1 && (all || !hasPf || vPf != 0))
            offer(Make(L"EnablePrefetcher", L"EnablePrefetcher", 0, MESSAGE_PROBLEME_HEADER_PREFETCH,
                       MESSAGE_PROBLEME_HEADER2_ON, 143,
                       MESSAGEHTML_PROBLEME_PREFETCH_DESC + MESSAGEHTML_PROBLEME_PREFETCH_OFF_CX10));
        if (profile.SSD == 2 && (all || (hasPf && vPf != 3)))
            offer(Make(L"EnablePrefetcher", L"EnablePrefetcher", 3, MESSAGE_PROBLEME_HEADER_PREFETCH,
                       MESSAGE_PROBLEME_HEADER2_OFF, 143,
                       MESSAGEHTML_PROBLEME_PREFETCH_DESC + MESSAGEHTML_PROBLEME_PREFETCH_ON_CX10));
        // SysMain is checked only from Windows major version 6 on. SSD 1 offers disabling it, and
        // SSD 2, below, offers automatic start.
        if (places_.windowsMajor >= 6 && profile.SSD == 1 && (all || ServiceStart(L"SysMain") != 4))
            offer(Make(L"SM", L"SysMain", 4, MESSAGE_PROBLEME_HEADER_SUPERFETCH, MESSAGE_PROBLEME_HEADER2_ON,
                       159, MESSAGEHTML_PROBLEME_SUPERFETCH_DESC + MESSAGEHTML_PROBLEME_SUPERFETCH_OFF_CX10));
    }
    if (!hooks.Continue())
        return;
    if (tweaks && places_.windowsMajor >= 6 && profile.SSD == 2 && (all || ServiceStart(L"SysMain") != 2))
        offer(Make(L"SM", L"SysMain", 2, MESSAGE_PROBLEME_HEADER_SUPERFETCH, MESSAGE_PROBLEME_HEADER2_OFF,
                   159, MESSAGEHTML_PROBLEME_SUPERFETCH_DESC + MESSAGEHTML_PROBLEME_SUPERFETCH_ON_CX10));
    if (!hooks.Continue())
        return;
    // 11: the services the community rates as not needed.
    if (services && places_.unneededServices) {
        // The buffer starts as "." and only its first character is used, as the separator in the
        // rating text.
        wchar_t decimal[4] = L".";
        GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, 4);
        // Each service is offered with Value 3 (manual) and its registry name as Name. Offer's
        // list check drops a service that already has an "SM" item with the same name, such as
        // WSearch.
        for (const UnneededService& service : places_.unneededServices())
            offer(Make(L"SM", service.regName, 3, MESSAGE_PROBLEME_HEADER_SM, service.displayName, 58,
                       ReplaceNoCase(MESSAGEHTML_PROBLEME_SM, L"%1",
                                     ServiceRatingText(service.average, service.votes, decimal[0]))));
    }
    if (!hooks.Continue())
        return;
    if (tweaks) {
        HKEY root;
        std::wstring key;
        UserInternetSettings(root, key);
        // The cast makes a negative reading compare as very large. For example, -1 becomes
        // 4294967295, which is not below 4.
        const auto below = [&](const wchar_t* name, DWORD limit) {
            return static_cast<DWORD>(RegReadInteger(root, key, name)) < limit;
        };
        // Offered when connections per server are below 4 or HTTP 1.0 connections are below 8.
        // ApplyTweak raises only the value that is below its limit.
        if (all || below(L"MaxConnectionsPerServer", 4) || below(L"MaxConnectionsPer1_0Server", 8))
            offer(Make(L"IE_MaxConnectionsPerServer", L"", 0,
                       MESSAGE_PROBLEME_HEADER_IE_MAXCONNECTIONSPERSERVER,
                       MESSAGE_PROBLEME_HEADER2_IE_MAXCONNECTIONSPERSERVER, 111,
                       ReplaceNoCase(MESSAGEHTML_PROBLEME_BROWSER_MAXCONNECTIONSPERSERVER, L"%1", L"4")));
    }
    if (!hooks.Continue())
        return;
    if (tweaks && places_.windowsMajor >= 6 && (all || ServiceStart(L"CscService") == 2))
        offer(Make(L"SM", L"CscService", 3, MESSAGE_PROBLEME_HEADER_CSCSERVICE,
                   MESSAGE_PROBLEME_HEADER2_ANYDIENST, 139, MESSAGEHTML_PROBLEME_CSCSERVICE));
    if (!hooks.Continue())
        return;
    // The error reporting service is named WERSVc from major version 6 on and ERSVc before that.
    const std::wstring werName = places_.windowsMajor >= 6 ? L"WERSVc" : L"ERSVc";
    if (tweaks && (all || ServiceStart(werName) == 2))
        offer(Make(L"SM", werName, 3, MESSAGE_PROBLEME_HEADER_WERSVC, MESSAGE_PROBLEME_HEADER2_ANYDIENST, 138,
                   MESSAGEHTML_PROBLEME_WERSVC));
    if (!hooks.Continue())
        return;
    // The prefs.js path is built the same way as in ApplyTweak. The item is offered only if that
    // file exists and, unless `all` is set, FirefoxPrefsNeedFix says it needs a fix.
    if (tweaks && places_.firefoxProfileFolder) {
        const std::wstring folder = places_.firefoxProfileFolder();
        if (!folder.empty()) {
            std::wstring prefs = folder;
            if (prefs.back() != L'\\')
                prefs += L'\\';
            prefs += L"prefs.js";
            if (FileExists(prefs) && (all || FirefoxPrefsNeedFix(prefs)))
                offer(
                    Make(kFirefoxConnectionsKey, L"", 0, MESSAGE_PROBLEME_HEADER_FF_MAXCONNECTIONS,
                         MESSAGE_PROBLEME_HEADER2_IE_MAXCONNECTIONSPERSERVER, 112,
                         ReplaceNoCase(MESSAGEHTML_PROBLEME_BROWSER_MAXCONNECTIONSPERSERVER, L"%1", L"10")));
        }
    }
}

// Draws five star images: image 2 when the average reaches k, image 1 when it reaches k−0.5,
// otherwise 0. For example, 2.6 gives 2,2,1,0,0. The average is then shown with two decimals using
// the given separator, so with ',' it reads "2,60", followed by the vote count.
std::wstring ServiceRatingText(float average, std::int32_t votes, wchar_t decimalSeparator) {
    std::wstring text;
    for (int k = 1; k <= 5; ++k) {
        const int image = average >= k ? 2 : (average >= k - 0.5f ? 1 : 0);
        text += L"<IMG src=\"idx:" + std::to_wstring(image) + L"\" align=\"top\">";
    }
    wchar_t number[32];
    std::swprintf(number, 32, L"%.2f", static_cast<double>(average));
    std::wstring shown = number;
    for (wchar_t& c : shown)
        if (c == L'.')
            c = decimalSeparator;
    text += L" " + shown + L" (" + std::to_wstring(votes) + L" " + MESSAGE_SM_TREE_VOTES + L")";
    return text;
}

// --- prefs.js

namespace {

// Keeps the encoding the file was read in, so EncodePrefs writes it back in that encoding.
struct PrefsFile {
    std::vector<std::wstring> lines;
    TextEncoding encoding = TextEncoding::Ansi;
};

// Reads prefs.js as lines in whatever encoding its mark names (no mark: the ANSI code page).
std::optional<PrefsFile> ReadPrefs(const std::wstring& path) {
    auto bytes = ReadFileBytes(path);
    if (!bytes)
        return std::nullopt;
    PrefsFile file;
    // The encoding is recorded first. The text comes from DecodeMarkedText when that succeeds,
    // otherwise from the ANSI code page in two passes: one to measure, one to fill. An empty file
    // gives length 0 and no lines.
    file.encoding = DetectTextEncoding(*bytes).encoding;
    std::wstring text;
    if (auto decoded = DecodeMarkedText(*bytes)) {
        text = std::move(*decoded);
    } else {
        const int length = MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(bytes->data()),
                                               static_cast<int>(bytes->size()), nullptr, 0);
        text.resize(static_cast<std::size_t>(length));
        if (length > 0)
            MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(bytes->data()),
                                static_cast<int>(bytes->size()), text.data(), length);
    }
    file.lines = SplitLines(text);
    return file;
}

std::vector<std::uint8_t> EncodePrefs(const PrefsFile& file) {
    std::wstring text;
    // Every line, including the last, gets "\r\n", so the written file always ends with a line
    // break.
    for (const std::wstring& line : file.lines)
        text += line + L"\r\n";
    std::vector<std::uint8_t> bytes;
    switch (file.encoding) {
        case TextEncoding::Utf16LE:
        case TextEncoding::Utf16BE: {
            const bool big = file.encoding == TextEncoding::Utf16BE;
            // UTF-16 output starts with a byte order mark, then each character's low and high
            // bytes in the file's order. For example, L'A' is 41 00 in little-endian and 00 41 in
            // big-endian.
            bytes = big ? std::vector<std::uint8_t>{0xFE, 0xFF} : std::vector<std::uint8_t>{0xFF, 0xFE};
            for (wchar_t c : text) {
                const auto lo = static_cast<std::uint8_t>(c & 0xFF), hi = static_cast<std::uint8_t>(c >> 8);
                bytes.push_back(big ? hi : lo);
                bytes.push_back(big ? lo : hi);
            }
            break;
        }
        case TextEncoding::Utf8:
        case TextEncoding::Ansi: {
            const UINT page = file.encoding == TextEncoding::Utf8 ? CP_UTF8 : CP_ACP;
            // Only UTF-8 gets its three-byte mark; ANSI output has none. The converted text goes
            // after the mark, which is where `start` points.
            if (file.encoding == TextEncoding::Utf8)
                bytes = {0xEF, 0xBB, 0xBF};
            const int length = WideCharToMultiByte(page, 0, text.data(), static_cast<int>(text.size()),
                                                   nullptr, 0, nullptr, nullptr);
            const std::size_t start = bytes.size();
            bytes.resize(start + static_cast<std::size_t>(length));
            if (length > 0)
                WideCharToMultiByte(page, 0, text.data(), static_cast<int>(text.size()),
                                    reinterpret_cast<char*>(bytes.data() + start), length, nullptr, nullptr);
            break;
        }
    }
    return bytes;
}

}  // namespace

bool FirefoxPrefsNeedFix(const std::wstring& prefsFile) {
    const auto file = ReadPrefs(prefsFile);
    // An unreadable file counts as not needing a fix.
    if (!file)
        return false;
    std::wstring value;
    int index = -1;
    const bool found = FindPrefsValue(file->lines, kFirefoxConnectionsKey, value, index);
    return FirefoxConnectionsNeedFix(found, value);
}

bool FixFirefoxPrefs(const std::wstring& prefsFile) {
    auto file = ReadPrefs(prefsFile);
    if (!file)
        return false;
    std::wstring value;
    int index = -1;
    const bool found = FindPrefsValue(file->lines, kFirefoxConnectionsKey, value, index);
    // When nothing needs fixing the file is not rewritten, and the result is still true.
    if (!FirefoxConnectionsNeedFix(found, value))
        return true;
    // The found line is replaced only when its index lies inside the lines; otherwise the setting
    // is appended as a new last line.
    if (found && index >= 0 && static_cast<std::size_t>(index) < file->lines.size())
        file->lines[static_cast<std::size_t>(index)] = FirefoxConnectionsLine();
    else
        file->lines.push_back(FirefoxConnectionsLine());
    const std::vector<std::uint8_t> bytes = EncodePrefs(*file);
    return ReplaceFileBytes(prefsFile, bytes);
}

// --- old Windows Update downloads

std::vector<std::wstring> MaintenanceAdvisor::ListOldUpdateFiles(const OperationHooks& hooks) const {
    // Lists every file, recursively, under the download folder that OldUpdateFolder returns. Hooks
    // can cut the walk short.
    std::vector<std::wstring> files;
    FindFilesRecursiveStoppable(OldUpdateFolder(), L"*.*", files, hooks);
    return files;
}

int MaintenanceAdvisor::CountOldUpdateFiles(std::int64_t& bytes, const OperationHooks& hooks) const {
    // `bytes` is reset here. Nothing is counted on major version 5 or below, or while wuauclt.exe
    // runs.
    bytes = 0;
    if (places_.windowsMajor <= 5)
        return 0;
    if (places_.processRunning && places_.processRunning(L"wuauclt.exe"))
        return 0;
    int count = 0;
    for (const std::wstring& file : ListOldUpdateFiles(hooks)) {
        if (!hooks.Continue())
            break;
        ++count;
        // A negative size adds 0 bytes, but the file is still counted.
        bytes += std::max<std::int64_t>(0, GetFileSizeByName(file));
    }
    return count;
}

int MaintenanceAdvisor::DeleteOldUpdateFiles(std::int64_t& bytes, const OperationHooks& hooks) const {
    bytes = 0;
    if (places_.windowsMajor <= 5)
        return 0;
    // The listing's own test, again right before deleting: an update that started since keeps its files.
    if (places_.processRunning && places_.processRunning(L"wuauclt.exe"))
        return 0;
    int count = 0;
    for (const std::wstring& file : ListOldUpdateFiles(hooks)) {
        if (!hooks.Continue())
            break;
        // The size is read before deleting. Only files that were actually deleted add to the count
        // and the byte sum.
        const std::int64_t size = std::max<std::int64_t>(0, GetFileSizeByName(file));
        if (DeleteFileW(file.c_str())) {
            ++count;
            bytes += size;
        }
    }
    return count;
}

// --- last optimization

namespace {

bool IsLeap(int y) {
    // Gregorian rule: for example, 1900 is not a leap year and 2000 is.
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}
// Counts the days in years 1 through y−1 of the Gregorian calendar. For example, y 2 gives 365 and
// y 5 gives 1461.
int DaysBeforeYear(int y) {
    const int p = y - 1;
    return p * 365 + p / 4 - p / 100 + p / 400;
}
const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

}  // namespace

// Example: 1 March 2000 gives 730119 for the years before, plus 31 and 29 for January and
// February, plus 1, which is 730180.
std::int32_t DayNumberOf(const SYSTEMTIME& date) {
    int days = DaysBeforeYear(date.wYear);
    for (int m = 1; m < date.wMonth; ++m)
        days += kMonthDays[m - 1] + (m == 2 && IsLeap(date.wYear) ? 1 : 0);
    return days + date.wDay;  // day 1 = 1 January of year 1
}

bool DateOfDayNumber(std::int32_t dayNumber, SYSTEMTIME& date) {
    // Accepts 1 up to the last day of year 9999.
    if (dayNumber < 1 || dayNumber > DaysBeforeYear(10000))
        return false;
    // No year has more than 366 days, so this first guess is never too late. The loop then steps
    // forward. For example, day 366 starts at year 1, moves to year 2 and ends as 1 January of
    // year 2.
    int year = 1 + (dayNumber - 1) / 366;
    while (DaysBeforeYear(year + 1) < dayNumber)
        ++year;
    int rest = dayNumber - DaysBeforeYear(year);
    int month = 1;
    for (; month <= 12; ++month) {
        const int length = kMonthDays[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0);
        if (rest <= length)
            break;
        rest -= length;
    }
    date = SYSTEMTIME{};
    date.wYear = static_cast<WORD>(year);
    date.wMonth = static_cast<WORD>(month);
    date.wDay = static_cast<WORD>(rest);
    return true;
}

std::wstring MaintenanceAdvisor::GetLastOptimizedDate() const {
    if (!RegValueExists(places_.productRoot, places_.productKey, L"WartungsScan_LastOptimized"))
        return {};
    SYSTEMTIME date;
    // Returns an empty string when no day is stored, when the day number is out of range, or when
    // the year is before 1601. Such days are rejected before GetDateFormatW is called.
    if (!DateOfDayNumber(
            RegReadInteger(places_.productRoot, places_.productKey, L"WartungsScan_LastOptimized"), date) ||
        date.wYear < 1601)
        return {};
    wchar_t text[128] = {};
    if (!GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &date, nullptr, text, 128))
        return {};
    return text;
}

std::wstring MaintenanceAdvisor::GetLastOptimizedDateTime() const {
    if (!RegValueExists(places_.productRoot, places_.productKey, L"WartungsScan_LastOptimized_Time"))
        return {};
    const std::int32_t day =
        RegReadInteger(places_.productRoot, places_.productKey, L"WartungsScan_LastOptimized");
    const std::int32_t ms =
        RegReadInteger(places_.productRoot, places_.productKey, L"WartungsScan_LastOptimized_Time");
    SYSTEMTIME when;
    // The time is stored as milliseconds since midnight, so it must be below 86400000.
    if (ms < 0 || ms >= 86400000 || !DateOfDayNumber(day, when) || when.wYear < 1601)
        return {};
    // Example: 47107250 ms gives hour 13, minute 785 % 60 = 5 and second 47107 % 60 = 7.
    when.wHour = static_cast<WORD>(ms / 3600000);
    when.wMinute = static_cast<WORD>(ms / 60000 % 60);
    when.wSecond = static_cast<WORD>(ms / 1000 % 60);
    wchar_t date[128] = {}, time[128] = {};
    if (!GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &when, nullptr, date, 128) ||
        !GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &when, nullptr, time, 128))
        return {};
    return std::wstring(date) + L" " + time;
}

// Returns 0 when no day is stored. A stored day later than today gives a negative result.
int MaintenanceAdvisor::DaysSinceLastOptimized() const {
    if (!RegValueExists(places_.productRoot, places_.productKey, L"WartungsScan_LastOptimized"))
        return 0;
    SYSTEMTIME now;
    GetLocalTime(&now);
    return DayNumberOf(now) -
           RegReadInteger(places_.productRoot, places_.productKey, L"WartungsScan_LastOptimized");
}

void MaintenanceAdvisor::StoreLastOptimized() const {
    SYSTEMTIME now;
    GetLocalTime(&now);
    RegWriteInteger(places_.productRoot, places_.productKey, L"WartungsScan_LastOptimized", DayNumberOf(now));
    // Stores milliseconds since local midnight. For example, 13:05:07.250 becomes 47107250.
    RegWriteInteger(places_.productRoot, places_.productKey, L"WartungsScan_LastOptimized_Time",
                    ((now.wHour * 60 + now.wMinute) * 60 + now.wSecond) * 1000 + now.wMilliseconds);
}

// --- applying

bool MaintenanceAdvisor::ApplyTweak(const TVorschlag& item, const std::wstring& backupFile) const {
    const HKEY m = places_.machineRoot;
    // The item is matched by its upper-cased ID. Registry changes go through BackupSetDWord or
    // BackupDeleteValue, which are given backupFile.
    const std::wstring id = UpperAscii(item.ID);
    if (id == L"SM" || id == L"ST") {
        // "ST" items are never applied here.
        if (id == L"ST")
            return false;
        const std::wstring services = ServicesKey();
        if (!ServiceKeyExistsAt(m, services, item.Name))
            return false;
        const DWORD start = GetServiceStartTypeAt(m, services, item.Name);
        // The service key must exist and Value must be 2, 3 or 4. A service whose current Start is
        // 0 is left alone. For example, RemoteRegistry's Value 3 writes Start = 3.
        if (item.Value < 2 || item.Value > 4 || start == 0)
            return false;
        return BackupSetDWord(backupFile, m, services + L"\\" + item.Name, static_cast<DWORD>(item.Value),
                              L"Start");
    }
    if (id == L"NTFSDISABLE8DOT3NAMECREATION") {
        const std::wstring fs = MachineKey(kFileSystemKey);
        if (item.Value == 1) {
            // Back on: Windows XP knows no "per volume" state, later ones take 2.
            if (places_.windowsMajor <= 5)
                return BackupDeleteValue(backupFile, m, fs, L"NtfsDisable8dot3NameCreation");
            return BackupSetDWord(backupFile, m, fs, 2, L"NtfsDisable8dot3NameCreation");
        }
        // Any Value other than 1 turns short names off by writing 1.
        return BackupSetDWord(backupFile, m, fs, 1, L"NtfsDisable8dot3NameCreation");
    }
    if (id == L"ENABLEPREFETCHER")
        return BackupSetDWord(backupFile, m, MachineKey(kPrefetchKey), static_cast<DWORD>(item.Value),
                              L"EnablePrefetcher");
    if (id == L"AUTOSHAREWKS")
        return BackupSetDWord(backupFile, m, MachineKey(kLanmanKey), 0, L"AutoShareWks");
    if (id == L"IE_MAXCONNECTIONSPERSERVER") {
        HKEY root;
        std::wstring key;
        UserInternetSettings(root, key);
        // Each limit is raised only if it is below 4 or 8. Because of `&& ok`, the second write is
        // still tried after the first one fails, and the result reports any failure.
        bool ok = true;
        if (static_cast<DWORD>(RegReadInteger(root, key, L"MaxConnectionsPerServer")) < 4)
            ok = BackupSetDWord(backupFile, root, key, 4, L"MaxConnectionsPerServer") && ok;
        if (static_cast<DWORD>(RegReadInteger(root, key, L"MaxConnectionsPer1_0Server")) < 8)
            ok = BackupSetDWord(backupFile, root, key, 8, L"MaxConnectionsPer1_0Server") && ok;
        return ok;
    }
    // Builds the same prefs.js path as FindOptimizeVorschlaege. It fails when the probe is
    // missing, the folder is empty or the file does not exist.
    if (id == UpperAscii(kFirefoxConnectionsKey)) {
        const std::wstring folder = places_.firefoxProfileFolder ? places_.firefoxProfileFolder() : L"";
        if (folder.empty())
            return false;
        std::wstring prefs = folder;
        if (prefs.back() != L'\\')
            prefs += L'\\';
        prefs += L"prefs.js";
        return FileExists(prefs) && FixFirefoxPrefs(prefs);
    }
    // Hibernation is switched through SetHibernation; backupFile is not used for it.
    if (id == L"RUHEZUSTAND_OFF")
        return SetHibernation(false);
    if (id == L"RUHEZUSTAND_ON")
        return SetHibernation(true);
    if (id == L"OLD_BACKUPS") {
        std::int64_t bytes = 0;
        // Called without hooks. The result is true only if at least one file was deleted.
        return DeleteOldUpdateFiles(bytes) > 0;
    }
    // Any unknown ID is not applied and returns false.
    return false;
}
