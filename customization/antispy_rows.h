// customization/antispy_rows.h — the anti-spy page's 33 privacy and security settings as one table of
// setting rows (customization/setting_rows.h): where each lives, what its control's states store and read
// as, its Windows default and the versions it exists on, and the states the secure preset chooses. Values
// a control cannot show are left alone; only rows the user or a preset changed are written.
#pragma once

#include <string>
#include <vector>

#include "customization/setting_rows.h"

// Where the rows live: the machine's and the user's keys (tests put both below a scratch key).
struct AntiSpyPlaces {
    RowRoot machine = RowRoot::LocalMachine;
    std::wstring machinePrefix;  // put before every machine key ("" on the machine itself)
    RowRoot user = RowRoot::CurrentUser;
    std::wstring userPrefix;
};

// The error-reporting choice is stored in two values; its rows are these two.
inline constexpr wchar_t kReportDoReport[] = L"RadioButton_Report.DoReport";
inline constexpr wchar_t kReportShowUI[] = L"RadioButton_Report.ShowUI";
inline constexpr wchar_t kAUOptions[] = L"RadioButton_AUOptions";
// The "Related links" button (Windows XP): its key, and the values written into it with it, one row each
// named kAlexaValue + the value's name, which follow the key's row.
inline constexpr wchar_t kAlexa[] = L"CheckBox_Alexa";
inline constexpr wchar_t kAlexaValue[] = L"CheckBox_Alexa.";

// The rows in the order they are written (33 settings in 41 rows); `version` is major * 100 + minor (defaults
// and keys that depend on the Windows version follow it).
[[nodiscard]] std::vector<SettingRow> AntiSpyTable(int version, const AntiSpyPlaces& places = {});

// The secure preset: row id and state, in the order the preset sets them.
struct SecureSetting {
    const wchar_t* id;
    int state;
};
[[nodiscard]] const std::vector<SecureSetting>& AntiSpySecurePreset();

// Gives the button's value rows the state of its key's row.
void SyncAlexaValues(SettingRows& rows);

// Sets the secure preset's states on the enabled rows; the number of rows it changed.
int ApplySecurePreset(SettingRows& rows);

// The error-reporting choice (0: all errors, 1: no reports but a notice, 2: nothing) from its two rows,
// and the rows' states for a choice.
[[nodiscard]] int ReportChoice(const SettingRows& rows);
void SetReportChoice(SettingRows& rows, int choice);
