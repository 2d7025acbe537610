// shell/control_state_store.cpp — one registry value per control (see the header).
#include "shell/control_state_store.h"

#include <optional>
#include <vector>

#include "core/registry.h"
#include "core/strings.h"
#include "platform/forms/button.h"
#include "platform/forms/edit.h"
#include "platform/forms/list_box.h"
#include "platform/forms/list_view.h"

namespace {

// The value as a DWORD when it is one.
std::optional<std::int32_t> ReadDword(HKEY root, const std::wstring& key, const std::wstring& name) {
    // Only a REG_DWORD of exactly four bytes passes. A failed query, any other type or any other
    // size gives nullopt, and the caller then leaves its control as designed.
    DWORD size = 0, type = REG_NONE;
    if (!RegGetValueInfo(root, key, name, size, type) || type != REG_DWORD || size != sizeof(DWORD))
        return std::nullopt;
    return RegReadInteger(root, key, name);
}

// The value as text when it is a string of a sensible length.
std::optional<std::wstring> ReadText(HKEY root, const std::wstring& key, const std::wstring& name) {
    // `size` is in bytes and includes the terminator, so the limit is (32767 + 1) * 2 = 65536
    // bytes. A longer string is refused before it is read.
    DWORD size = 0, type = REG_NONE;
    if (!RegGetValueInfo(root, key, name, size, type) || (type != REG_SZ && type != REG_EXPAND_SZ) ||
        size > (kMaxStoredTextChars + 1) * sizeof(wchar_t))
        return std::nullopt;
    return RegReadString(root, key, name);
}

// Only the DWORDs 0 and 1 count, so 2 gives nullopt. `inverted` flips the meaning: a stored 1 with
// inverted true gives false (unchecked).
std::optional<bool> ReadFlag(HKEY root, const std::wstring& key, const std::wstring& name, bool inverted) {
    const std::optional<std::int32_t> value = ReadDword(root, key, name);
    if (!value || (*value != 0 && *value != 1))
        return std::nullopt;
    return (*value == 1) != inverted;
}

// Starts empty and holds only the names that RegEnumValueNames appends to it.
std::vector<std::wstring> ValueNames(HKEY root, const std::wstring& key) {
    std::vector<std::wstring> names;
    RegEnumValueNames(root, key, names);
    return names;
}

}  // namespace

// The value is named after the control, and 1 means checked.
void RegLoadCheckBox(HKEY root, const std::wstring& key, CheckBox& box) {
    RegLoadCheckBoxAs(root, key, box.Name(), false, box);
}

void RegSaveCheckBox(HKEY root, const std::wstring& key, const CheckBox& box) {
    RegSaveCheckBoxAs(root, key, box.Name(), false, box);
}

void RegLoadCheckBoxAs(HKEY root,
                       const std::wstring& key,
                       const std::wstring& valueName,
                       bool inverted,
                       CheckBox& box) {
    // A box that is really a RadioButton is set through the RadioButton type; any other box is set
    // as a CheckBox.
    if (const std::optional<bool> checked = ReadFlag(root, key, valueName, inverted)) {
        if (auto* radio = dynamic_cast<RadioButton*>(&box))
            radio->SetChecked(*checked);
        else
            box.SetChecked(*checked);
    }
}

void RegSaveCheckBoxAs(HKEY root,
                       const std::wstring& key,
                       const std::wstring& valueName,
                       bool inverted,
                       const CheckBox& box) {
    // Writes 1 when the checked state differs from `inverted`: checked and not inverted gives 1,
    // checked and inverted gives 0.
    RegWriteInteger(root, key, valueName, box.Checked() != inverted ? 1 : 0);
}

void RegLoadSpinValue(HKEY root, const std::wstring& key, SpinEdit& spin) {
    // The bounds are inclusive. With MinValue 1 and MaxValue 99, a stored 99 loads, while 1000 or
    // -5 leave the value as it is.
    const std::optional<std::int32_t> value = ReadDword(root, key, spin.Name());
    if (value && *value >= spin.MinValue && *value <= spin.MaxValue)
        spin.SetValue(*value);
}

