// Tests of the control-state store on a scratch key: round trips of every kind, the value names and
// types, and hostile values that must leave the designed state.
#include <doctest/doctest.h>

#include <windows.h>

#include <functional>
#include <string>

#include "core/registry.h"
#include "platform/forms/button.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/list_box.h"
#include "platform/forms/list_view.h"
#include "shell/control_state_store.h"
#include "tests/support/fixtures.h"

namespace {

// A form whose control names are the value names the store reads and writes; the destructor
// destroys the form's window.
struct Controls : Form {
    Controls() : Form(nullptr, L"Form_Store") {}
    ~Controls() override { Destroy(); }
    CheckBox CheckBox_A{this, L"CheckBox_A"};
    SpinEdit SpinEdit_A{this, L"SpinEdit_A"};
    Edit Edit_A{this, L"Edit_A"};
    RadioButton rbA{this, L"rbA"};
    RadioButton rbB{this, L"rbB"};
    RadioButton rbC{this, L"rbC"};
    CheckListBox CheckListBox_A{this, L"CheckListBox_A"};
    ListView ListView_A{this, L"ListView_A"};
};

// `type` starts as REG_NONE and holds whatever RegGetValueInfo reports for the value; the result
// of the call itself is not checked.
DWORD TypeOf(const ScratchKey& key, const std::wstring& name) {
    DWORD size = 0, type = REG_NONE;
    RegGetValueInfo(key.Root(), key.Path(), name, size, type);
    return type;
}

}  // namespace

TEST_CASE("control-state store: every kind survives a round trip under its own name and type") {
    ScratchKey key;
    Controls saved;
    saved.CheckBox_A.SetChecked(true);
    saved.SpinEdit_A.MinValue = 1;
    saved.SpinEdit_A.MaxValue = 99;
    saved.SpinEdit_A.SetValue(42);
    // Punctuation and non-ASCII characters show that the text comes back unchanged.
    saved.Edit_A.SetText(L"bmp,gif ; \x00e4\x00f6");
    saved.rbB.SetChecked(true);
    saved.CheckListBox_A.AddItem(L"X", true);
    saved.CheckListBox_A.AddItem(L"Y", false);
    saved.ListView_A.AddRow({L"C:\\Temp\\", {}, 0, false});
    saved.ListView_A.AddRow({L"thumbs.db", {}, 1, false});

    RegSaveCheckBox(key.Root(), key.Path(), saved.CheckBox_A);
    RegSaveSpinValue(key.Root(), key.Path(), saved.SpinEdit_A);
    RegSaveEditText(key.Root(), key.Path(), saved.Edit_A);
    RegSaveRadioGroup(key.Root(), key.Path(), {&saved.rbA, &saved.rbB, &saved.rbC});
    // The lists go into subkeys of their own because saving a list deletes its key, which at
    // key.Path() would wipe the values written above.
    RegSaveCheckListBox(key.Root(), key.Sub(L"list"), saved.CheckListBox_A);
    RegSaveListView(key.Root(), key.Sub(L"view"), saved.ListView_A);

    CHECK(TypeOf(key, L"CheckBox_A") == REG_DWORD);
    CHECK(RegReadInteger(key.Root(), key.Path(), L"CheckBox_A") == 1);
    CHECK(TypeOf(key, L"SpinEdit_A") == REG_DWORD);
    CHECK(TypeOf(key, L"Edit_A") == REG_SZ);
    // The group's value is named after its first and last buttons and holds the name of the
    // checked button.
    CHECK(TypeOf(key, L"rbA-rbC") == REG_SZ);
    CHECK(RegReadString(key.Root(), key.Path(), L"rbA-rbC") == L"rbB");
    CHECK(RegValueCount(key.Root(), key.Sub(L"list")) == 2);
    CHECK(RegReadInteger(key.Root(), key.Sub(L"list"), L"X") == 1);
    CHECK(RegReadInteger(key.Root(), key.Sub(L"list"), L"Y") == 0);

    Controls loaded;
    loaded.SpinEdit_A.MinValue = 1;
    loaded.SpinEdit_A.MaxValue = 99;
    // rbA is pre-checked and a stale item is added so the asserts below show that loading clears
    // the others and replaces the list.
    loaded.rbA.SetChecked(true);
    loaded.CheckListBox_A.AddItem(L"stale", true);
    RegLoadCheckBox(key.Root(), key.Path(), loaded.CheckBox_A);
    RegLoadSpinValue(key.Root(), key.Path(), loaded.SpinEdit_A);
    RegLoadEditText(key.Root(), key.Path(), loaded.Edit_A);
    RegLoadRadioGroup(key.Root(), key.Path(), {&loaded.rbA, &loaded.rbB, &loaded.rbC});
    RegLoadCheckListBox(key.Root(), key.Sub(L"list"), loaded.CheckListBox_A);
    RegLoadListView(key.Root(), key.Sub(L"view"), loaded.ListView_A);

    CHECK(loaded.CheckBox_A.Checked());
    CHECK(loaded.SpinEdit_A.Value() == 42);
    CHECK(loaded.Edit_A.Text() == saved.Edit_A.Text());
    CHECK(!loaded.rbA.Checked());
    CHECK(loaded.rbB.Checked());
    REQUIRE(loaded.CheckListBox_A.Count() == 2);
    CHECK(loaded.CheckListBox_A.Item(0) == L"X");
    CHECK(loaded.CheckListBox_A.Checked(0));
    CHECK(!loaded.CheckListBox_A.Checked(1));
    REQUIRE(loaded.ListView_A.Count() == 2);
    // The rows come back with the image indexes they were saved with: 0 for the folder and 1 for
    // the file.
    CHECK(loaded.ListView_A.Row(0).imageIndex == 0);
    CHECK(loaded.ListView_A.Row(1).imageIndex == 1);
}

