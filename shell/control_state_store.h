// shell/control_state_store.h — settings kept as one registry value per control, named after the
// control: check boxes and option buttons (DWORD 1/0), spin edits (DWORD), edits (REG_SZ), groups of
// option buttons (one REG_SZ named "<first>-<last>" holding the checked button's name), check-list
// boxes and list views (a subkey of DWORDs).
//
// Loading never creates anything and leaves the control as it is when the value is missing, of the
// wrong type, too long or out of the control's range, so the control's designed state is the default
// of its setting. Registry failures are silent.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>

class CheckBox;
class CheckListBox;
class Edit;
class ListView;
class RadioButton;
class SpinEdit;

// Texts longer than this (in characters) are not loaded into an edit.
inline constexpr DWORD kMaxStoredTextChars = 32767;

void RegLoadCheckBox(HKEY root, const std::wstring& key, CheckBox& box);
void RegSaveCheckBox(HKEY root, const std::wstring& key, const CheckBox& box);
// Under a value name of its own; inverted: 1 means unchecked.
void RegLoadCheckBoxAs(HKEY root,
                       const std::wstring& key,
                       const std::wstring& valueName,
                       bool inverted,
                       CheckBox& box);
void RegSaveCheckBoxAs(HKEY root,
                       const std::wstring& key,
                       const std::wstring& valueName,
                       bool inverted,
                       const CheckBox& box);

// A stored number outside MinValue..MaxValue leaves the spin edit as it is.
void RegLoadSpinValue(HKEY root, const std::wstring& key, SpinEdit& spin);
void RegSaveSpinValue(HKEY root, const std::wstring& key, const SpinEdit& spin);

void RegLoadEditText(HKEY root, const std::wstring& key, Edit& edit);
void RegSaveEditText(HKEY root, const std::wstring& key, const Edit& edit);

using RadioGroup = std::initializer_list<RadioButton*>;
// "<first button's name>-<last button's name>"; empty for fewer than two buttons.
[[nodiscard]] std::wstring RadioGroupValueName(RadioGroup buttons);
// The button named by the stored text (a-z without case) is checked and the group's others cleared;
// a text naming no button leaves the group as it is. Nothing happens for fewer than two buttons.
void RegLoadRadioGroup(HKEY root, const std::wstring& key, RadioGroup buttons);
// Writes the checked button's name (the last checked one); nothing when none is checked.
void RegSaveRadioGroup(HKEY root, const std::wstring& key, RadioGroup buttons);

// The list is cleared; when the key exists, one item per non-empty value name, checked when the value
// is the DWORD 1.
void RegLoadCheckListBox(HKEY root, const std::wstring& key, CheckListBox& list);
// The key is deleted, then one DWORD per item (1 checked, 0 not), named by the item's text.
void RegSaveCheckListBox(HKEY root, const std::wstring& key, const CheckListBox& list);
// As the check-list box, with the row's image index as the value.
void RegLoadListView(HKEY root, const std::wstring& key, ListView& view);
void RegSaveListView(HKEY root, const std::wstring& key, const ListView& view);
