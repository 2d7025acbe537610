// customization/tweak_family_items.h — what the family tables (tweak_families_*.cpp) are written
// with: the keys several families share, the locations, and the shapes of their items. Internal to
// the tables. Pure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "customization/tweak_families.h"

namespace tweak_tables {

using V = RowValue;

inline constexpr wchar_t kWinlogon[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";
inline constexpr wchar_t kPolicySystem[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";
inline constexpr wchar_t kPolicyExplorer[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";
inline constexpr wchar_t kExplorer[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer";
inline constexpr wchar_t kAdvanced[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced";
inline constexpr wchar_t kDesktop[] = L"Control Panel\\Desktop";
inline constexpr wchar_t kFileSystem[] = L"SYSTEM\\CurrentControlSet\\Control\\FileSystem";
inline constexpr wchar_t kMemory[] =
    L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Memory Management";
inline constexpr wchar_t kEnvironment[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
inline constexpr wchar_t kShellFolders[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
inline constexpr wchar_t kDwm[] = L"Software\\Microsoft\\Windows\\DWM";
inline constexpr wchar_t kMail[] = L"Software\\Microsoft\\Windows Mail";

RowLocation Cu(const std::wstring& key, const std::wstring& name);
RowLocation Lm(const std::wstring& key, const std::wstring& name);
RowLocation Cr(const std::wstring& key, const std::wstring& name);

// A box: `off` unchecked, `on` checked.
TweakItem
Box(int sheet, const wchar_t* id, RowLocation at, V off, V on, bool byDefault, const wchar_t* caption);
// A box whose "missing value" is one of its states and whose explicit value reads the same.
TweakItem BoxAbsent(int sheet,
                    const wchar_t* id,
                    RowLocation at,
                    bool absentChecked,
                    V present,
                    V alsoAbsent,
                    bool byDefault,
                    const wchar_t* caption);
TweakItem Text(int sheet,
               const wchar_t* id,
               RowLocation at,
               const wchar_t* caption,
               bool emptyDeletes,
               bool keepOnDefaults);
// A number with a label before and its unit after the spin edit.
TweakItem Number(int sheet,
                 const wchar_t* id,
                 RowLocation at,
                 RowKind kind,
                 std::int64_t min,
                 std::int64_t max,
                 std::int64_t number,
                 const wchar_t* caption,
                 const wchar_t* unit);
// A number behind a box: unchecked stores `off`.
TweakItem CheckNumber(int sheet,
                      const wchar_t* id,
                      RowLocation at,
                      std::int64_t min,
                      std::int64_t max,
                      std::int64_t number,
                      RowValue off,
                      const wchar_t* caption,
                      const wchar_t* unit,
                      RowKind kind = RowKind::DWord);
// A number with named states (one radio button each, the first the default) and the number's own
// radio button, captioned `caption`, last.
TweakItem NumberChoice(int sheet,
                       const wchar_t* id,
                       RowLocation at,
                       RowKind kind,
                       std::int64_t min,
                       std::int64_t max,
                       std::int64_t number,
                       std::vector<RowState> states,
                       std::vector<std::wstring> stateCaptions,
                       const wchar_t* caption,
                       const wchar_t* unit);
// A cache size: "Windows decides" (no value, or 0) or a number of KB.
TweakItem CacheSize(int sheet,
                    const wchar_t* id,
                    RowLocation at,
                    std::int64_t min,
                    std::int64_t max,
                    const wchar_t* windows,
                    const wchar_t* manual);
TweakItem DriveMask(int sheet, const wchar_t* id, RowLocation at, bool inverted, const wchar_t* caption);
TweakItem Choice(int sheet,
                 const wchar_t* id,
                 RowLocation at,
                 std::vector<RowValue> values,
                 int byDefault,
                 std::vector<std::wstring> captions);
TweakItem&& Only(TweakItem&& item, int minVersion, int maxVersion);
TweakItem&& NoCase(TweakItem&& item);
TweakItem&& Keep(TweakItem&& item);
// A row shown by the box of the row `id` (or by that box alone where `id`'s row does not exist).
TweakItem&& SameControl(TweakItem&& item, const wchar_t* id);

// The families, each in its table.
TweakFamily MediaPlayer();
TweakFamily Logon();
TweakFamily Office(const TweakContext& c);
TweakFamily OutlookExpress(const TweakContext& c);
TweakFamily InternetExplorer(const TweakContext& c);
TweakFamily Devices();
TweakFamily Drives();
TweakFamily System();
TweakFamily Explorer();
TweakFamily Vista();
TweakFamily Input();
TweakFamily Newer(const TweakContext& c);
TweakFamily Win8();
TweakFamily Firefox();

}  // namespace tweak_tables
