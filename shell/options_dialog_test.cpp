// Tests of the options dialog on a scratch key and a temporary data folder: every stored control
// round-trips, hostile values give the built-in defaults, Cancel keeps the stored state, the mask
// guard, the start password and the data files.
#include <doctest/doctest.h>

#include <windows.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/registry.h"
#include "interface_kit/language_choice.h"
#include "interface_kit/skin.h"
#include "interface_kit/stripe_skinner.h"
#include "maintenance/drive_cleaner_text.h"
#include "shell/control_state_store.h"
#include "shell/options_dialog.h"
#include "shell/options_pages.h"
#include "shell/start_password.h"
#include "tests/support/fixtures.h"

namespace {

// Each test builds the options dialog on a Sandbox: a scratch registry key with one subkey per
// settings place, plus a temporary data folder, so the tests use only these places. MakeDialog
// creates the dialog and sends its message boxes into a vector the test can count. Snapshot and
// ChangeEverything walk the dialog's components by kind and skip the names NotStored lists. Used
// together with SAVE_OPTIONS and a second dialog, they check that every stored value comes back.
// Other cases write malformed values into the key, close Execute at once through OnShow, or hold
// data files open, then read the key and the files back. Tests that replace the global skin,
// stripe skinner or language lists put them back at the end.
struct Sandbox {
    ScratchKey key;
    TempFolder data;
    // Every key the dialog is given lies below the scratch root, and classesRoot is that same root
    // rather than the machine's classes hive, so reads and writes stay inside the sandbox.
    OptionsPlaces Places() const {
        OptionsPlaces places;
        places.root = key.Root();
        places.optionsKey = key.Sub(L"Options");
        places.contextKey = key.Sub(L"contextmenus");
        places.defragKey = key.Sub(L"DfSdkS");
        places.passwordKey = key.Sub(L"Multimedia");
        places.dataFolder = data.Path();
        places.classesRoot = key.Root();
        places.classesKey = key.Sub(L"Classes");
        places.explorerIntegration = false;
        return places;
    }
};

// Returns a built and loaded dialog. With no vector, message boxes are dropped; with one, each
// box's text is appended in order, so tests can count the boxes and read them.
std::unique_ptr<TForm_Options> MakeDialog(const Sandbox& box, std::vector<std::wstring>* boxes = nullptr) {
    auto dialog = std::make_unique<TForm_Options>(nullptr, box.Places());
    dialog->ShowBox = [boxes](const std::wstring& text, UINT) {
        if (boxes)
            boxes->push_back(text);
    };
    // DoCreate runs after ShowBox is replaced, so boxes raised while the dialog builds and loads
    // are caught as well.
    dialog->DoCreate();
    return dialog;
}

}  // namespace