TEST_CASE("control-state store: hostile values leave the designed state") {
    struct Case {
        const wchar_t* what;
        std::function<void(const ScratchKey& key)> store;
    };
    // 1 << 20 = 1,048,576 characters, far above kMaxStoredTextChars (32767).
    const std::wstring huge(1 << 20, L'x');
    const Case cases[] = {
        {L"check box DWORD 2",
         [](const ScratchKey& k) { RegWriteInteger(k.Root(), k.Path(), L"CheckBox_A", 2); }},
        {L"check box as text",
         [](const ScratchKey& k) { RegWriteString(k.Root(), k.Path(), L"CheckBox_A", L"0"); }},
        {L"spin above range",
         [](const ScratchKey& k) { RegWriteInteger(k.Root(), k.Path(), L"SpinEdit_A", 1000); }},
        {L"spin below range",
         [](const ScratchKey& k) { RegWriteInteger(k.Root(), k.Path(), L"SpinEdit_A", -5); }},
        {L"spin as text",
         [](const ScratchKey& k) { RegWriteString(k.Root(), k.Path(), L"SpinEdit_A", L"7"); }},
        {L"edit 1 MB", [&huge](const ScratchKey& k) { RegWriteString(k.Root(), k.Path(), L"Edit_A", huge); }},
        {L"edit as DWORD", [](const ScratchKey& k) { RegWriteInteger(k.Root(), k.Path(), L"Edit_A", 5); }},
        {L"group names no button",
         [](const ScratchKey& k) { RegWriteString(k.Root(), k.Path(), L"rbA-rbC", L"rbD"); }},
        {L"group as DWORD", [](const ScratchKey& k) { RegWriteInteger(k.Root(), k.Path(), L"rbA-rbC", 1); }},
    };
    // Each case gets a fresh scratch key and fresh controls, so one hostile value cannot affect
    // the next case.
    for (const Case& c : cases) {
        CAPTURE(std::wstring(c.what));
        ScratchKey key;
        c.store(key);
        Controls controls;
        // The designed state differs from what each hostile value would set if it were accepted:
        // checked against "0", 15 against 1000, -5 or 7, rbC against rbD or 1.
        controls.CheckBox_A.SetChecked(true);
        controls.SpinEdit_A.MinValue = 1;
        controls.SpinEdit_A.MaxValue = 99;
        controls.SpinEdit_A.SetValue(15);
        controls.Edit_A.SetText(L"designed");
        controls.rbC.SetChecked(true);
        RegLoadCheckBox(key.Root(), key.Path(), controls.CheckBox_A);
        RegLoadSpinValue(key.Root(), key.Path(), controls.SpinEdit_A);
        RegLoadEditText(key.Root(), key.Path(), controls.Edit_A);
        RegLoadRadioGroup(key.Root(), key.Path(), {&controls.rbA, &controls.rbB, &controls.rbC});
        // All four controls are checked in every case, so each case also shows that the controls
        // whose values are missing keep their state.
        CHECK(controls.CheckBox_A.Checked());
        CHECK(controls.SpinEdit_A.Value() == 15);
        CHECK(controls.Edit_A.Text() == L"designed");
        CHECK(controls.rbC.Checked());
    }
}

