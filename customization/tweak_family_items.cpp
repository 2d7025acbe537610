// customization/tweak_family_items.cpp — the shapes the family tables are written in: a box, a box
// whose missing value is a state, a text, a drive mask, numbers with a box or named states.
#include "customization/tweak_family_items.h"

namespace tweak_tables {

// Builds a RowLocation under the current-user root from a key path and a value name. Lm and Cr
// below differ only in the RowRoot they set.
RowLocation Cu(const std::wstring& key, const std::wstring& name) {
    return {RowRoot::CurrentUser, key, name};
}
RowLocation Lm(const std::wstring& key, const std::wstring& name) {
    return {RowRoot::LocalMachine, key, name};
}
RowLocation Cr(const std::wstring& key, const std::wstring& name) {
    return {RowRoot::ClassesRoot, key, name};
}

// Fills only sheet, row and caption, and leaves every other TweakItem field at its default.
// CheckRow receives off before on, so off is the row's first state and on its second; byDefault is
// passed through unchanged.
TweakItem
Box(int sheet, const wchar_t* id, RowLocation at, V off, V on, bool byDefault, const wchar_t* caption) {
    TweakItem item;
    item.sheet = sheet;
    item.row = CheckRow(id, std::move(at), std::move(off), std::move(on), byDefault);
    item.caption = caption;
    return item;
}
TweakItem BoxAbsent(int sheet,
                    const wchar_t* id,
                    RowLocation at,
                    bool absentChecked,
                    V present,
                    V alsoAbsent,
                    bool byDefault,
                    const wchar_t* caption) {
    // V::Absent() takes the side the missing value stands for. With absentChecked, Absent is
    // passed as on, so a missing value reads as checked and present is what unchecking stores.
    // Otherwise Absent is off, and present is what checking stores.
    TweakItem item = absentChecked ? Box(sheet, id, std::move(at), present, V::Absent(), byDefault, caption)
                                   : Box(sheet, id, std::move(at), V::Absent(), present, byDefault, caption);
    // The index given to AlsoReads is the position Absent took in the Box call: 1 (second) when
    // absentChecked, 0 (first) otherwise. So alsoAbsent is attached to the absent state and reads
    // the same as no value at all.
    AlsoReads(item.row, absentChecked ? 1 : 0, {std::move(alsoAbsent)});
    return item;
}
TweakItem Text(int sheet,
               const wchar_t* id,
               RowLocation at,
               const wchar_t* caption,
               bool emptyDeletes,
               bool keepOnDefaults) {
    TweakItem item;
    item.sheet = sheet;
    // The row starts as a TextRow whose value is the empty text.
    item.row = TextRow(id, std::move(at), L"");
    if (emptyDeletes) {
        // This replaces any states TextRow set with a single state. Its stored value is Absent,
        // and it also takes an empty text as its own.
        item.row.states = {RowState{V::Absent(), {V::Text(L"")}}};
    }
    // Keep() below sets the same flag, so either route ends in the same row.
    item.row.keepOnDefaults = keepOnDefaults;
    item.caption = caption;
    return item;
}
TweakItem Number(int sheet,
                 const wchar_t* id,
                 RowLocation at,
                 RowKind kind,
                 std::int64_t min,
                 std::int64_t max,
                 std::int64_t number,
                 const wchar_t* caption,
                 const wchar_t* unit) {
    TweakItem item;
    item.sheet = sheet;
    // NumberChoice and CheckNumber both start from this row and then overwrite its states.
    item.row = NumberRow(id, std::move(at), kind, min, max, number);
    item.caption = caption;
    item.unit = unit;
    return item;
}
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
                       const wchar_t* unit) {
    TweakItem item = Number(sheet, id, std::move(at), kind, min, max, number, caption, unit);
    // States are taken as given. Nothing here pairs them with stateCaptions: only their order
    // links the two lists.
    item.row.states = std::move(states);
    item.row.defaultState = 0;
    item.look = ItemLook::ChoiceNumber;
    item.stateCaptions = std::move(stateCaptions);
    return item;
}
TweakItem CacheSize(int sheet,
                    const wchar_t* id,
                    RowLocation at,
                    std::int64_t min,
                    std::int64_t max,
                    const wchar_t* windows,
                    const wchar_t* manual) {
    // For example, min 512 and max 4096 give a DWord spin edit starting at 512, since min doubles
    // as the starting number, with unit KB. There is one named state that stores no value and also
    // reads a stored 0, captioned windows, and the number's own button is captioned manual.
    return NumberChoice(sheet, id, std::move(at), RowKind::DWord, min, max, min,
                        {RowState{V::Absent(), {V::DWord(0)}}}, {windows}, manual, L"KB");
}
TweakItem DriveMask(int sheet, const wchar_t* id, RowLocation at, bool inverted, const wchar_t* caption) {
    TweakItem item;
    item.sheet = sheet;
    // The row is a DWord running from 0 to 0x3FFFFFF and starting at 0.
    item.row = NumberRow(id, std::move(at), RowKind::DWord, 0, 0x3FFFFFF, 0);
    item.row.states = {RowState{V::Absent(), {V::DWord(0)}}};  // no bit set: the value goes
    item.row.defaultState = 0;
    item.look = ItemLook::DriveMask;
    // inverted is only stored on the item here.
    item.inverted = inverted;
    item.caption = caption;
    return item;
}
// Each of these modifiers takes an rvalue item, sets one field and hands back the same object, so
// they nest around a builder call, as in Only(NoCase(Box(...)), a, b). The returned reference is
// bound to the caller's temporary, so it must be consumed within the same full expression.
TweakItem&& Only(TweakItem&& item, int minVersion, int maxVersion) {
    item.row.minVersion = minVersion;
    item.row.maxVersion = maxVersion;
    return std::move(item);
}
TweakItem&& NoCase(TweakItem&& item) {
    item.row.ignoreCase = true;
    return std::move(item);
}
TweakItem&& SameControl(TweakItem&& item, const wchar_t* id) {
    item.sameControlAs = id;
    return std::move(item);
}
TweakItem&& Keep(TweakItem&& item) {
    item.row.keepOnDefaults = true;
    return std::move(item);
}

TweakItem CheckNumber(int sheet,
                      const wchar_t* id,
                      RowLocation at,
                      std::int64_t min,
                      std::int64_t max,
                      std::int64_t number,
                      RowValue off,
                      const wchar_t* caption,
                      const wchar_t* unit,
                      RowKind kind) {
    TweakItem item = Number(sheet, id, std::move(at), kind, min, max, number, caption, unit);
    // The single state's list of other values is empty, so only off itself reads as this state.
    // defaultState is left as NumberRow set it.
    item.row.states = {RowState{std::move(off), {}}};
    item.look = ItemLook::CheckNumber;
    return item;
}

TweakItem Choice(int sheet,
                 const wchar_t* id,
                 RowLocation at,
                 std::vector<RowValue> values,
                 int byDefault,
                 std::vector<std::wstring> captions) {
    TweakItem item;
    item.sheet = sheet;
    // ChoiceRow receives the values and the index byDefault, and the captions go to stateCaptions
    // by position. look keeps TweakItem's default.
    item.row = ChoiceRow(id, std::move(at), std::move(values), byDefault);
    item.stateCaptions = std::move(captions);
    return item;
}

}  // namespace tweak_tables