namespace {

// Controls that are not stored by the dialog (live only, or stored by other parts).
bool NotStored(const std::wstring& name) {
    // Names are compared exactly. A listed control is left out of Snapshot, ChangeEverything and
    // the registry-type check, because the round trip cannot expect its value back from the
    // Options key.
    for (const wchar_t* skipped :
         {L"CheckBox_IC_FireFox_MultiUser", L"CheckBox_IC_Chrome_MultiUser", L"CheckBox_IC_Opera_MultiUser",
          L"CheckBox_BoottimeDefrag", L"CheckBox_ShowContextMenu", L"Edit_Pass1", L"Edit_Pass2",
          L"Edit_DC_UserFilter", L"Edit_Cookie", L"Edit_DF_DateiformateInclude",
          L"Edit_DF_DateiformateExclude"})
        if (name == skipped)
            return true;
    return false;
}

// Values stored under a name or in a place of their own.
bool OwnName(const std::wstring& name) {
    // These controls are not written as a plain value named after the control: radio groups,
    // context entries, warning boxes and the boot-time wait box. The round-trip test skips them in
    // its type check and looks at some of them one by one.
    return name.starts_with(L"RadioButton_") || name.starts_with(L"CheckBox_Context_") ||
           name.ends_with(L"_Warning") || name == L"CheckBox_BoottimeKeyboardWaitTime";
}

// Pairs are kept in the dialog's component order, so two snapshots of dialogs built the same way
// line up index by index.
struct State {
    std::vector<std::pair<std::wstring, std::wstring>> values;
};

// Check boxes are recorded as "1" or "0", spin edits as their decimal value and edits as their
// text. Radio buttons reach the values through the CheckBox branch, as the RadioButton_ entries
// the round-trip test compares show. Spin edits are tried before plain edits.
State Snapshot(const TForm_Options& dialog) {
    State state;
    for (Component* c : dialog.Components()) {
        if (NotStored(c->Name()))
            continue;
        if (auto* box = dynamic_cast<CheckBox*>(c))
            state.values.emplace_back(c->Name(), box->Checked() ? L"1" : L"0");
        else if (auto* spin = dynamic_cast<SpinEdit*>(c))
            state.values.emplace_back(c->Name(), std::to_wstring(spin->Value()));
        else if (auto* edit = dynamic_cast<Edit*>(c))
            state.values.emplace_back(c->Name(), edit->Text());
    }
    return state;
}

// Every stored control away from its designed state: boxes flipped, spins one up, texts replaced,
// the last button of each group chosen.
void ChangeEverything(TForm_Options& dialog) {
    // Radio buttons are collected here and set in a second pass, not toggled one by one in the
    // loop.
    std::vector<RadioButton*> radios;
    for (Component* c : dialog.Components()) {
        if (NotStored(c->Name()))
            continue;
        // The radio test comes before the CheckBox test, so radio buttons are taken out before the
        // flip below can reach them.
        if (auto* radio = dynamic_cast<RadioButton*>(c))
            radios.push_back(radio);
        else if (auto* box = dynamic_cast<CheckBox*>(c))
            box->SetChecked(!box->Checked());
        else if (auto* spin = dynamic_cast<SpinEdit*>(c))
            spin->SetValue(spin->Value() > spin->MinValue ? spin->Value() - 1 : spin->Value() + 1);
        else if (auto* edit = dynamic_cast<Edit*>(c))
            edit->SetText(L"changed " + c->Name());
    }
    // Checking each in turn leaves the last of every group checked.
    for (RadioButton* radio : radios)
        radio->SetChecked(true);
}

}  // namespace

TEST_CASE("options dialog: every stored control survives OK and a new dialog") {
    Sandbox box;
    State designed, changed;
    {
        auto dialog = MakeDialog(box);
        // The dialog has one sheet for each of the 33 captions and explanations the layout
        // defines.
        CHECK(dialog->PageControl1.PageCount() == 33);
        designed = Snapshot(*dialog);
        ChangeEverything(*dialog);
        // An unchecked user filter and a kept cookie go to places of their own, which are checked
        // at the end of the test.
        dialog->CheckListBox_DC_UserFilters.AddItem(L"*.old", false);
        dialog->AddCookie(L"example.org");
        changed = Snapshot(*dialog);
        CHECK(dialog->SAVE_OPTIONS());
    }
    auto again = MakeDialog(box);
    const State loaded = Snapshot(*again);
    // Equal sizes are required before indexing. Both dialogs hold the same components, so the
    // pairs of the two snapshots refer to the same controls.
    REQUIRE(loaded.values.size() == changed.values.size());
    // Each loaded value must equal its changed value. CAPTURE names the control in any failure
    // report.
    for (size_t i = 0; i < loaded.values.size(); ++i) {
        CAPTURE(loaded.values[i].first);
        CHECK(loaded.values[i].second == changed.values[i].second);
        if (!loaded.values[i].first.starts_with(L"RadioButton_"))  // a group's middle buttons stay off
            CHECK(loaded.values[i].second != designed.values[i].second);
    }
    // Each plain control's value bears its name, with the type of its kind.
    const std::wstring options = box.key.Sub(L"Options");
    // Controls that NotStored or OwnName pick out are skipped. The first CHECK fails when the
    // value cannot be read; the second fails when the value has another type.
    for (Component* c : again->Components()) {
        if (NotStored(c->Name()) || OwnName(c->Name()))
            continue;
        DWORD size = 0, type = REG_NONE;
        if (dynamic_cast<CheckBox*>(c) || dynamic_cast<SpinEdit*>(c)) {
            CAPTURE(c->Name());
            CHECK(RegGetValueInfo(box.key.Root(), options, c->Name(), size, type));
            CHECK(type == REG_DWORD);
        } else if (dynamic_cast<Edit*>(c)) {
            CAPTURE(c->Name());
            CHECK(RegGetValueInfo(box.key.Root(), options, c->Name(), size, type));
            CHECK(type == REG_SZ);
        }
    }
    // A radio group is stored as one string whose name spans the group's first and last buttons
    // and whose data is the checked button's name. ChangeEverything left Methode3 checked.
    CHECK(RegReadString(box.key.Root(), options, L"RadioButton_FW_Methode0-RadioButton_FW_Methode3") ==
          L"RadioButton_FW_Methode3");
    // This group is stored as a number instead: 2 for the second of its two buttons, the one
    // ChangeEverything checked last.
    CHECK(RegReadInteger(box.key.Root(), options, L"OCO_Methode") == 2);
    // This warning box is stored under another name and inverted: it was checked at design,
    // ChangeEverything cleared it, and the value reads 1.
    CHECK(RegReadInteger(box.key.Root(), options, L"IC_Hide_Message_FireFox") == 1);
    // The context box was checked at design and then cleared, so a Hide_ value must exist in the
    // context key.
    CHECK(RegValueExists(box.key.Root(), box.key.Sub(L"contextmenus"), L"Hide_DEFRAG"));
    // Unchecked user filters are kept as values named by their mask, in a subkey below Options.
    CHECK(RegValueExists(box.key.Root(), options + L"\\Userfilters\\unchecked", L"*.old"));
    REQUIRE(again->ListBox_Cookies.Count() == 1);
    CHECK(again->ListBox_Cookies.Item(0) == L"example.org");
}