void RegSaveSpinValue(HKEY root, const std::wstring& key, const SpinEdit& spin) {
    // Written without a range check, so a later load with a narrower range can ignore it.
    RegWriteInteger(root, key, spin.Name(), spin.Value());
}

void RegLoadEditText(HKEY root, const std::wstring& key, Edit& edit) {
    if (const std::optional<std::wstring> text = ReadText(root, key, edit.Name()))
        edit.SetText(*text);
}

void RegSaveEditText(HKEY root, const std::wstring& key, const Edit& edit) {
    RegWriteString(root, key, edit.Name(), edit.Text());
}

// Only the first and last buttons name the value: {rbA, rbB, rbC} gives "rbA-rbC". Reordering the
// list or changing either end button changes the name, so a value saved under the old name is no
// longer found.
std::wstring RadioGroupValueName(RadioGroup buttons) {
    if (buttons.size() < 2)
        return {};
    return (*buttons.begin())->Name() + L"-" + (*(buttons.end() - 1))->Name();
}

void RegLoadRadioGroup(HKEY root, const std::wstring& key, RadioGroup buttons) {
    if (buttons.size() < 2)
        return;
    // ReadText refuses a DWORD or an overlong string here, which leaves the group unchanged.
    const std::optional<std::wstring> stored = ReadText(root, key, RadioGroupValueName(buttons));
    if (!stored)
        return;
    // The first button whose name matches without case wins, so a stored "RBb" selects rbB.
    const RadioButton* match = nullptr;
    for (RadioButton* button : buttons)
        if (!match && EqualsNoCaseAscii(button->Name(), *stored))
            match = button;
    if (!match)
        return;
    // The list is the group: its other buttons are cleared even where the kit groups differently.
    for (RadioButton* button : buttons)
        button->SetChecked(button == match);
}

void RegSaveRadioGroup(HKEY root, const std::wstring& key, RadioGroup buttons) {
    if (buttons.size() < 2)
        return;
    // `checked` is overwritten on each checked button, so when several are checked the last one in
    // list order is saved.
    const RadioButton* checked = nullptr;
    for (RadioButton* button : buttons)
        if (button->Checked())
            checked = button;
    if (checked)
        RegWriteString(root, key, RadioGroupValueName(buttons), checked->Name());
}

void RegLoadCheckListBox(HKEY root, const std::wstring& key, CheckListBox& list) {
    // Cleared before reading, so stale items are gone even when no names are read.
    list.Clear();
    // An empty name is the key's default value, which is not an item. A value that is not a DWORD
    // gives nullopt, which is not equal to 1, so its item is added unchecked.
    for (const std::wstring& name : ValueNames(root, key))
        if (!name.empty())
            list.AddItem(name, ReadDword(root, key, name) == 1);
}

void RegSaveCheckListBox(HKEY root, const std::wstring& key, const CheckListBox& list) {
    // The key is deleted first so that items removed from the list leave no values behind. Two
    // items with the same text share one value, and the later item's state is the one kept.
    RegDeleteKey(root, key);
    for (int i = 0; i < list.Count(); ++i)
        RegWriteInteger(root, key, list.Item(i), list.Checked(i) ? 1 : 0);
}

void RegLoadListView(HKEY root, const std::wstring& key, ListView& view) {
    view.Clear();
    for (const std::wstring& name : ValueNames(root, key)) {
        if (name.empty())
            continue;
        ListRow row;
        row.caption = name;
        // A value that is not a usable DWORD gives image index 0.
        row.imageIndex = ReadDword(root, key, name).value_or(0);
        view.AddRow(row);
    }
}

void RegSaveListView(HKEY root, const std::wstring& key, const ListView& view) {
    // As for the check-list box: deleting the key clears out the rows that are gone, then one
    // DWORD is written per row, named by its caption.
    RegDeleteKey(root, key);
    for (int i = 0; i < view.Count(); ++i) {
        const ListRow row = view.Row(i);
        RegWriteInteger(root, key, row.caption, row.imageIndex);
    }
}