TEST_CASE("control-state store: groups, inverted boxes and list keys") {
    ScratchKey key;
    Controls c;
    SUBCASE("a stored name matches without case; a missing value changes nothing") {
        // "RBb" differs from "rbB" only in case.
        RegWriteString(key.Root(), key.Path(), L"rbA-rbC", L"RBb");
        c.rbA.SetChecked(true);
        RegLoadRadioGroup(key.Root(), key.Path(), {&c.rbA, &c.rbB, &c.rbC});
        CHECK(c.rbB.Checked());
        // With no stored value the box keeps its unchecked state, and loading creates no value.
        RegLoadCheckBox(key.Root(), key.Path(), c.CheckBox_A);
        CHECK(!c.CheckBox_A.Checked());
        CHECK(!RegValueExists(key.Root(), key.Path(), L"CheckBox_A"));
    }
    SUBCASE("no checked button writes nothing; a group of one is ignored") {
        // Nothing is checked yet, so this save writes nothing; the next save passes a group of
        // one, which is skipped even though rbA is checked.
        RegSaveRadioGroup(key.Root(), key.Path(), {&c.rbA, &c.rbB, &c.rbC});
        c.rbA.SetChecked(true);
        RegSaveRadioGroup(key.Root(), key.Path(), {&c.rbA});
        CHECK(RegValueCount(key.Root(), key.Path()) == 0);
    }
    SUBCASE("inverted: 1 means unchecked") {
        c.CheckBox_A.SetChecked(true);
        // Checked and inverted are stored as 0.
        RegSaveCheckBoxAs(key.Root(), key.Path(), L"Hide", true, c.CheckBox_A);
        CHECK(RegReadInteger(key.Root(), key.Path(), L"Hide") == 0);
        RegWriteInteger(key.Root(), key.Path(), L"Hide", 1);
        RegLoadCheckBoxAs(key.Root(), key.Path(), L"Hide", true, c.CheckBox_A);
        CHECK(!c.CheckBox_A.Checked());
    }
    SUBCASE("saving a list replaces the key; the default value is not an item") {
        // A stale item and a default value are written before the save, to show that saving the
        // list removes both.
        RegWriteInteger(key.Root(), key.Sub(L"list"), L"old", 1);
        RegWriteString(key.Root(), key.Sub(L"list"), L"", L"default");
        c.CheckListBox_A.AddItem(L"X", true);
        RegSaveCheckListBox(key.Root(), key.Sub(L"list"), c.CheckListBox_A);
        CHECK(!RegValueExists(key.Root(), key.Sub(L"list"), L"old"));
        // The default value is written again because the save deleted the key; the load must still
        // skip the empty name.
        RegWriteString(key.Root(), key.Sub(L"list"), L"", L"default");
        RegLoadCheckListBox(key.Root(), key.Sub(L"list"), c.CheckListBox_A);
        REQUIRE(c.CheckListBox_A.Count() == 1);
        CHECK(c.CheckListBox_A.Item(0) == L"X");
    }
}