TEST_CASE("options dialog: hostile values load the built-in defaults") {
    Sandbox box;
    const std::wstring options = box.key.Sub(L"Options");
    const HKEY root = box.key.Root();
    // A check box value outside 0 and 1, and one stored as a string, both fall back to the checked
    // design state.
    RegWriteInteger(root, options, L"CheckBox_OCO_IC", 2);
    RegWriteString(root, options, L"CheckBox_OCO_DC", L"0");
    // 5000 is above this spin's MaxValue of 100, and -3 is below the diagram spin's MinValue of 2.
    // Each gives back its design value, 15 and 10, not a clamped value.
    RegWriteInteger(root, options, L"AdvSpinEdit_DEFRAG_DefragEmpfehlung", 5000);
    RegWriteInteger(root, options, L"SpinEdit_DSP_Diagram", -3);
    // A text of 1 << 20 characters is refused, and the design text stays.
    RegWriteString(root, options, L"Edit_DSP_Audio", std::wstring(1 << 20, L'x'));
    // An integer stored where a string is expected also gives back the design filter.
    RegWriteInteger(root, options, L"Edit_FA_Filter1", 7);
    // A radio group value that names a button which does not exist keeps the design choice,
    // Methode2.
    RegWriteString(root, options, L"RadioButton_FW_Methode0-RadioButton_FW_Methode3",
                   L"RadioButton_FW_Methode9");
    // A string stored where a number is expected keeps the design choice, Methode1.
    RegWriteString(root, options, L"OCO_Methode", L"2");
    // A number stored where DC-Drives expects a string of letters leaves every drive row
    // unchecked.
    RegWriteInteger(root, options, L"DC-Drives", 67);
    auto dialog = MakeDialog(box);
    CHECK(dialog->CheckBox_OCO_IC.Checked());
    CHECK(dialog->CheckBox_OCO_DC.Checked());
    CHECK(dialog->AdvSpinEdit_DEFRAG_DefragEmpfehlung.Value() == 15);
    CHECK(dialog->SpinEdit_DSP_Diagram.Value() == 10);
    CHECK(dialog->Edit_DSP_Audio.Text() == L"MP3 ; OGG ; WAV ; MID ; WMA");
    CHECK(dialog->Edit_FA_Filter1.Text().starts_with(L"bmp,cam,"));
    CHECK(dialog->RadioButton_FW_Methode2.Checked());
    CHECK(dialog->RadioButton_OCO_Methode1.Checked());
    for (int i = 0; i < dialog->ListView_Drives.Count(); ++i)
        CHECK(!dialog->ListView_Drives.Checked(i));
}

TEST_CASE("options dialog: Cancel leaves the registry and the live settings as stored") {
    Sandbox box;
    auto dialog = MakeDialog(box);
    dialog->CheckBox_OCO_RC.SetChecked(false);
    // This first save sets the stored state that Cancel must bring back.
    CHECK(dialog->SAVE_OPTIONS());
    // The value count, compared after Cancel, shows that cancelling writes no new values.
    const DWORD values = RegValueCount(box.key.Root(), box.key.Sub(L"Options"));
    dialog->CheckBox_OCO_RC.SetChecked(true);
    dialog->Edit_FA_Filter5.SetText(L"xyz");
    // Closed by any other way than OK: Execute reloads; here the close comes at once.
    dialog->OnShow = [](Form& form) { form.SetModalResult(kModalCancel); };
    // Execute returns false when the dialog is closed with anything but OK.
    CHECK(!dialog->Execute(L""));
    // After the reload the box is off again as saved, and the fifth filter is empty as designed.
    // Both edits made after the save are gone.
    CHECK(!dialog->Checked(L"CheckBox_OCO_RC", true));
    CHECK(dialog->EditText(L"Edit_FA_Filter5", L"?").empty());
    CHECK(RegValueCount(box.key.Root(), box.key.Sub(L"Options")) == values);
    CHECK(RegReadInteger(box.key.Root(), box.key.Sub(L"Options"), L"CheckBox_OCO_RC") == 0);
}

TEST_CASE("options dialog: mask guard, cookies and exception lists") {
    Sandbox box;
    std::vector<std::wstring> boxes;
    auto dialog = MakeDialog(box, &boxes);
    struct Case {
        const wchar_t* mask;
        bool added;
    };
    // Six masks are refused and five boxes appear, the first being the all-files warning. The
    // padded, upper-case "  *.TMP " is added, and the later "*.tmp" is refused, so the two compare
    // equal after trimming and regardless of case. "a*.*" is added.
    const Case cases[] = {{L"*.*", false}, {L"*", false},       {L"?*.*", false},  {L"**.??", false},
                          {L".", false},   {L"  *.TMP ", true}, {L"*.tmp", false}, {L"a*.*", true}};
    for (const Case& c : cases) {
        CAPTURE(std::wstring(c.mask));
        const int before = dialog->CheckListBox_DC_UserFilters.Count();
        dialog->Edit_DC_UserFilter.SetText(c.mask);
        dialog->Button_DC_UserFilter_Add.Click();
        CHECK(dialog->CheckListBox_DC_UserFilters.Count() == before + (c.added ? 1 : 0));
    }
    CHECK(boxes.size() == 5);
    CHECK(boxes.front() == L"This would delete all files. Too dangerous - will not add this filter.");
    // File exceptions are stored by file name alone, so two paths whose names differ only in case
    // give a single row.
    dialog->AddDfExceptionFiles({L"C:\\a\\same.txt", L"D:\\b\\SAME.TXT"});
    dialog->AddDfExceptionFolder(L"C:\\");
    CHECK(dialog->ListView_DF_Ausnahmen.Count() == 5);  // three defaults, one name, one drive root
    // Row 4 is the last row: the drive root is appended, not sorted in.
    CHECK(dialog->ListView_DF_Ausnahmen.Row(4).caption == L"C:\\");
    // Cookie sites are trimmed and compared regardless of case, so these two add one entry.
    dialog->AddCookie(L" Example.org ");
    dialog->AddCookie(L"example.ORG");
    CHECK(dialog->ListBox_Cookies.Count() == 1);
}

TEST_CASE("options dialog: start password set, shown again and removed") {
    Sandbox box;
    std::vector<std::wstring> boxes;
    auto dialog = MakeDialog(box, &boxes);
    const std::wstring key = box.key.Sub(L"Multimedia");
    struct Case {
        const wchar_t* first;
        const wchar_t* second;
        bool stored;
    };
    // Five matching characters are too short, texts that differ only in case count as a mismatch,
    // and six matching characters are stored.
    const Case cases[] = {
        {L"abcde", L"abcde", false}, {L"abcdef", L"ABCDEF", false}, {L"abcdef", L"abcdef", true}};
    for (const Case& c : cases) {
        dialog->Edit_Pass1.SetText(c.first);
        dialog->Edit_Pass2.SetText(c.second);
        dialog->Button_PassSetClick();
        CHECK(RegValueExists(box.key.Root(), key, kStartPasswordValue) == c.stored);
    }
    // The stored data is not the typed text. The test pins its exact form.
    CHECK(RegReadString(box.key.Root(), key, kStartPasswordValue) == L"klmnop");
    // A reload puts the stored password back, readable, into the first field and enables removal.
    dialog->LOAD_OPTIONS(false);
    CHECK(dialog->Edit_Pass1.Text() == L"abcdef");
    CHECK(dialog->Button_PassDelete.Enabled());
    // Removal needs the current password in the first field: a wrong one keeps the value.
    dialog->Edit_Pass1.SetText(L"wrong!");
    dialog->Button_PassDeleteClick();
    CHECK(RegValueExists(box.key.Root(), key, kStartPasswordValue));
    dialog->Edit_Pass1.SetText(L"abcdef");
    dialog->Button_PassDeleteClick();
    CHECK(!RegValueExists(box.key.Root(), key, kStartPasswordValue));
    CHECK(!dialog->Button_PassDelete.Enabled());
}

TEST_CASE("options dialog: a data file that cannot be replaced keeps its old content and is reported") {
    Sandbox box;
    std::vector<std::wstring> boxes;
    const std::wstring cookies = box.data.File(L"SafeCookies.txt");
    REQUIRE(WriteListFile(cookies, {L"kept.example"}));
    auto dialog = MakeDialog(box, &boxes);
    dialog->AddCookie(L"new.example");
    // The read-only flag is a further obstacle to replacing the file. It is cleared again after
    // the save so the file can be read back and the folder removed.
    SetFileAttributesW(cookies.c_str(), FILE_ATTRIBUTE_READONLY);
    // A held-open file cannot be replaced.
    HANDLE held =
        CreateFileW(cookies.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // The failure shows as a false return and as a single box that names the file.
    CHECK(!dialog->SAVE_OPTIONS());
    CloseHandle(held);
    SetFileAttributesW(cookies.c_str(), FILE_ATTRIBUTE_NORMAL);
    std::vector<std::wstring> lines;
    REQUIRE(ReadListFile(cookies, lines));
    // The old content remains, without the new cookie.
    CHECK(lines == std::vector<std::wstring>{L"kept.example"});
    REQUIRE(boxes.size() == 1);
    CHECK(boxes[0].find(L"SafeCookies.txt") != std::wstring::npos);
}

TEST_CASE("options dialog: the defragmentation engine's settings when its page exists") {
    Sandbox box;
    struct Case {
        const char* name;
        // read fills the boot-time flag and the idle percentage and returns whether the engine
        // answered. It is empty in the "no page" case.
        std::function<bool(bool&, int&)> read;
        bool bootTime;
        int idle;
    };
    // Only a true return is taken. A false return or a throw leaves boot-time off and the spin at
    // its design value of 98, even though the lambda filled in 42 first.
    const Case cases[] = {
        {"engine answers", [](bool& b, int& i) { return b = true, i = 42, true; }, true, 42},
        {"engine gives nothing", [](bool& b, int& i) { return b = true, i = 42, false; }, false, 98},
        {"engine throws", [](bool&, int&) -> bool { throw std::runtime_error("no service"); }, false, 98},
        {"no page", nullptr, false, 98},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        auto dialog = MakeDialog(box);
        // The reader is set after DoCreate, so it only takes effect when Execute opens the
        // defragmentation page.
        dialog->ReadDefragSettings = c.read;
        dialog->OnShow = [](Form& form) { form.SetModalResult(kModalCancel); };
        CHECK(!dialog->Execute(L"TForm_DEFRAG"));
        CHECK(dialog->CheckBox_BoottimeDefrag.Checked() == c.bootTime);
        CHECK(dialog->AdvSpinEdit_DEFRAG_IOGuardPercent.Value() == c.idle);
        // The boot-time box stays enabled in every case, including a failed read.
        CHECK(dialog->CheckBox_BoottimeDefrag.Enabled());
        // When the engine answered, its idle value is also kept in Old_IOGuardIdlePercentage.
        if (c.bootTime)
            CHECK(dialog->Old_IOGuardIdlePercentage == 42u);
    }
}

TEST_CASE("options dialog: a new language or skin is announced once, after OK") {
    Sandbox box;
    std::vector<std::wstring> boxes;
    auto dialog = MakeDialog(box, &boxes);
    const std::wstring options = box.key.Sub(L"Options");
    struct Case {
        const char* name;
        const wchar_t* skin;  // stored while the dialog is open
        int result;
        size_t boxesAfter;
    };
    // Only the first OK after a new skin is stored brings a box. OK with the same skin again,
    // Cancel with another skin, and OK with an empty UseSkin (the running skin) add none.
    const Case cases[] = {
        {"new skin, OK", L"Other skin", kModalOk, 1},
        {"same choice again, OK", L"Other skin", kModalOk, 1},
        {"another skin, Cancel", L"Third skin", kModalCancel, 1},
        {"the running skin, OK", nullptr, kModalOk, 1},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        // The skin is written while the dialog is open, and then the result is set. The lambda
        // captures c by reference and runs inside this iteration's Execute.
        dialog->OnShow = [&](Form& form) {
            RegWriteString(box.key.Root(), options, L"UseSkin", c.skin ? c.skin : L"");
            form.SetModalResult(c.result);
        };
        CHECK(dialog->Execute(L"") == (c.result == kModalOk));
        CHECK(boxes.size() == c.boxesAfter);
    }
}

TEST_CASE("options dialog: an unusable data folder keeps the registry settings and names every list") {
    Sandbox box;
    std::vector<std::wstring> boxes;
    OptionsPlaces places = box.Places();
    places.dataFolder = box.data.File(L"not_a_folder");  // a file where the folder should be
    REQUIRE(WriteTestFile(places.dataFolder, "x"));
    auto dialog = std::make_unique<TForm_Options>(nullptr, places);
    dialog->ShowBox = [&](const std::wstring& text, UINT) { boxes.push_back(text); };
    dialog->DoCreate();
    dialog->AddCookie(L"example.org");
    dialog->AddDcExceptionFolder(L"C:\\Keep\\");
    dialog->CheckBox_OCO_RC.SetChecked(false);
    // The save fails because the lists cannot be written, yet the registry setting is stored. One
    // box names all three list files.
    CHECK(!dialog->SAVE_OPTIONS());
    CHECK(RegReadInteger(box.key.Root(), box.key.Sub(L"Options"), L"CheckBox_OCO_RC") == 0);
    REQUIRE(boxes.size() == 1);
    for (const wchar_t* file : {L"SafeCookies.txt", L"DC-Files2.txt", L"DC-Folders2.txt"})
        CHECK(boxes[0].find(file) != std::wstring::npos);
}

TEST_CASE("options dialog: a chosen drive that is not attached keeps its choice") {
    Sandbox box;
    const std::wstring options = box.key.Sub(L"Options");
    {
        auto dialog = MakeDialog(box);
        // A checked row for a drive that is not attached.
        dialog->ListView_Drives.AddRow({L"Q:\\ Backup disk", {L"931.5 GB"}, -1, true});
        CHECK(dialog->SAVE_OPTIONS());
    }
    CHECK(RegReadString(box.key.Root(), options, L"DC-Drives").find(L'Q') != std::wstring::npos);
    auto dialog = MakeDialog(box);  // the disk is gone: no row for Q
    // Unchecking every listed row cannot clear Q, which has no row, so Q stays in the stored
    // string.
    for (int i = 0; i < dialog->ListView_Drives.Count(); ++i)
        dialog->ListView_Drives.SetChecked(i, false);
    CHECK(dialog->SAVE_OPTIONS());
    CHECK(RegReadString(box.key.Root(), options, L"DC-Drives") == L"Q");
}

TEST_CASE("options dialog: the drive list is made at the first showing, with the stored choices") {
    const std::wstring letters = GetLocalDriveLetters();
    // At least one local drive is needed, to give a letter that has a row.
    REQUIRE(!letters.empty());
    const std::wstring chosen(1, letters[0]);
    // Shown through Execute (the kept dialog) and shown directly (a dialog made for one showing).
    for (bool throughExecute : {true, false}) {
        CAPTURE(throughExecute);
        Sandbox box;
        const std::wstring options = box.key.Sub(L"Options");
        // The first local letter is stored as chosen, together with Q.
        RegWriteString(box.key.Root(), options, L"DC-Drives", chosen + L"Q");
        auto dialog = MakeDialog(box);
        CHECK(dialog->ListView_Drives.Count() == 0);  // made at every start: not listed yet
        // Saving before the list exists keeps the stored letters rather than clearing them.
        CHECK(dialog->SAVE_OPTIONS());
        CHECK(RegReadString(box.key.Root(), options, L"DC-Drives") == chosen + L"Q");
        if (throughExecute) {
            dialog->OnShow = [](Form& form) { form.SetModalResult(kModalOk); };  // closed at once
            CHECK(dialog->Execute(L""));
        } else {
            // Show without Execute must build the list in the same way.
            dialog->Show();
        }
        // One row per local letter, and only the chosen letter's row checked.
        REQUIRE(dialog->ListView_Drives.Count() == static_cast<int>(letters.size()));
        for (int i = 0; i < dialog->ListView_Drives.Count(); ++i) {
            CAPTURE(dialog->ListView_Drives.Row(i).caption);
            CHECK(dialog->ListView_Drives.Checked(i) ==
                  (dialog->ListView_Drives.Row(i).caption[0] == chosen[0]));
        }
        // Saving after the showing still keeps Q, which has no row.
        CHECK(dialog->SAVE_OPTIONS());
        CHECK(RegReadString(box.key.Root(), options, L"DC-Drives") == chosen + L"Q");
    }
}

TEST_CASE("options dialog: a language list of 500 files") {
    Sandbox box;
    TempFolder translations;
    std::string filler;
    // 1500 label lines are shared by every file, so each file is large and the walk over 500 of
    // them is measurable.
    for (int i = 0; i < 1500; ++i)
        filler += "Form_X.Label_" + std::to_string(i) + "=Text number " + std::to_string(i) + "\r\n";
    for (int i = 0; i < 500; ++i) {
        std::string text =
            "MESSAGES.MESSAGE_TRANSLATOR_NAME=Translator " + std::to_string(i) + "\r\n" + filler;
        // A UTF-16LE byte-order mark, then each ASCII character widened with a zero high byte.
        std::string utf16 = "\xFF\xFE";
        for (char ch : text)
            utf16 += {ch, '\0'};
        REQUIRE(WriteTestFile(translations.File(L"l" + std::to_wstring(i) + L"_1031.nlang3"), utf16));
    }
    // A large file of another kind in the same folder must not be counted as a language: the list
    // must still hold exactly 500 rows.
    REQUIRE(WriteTestFile(translations.File(L"index.txt"), std::string(200000, 'x')));
    // The global language lists are saved here and restored right after DoCreate, so other tests
    // see them unchanged.
    const auto files = gLanguageFiles, codes = gLanguageCodes, lcids = gLanguageLCIDs;
    ScanLanguageFiles(translations.Path());
    OptionsPlaces places = box.Places();
    places.translationFolder = translations.Path();
    const DWORD start = GetTickCount();
    auto dialog = std::make_unique<TForm_Options>(nullptr, places);
    dialog->DoCreate();
    // Only the dialog's creation is timed, not the scan.
    const DWORD elapsed = GetTickCount() - start;
    gLanguageFiles = files, gLanguageCodes = codes, gLanguageLCIDs = lcids;
    REQUIRE(dialog->ListView_Options_Language.Count() == 500);
    std::vector<std::wstring> translators;
    for (int i = 0; i < 500; ++i)
        translators.push_back(dialog->ListView_Options_Language.Row(i).subItems.at(0));
    CHECK(std::find(translators.begin(), translators.end(), L"Translator 499") != translators.end());
    CHECK(elapsed < 15000);  // about 1 s on a quiet machine: a bound against a walk that grows too fast
    MESSAGE("dialog with 500 languages made in " << elapsed << " ms");
}

TEST_CASE("options dialog: the navigation buttons carry their captions over the skin's bar") {
    const std::wstring skins = L"" CX_SKINS_FOLDER_W;
    gSkin = Skin::Load(skins + L"\\default", skins + L"\\default");
    gStripeSkinner = std::make_unique<TStripeSkinner>();
    REQUIRE(gStripeSkinner->LoadFromStripeFile(skins + L"\\stripe.png") > 0);
    Sandbox box;
    auto dialog = MakeDialog(box);
    dialog->Show();
    // Counts the pixels whose red, green, blue and alpha all exceed 200, in the caption area x
    // 44..169 and y 8..29 of a button picture.
    auto light = [](const Bitmap32& picture) {
        int n = 0;
        for (int y = 8; y < 30; ++y)
            for (int x = 44; x < 170; ++x) {
                const Argb p = picture.At(x, y);
                n += RedOf(p) > 200 && GreenOf(p) > 200 && BlueOf(p) > 200 && (p >> 24) > 200 ? 1 : 0;
            }
        return n;
    };
    for (TDorranMouseImage3State* button :
         {&dialog->DorranMouseImage3State1, &dialog->DorranMouseImage3State2,
          &dialog->DorranMouseImage3State9}) {
        CAPTURE(button->Name());
        // More than 20 light pixels means caption text is drawn in both the normal and the pressed
        // state.
        CHECK(light(button->Picture_Normal()) > 20);
        CHECK(light(button->Picture_Pressed()) > 20);
        // What the screen shows: the button's window over the bar.
        HDC screen = GetDC(nullptr);
        RECT r;
        GetWindowRect(button->Handle(), &r);
        int shown = 0;
        // The same area is read from the screen at the button's window position. GetPixel gives no
        // alpha, so only the three colours count.
        for (int y = r.top + 8; y < r.top + 30; ++y)
            for (int x = r.left + 44; x < r.left + 170; ++x) {
                const COLORREF c = GetPixel(screen, x, y);
                shown += GetRValue(c) > 200 && GetGValue(c) > 200 && GetBValue(c) > 200 ? 1 : 0;
            }
        ReleaseDC(nullptr, screen);
        CHECK(shown > 20);
    }
    // The globals are reset so that later tests run without a skin.
    dialog->Hide();
    gStripeSkinner.reset();
    gSkin = Skin();
}

TEST_CASE("options dialog: each category opens on its first page with its first tab active") {
    Sandbox box;
    auto dialog = MakeDialog(box);
    for (size_t c = 0; c < kOptionsCategories.size(); ++c) {
        CAPTURE(c);
        // Each round starts from category 2 on its fifth tab, the page kPageDc5. A tab index left
        // over from there would show if ShowCategory did not reset it.
        dialog->ShowCategory(2);
        dialog->AdvOfficeTabSet1.SetActiveTabIndex(4);  // the drive cleaner's last tab
        CHECK(dialog->PageControl1.ActivePageIndex() == kPageDc5);
        dialog->ShowCategory(static_cast<int>(c));
        CHECK(dialog->AdvOfficeTabSet1.ActiveTabIndex() == 0);
        CHECK(dialog->PageControl1.ActivePageIndex() == kOptionsCategories[c].pages[0]);
        // The tab set holds one tab per page of the category.
        CHECK(dialog->AdvOfficeTabSet1.AdvOfficeTabs.size() == kOptionsCategories[c].Pages().size());
    }
}

TEST_CASE("options dialog: made at every start, in moments") {
    // The program's own data, languages and skin beside it; the settings in a scratch key.
    const std::wstring skins = L"" CX_SKINS_FOLDER_W;
    // The program folder is the parent of the skins folder; its data and Translation folders are
    // used below.
    const std::wstring program = skins.substr(0, skins.find_last_of(L"\\/"));
    gSkin = Skin::Load(skins + L"\\default", skins + L"\\default");
    gStripeSkinner = std::make_unique<TStripeSkinner>();
    REQUIRE(gStripeSkinner->LoadFromStripeFile(skins + L"\\stripe.png") > 0);
    const auto files = gLanguageFiles, codes = gLanguageCodes, lcids = gLanguageLCIDs;
    ScanLanguageFiles(program + L"\\Translation");
    Sandbox box;
    OptionsPlaces places = box.Places();
    places.dataFolder = program + L"\\data";
    places.translationFolder = program + L"\\Translation";
    std::vector<double> times;
    // Three builds are timed, and the median is compared, so one slow run does not fail the bound.
    for (int i = 0; i < 3; ++i) {
        LARGE_INTEGER f, a, b;
        QueryPerformanceFrequency(&f);
        QueryPerformanceCounter(&a);
        auto dialog = std::make_unique<TForm_Options>(nullptr, places);
        dialog->DoCreate();
        QueryPerformanceCounter(&b);
        // Counter ticks times 1000, divided by the ticks per second, give milliseconds.
        times.push_back(1000.0 * static_cast<double>(b.QuadPart - a.QuadPart) /
                        static_cast<double>(f.QuadPart));
        // A dialog built on the program's data folder lists drive cleaner categories.
        CHECK(dialog->DummyDCTypes.TotalCount() > 0);  // the categories of the shipped dc.ini
        CHECK(dialog->ListView_Options_Language.Count() >= 2);
    }
    gLanguageFiles = files, gLanguageCodes = codes, gLanguageLCIDs = lcids;
    gStripeSkinner.reset();
    gSkin = Skin();
    // After sorting, times[1] is the median of the three.
    std::sort(times.begin(), times.end());
    MESSAGE("options dialog made in " << times[1] << " ms (median of 3)");
    CHECK(times[1] < 1500.0);
}
