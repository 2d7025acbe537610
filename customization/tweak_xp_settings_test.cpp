// The tweaking page's settings of Windows XP and its programs: the logon screen's one group of buttons
// for two values, the search pane's provider list, the related-links add-on's key, Outlook Express's
// identity settings and the shortcut arrow of Windows before 7; each undone by its backup.
#include "customization/tweak_page_test_scene.h"

namespace {

// Both paths are relative; s.Key places them under the scene's scratch root for the given branch.
const wchar_t kWinlogon[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";
const wchar_t kUnreadMail[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\UnreadMail";

// Looks a component up by name and casts it to T; a missing or differently typed component stops
// the case, with the name narrowed character by character into the message.
template <class T>
T& Find(TForm_TW& page, const std::wstring& name) {
    auto* found = dynamic_cast<T*>(page.FindComponent(name));
    REQUIRE_MESSAGE(found, std::string(name.begin(), name.end()));
    return *found;
}

// Applies, then restores the backup and compares with `before`.
void ApplyAndUndo(TwScene& s, const RegistrySnapshot& before) {
    std::wstring why;
    CHECK(s.RestoreLast(why));
    // The latest backup has just been restored; the difference text is captured so that a failing
    // check shows what stayed different.
    const std::wstring difference = DescribeDifferences(before, s.Snapshot());
    CAPTURE(std::string(difference.begin(), difference.end()));
    CHECK(difference.empty());
}

}  // namespace

TEST_CASE(
    "tweaking page: Windows XP's logon screen, one group of buttons for the logon type and the mail days") {
    // The enumerators index names below, so their order must match that array.
    enum Choice {
        NotShown,
        AllMail,
        Days,
        Classic
    };
    const wchar_t* names[] = {L"AdvSpinEdit_MessageExpiryDays_State1",
                              L"AdvSpinEdit_MessageExpiryDays_State2",
                              L"AdvSpinEdit_MessageExpiryDays_Custom", L"AdvOfficeRadioButton_LogonType0"};
    // logonType and days are stored before opening; shown and shownDays are what the page must
    // show; chosen and chosenDays are set before Apply; the after values are what the registry
    // holds afterwards.
    struct Case {
        const char* what;
        std::optional<DWORD> logonType, days;  // stored before
        Choice shown;
        int shownDays;
        Choice chosen;
        int chosenDays;
        std::optional<DWORD> logonTypeAfter, daysAfter;  // nullopt: missing
    };
    // Traced: choosing NotShown writes 0 days, AllMail writes 0xFFFFFFFF, Days with 3 removes the
    // value; a stored LogonType 1 shows as Days and choosing Classic writes LogonType 0 with the
    // days kept; a stored LogonType 0 shows Classic and the spin its default 3, although 0 days
    // would mean NotShown.
    const Case cases[] = {
        {"nothing stored: 3 days; mails not shown", {}, {}, Days, 3, NotShown, 3, {}, 0u},
        {"all mails", {}, {}, Days, 3, AllMail, 3, {}, 0xFFFFFFFFu},
        {"7 days back to 3: the value goes", {}, 7u, Days, 7, Days, 3, {}, {}},
        {"classic logon: the mail days stay", 1u, 7u, Days, 7, Classic, 7, 0u, 7u},
        {"classic logon wins over the mail days read", 0u, 0u, Classic, 3, Days, 5, 1u, 5u},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        TwScene s;
        const HKEY root = s.scratch.Root();
        // s.Key maps each relative path to a scratch subkey for the given root, so nothing touches
        // the real registry.
        const std::wstring winlogon = s.Key(RowRoot::LocalMachine, kWinlogon);
        const std::wstring mail = s.Key(RowRoot::CurrentUser, kUnreadMail);
        if (c.logonType)
            RegWriteInteger(root, winlogon, L"LogonType", static_cast<std::int32_t>(*c.logonType));
        if (c.days)
            RegWriteInteger(root, mail, L"MessageExpiryDays", static_cast<std::int32_t>(*c.days));
        // The snapshot holds the stored values before the page opens, so the undo must return to
        // exactly them.
        const RegistrySnapshot before = s.Snapshot();
        TForm_TW& page = s.Open(501);
        // Exactly one of the four buttons is checked on opening: the one named by c.shown.
        for (int b = NotShown; b <= Classic; ++b)
            CHECK(Find<RadioButton>(page, names[b]).Checked() == (b == c.shown));
        auto& spin = Find<SpinEdit>(page, L"AdvSpinEdit_MessageExpiryDays");
        CHECK(spin.Value() == c.shownDays);
        Find<RadioButton>(page, names[c.chosen]).SetChecked(true);
        spin.SetValue(c.chosenDays);
        s.shell.answer = IDYES;
        page.AdvGlowButton_ApplyClick();
        // A missing value becomes nullopt, which the cases use to say the page removed it or never
        // wrote it.
        auto value = [&](const std::wstring& key, const wchar_t* name) -> std::optional<DWORD> {
            if (!RegValueExists(root, key, name))
                return std::nullopt;
            return static_cast<DWORD>(RegReadInteger(root, key, name));
        };
        CHECK(value(winlogon, L"LogonType") == c.logonTypeAfter);
        CHECK(value(mail, L"MessageExpiryDays") == c.daysAfter);
        ApplyAndUndo(s, before);
    }

    // With nothing changed Apply writes nothing and makes no backup; on version 601 all four
    // buttons are disabled.
    SUBCASE("unchanged: nothing written; on Windows Vista and later the group is disabled") {
        TwScene s;
        TForm_TW& page = s.Open(501);
        s.shell.answer = IDYES;
        page.AdvGlowButton_ApplyClick();
        CHECK(s.BackupCount() == 0);
        TwScene vista;
        TForm_TW& later = vista.Open(601);
        for (const wchar_t* name : names)
            CHECK_FALSE(Find<RadioButton>(later, name).Enabled());
    }
}

TEST_CASE("tweaking page: the search pane's provider fills the address; the user's own address comes back") {
    TwScene s;
    const std::wstring key = s.Key(RowRoot::LocalMachine, L"SOFTWARE\\Microsoft\\Internet Explorer\\Search");
    RegWriteString(s.scratch.Root(), key, L"SearchAssistant", L"http://own.example/search");
    const RegistrySnapshot before = s.Snapshot();
    TForm_TW& page = s.Open(501);
    auto& list = Find<ComboBox>(page, L"ComboBox_Searchbar");
    auto& edit = Find<Edit>(page, L"Edit_Searchbar");
    // The list holds six entries; entry 0 stands for the user's own address, read from
    // SearchAssistant.
    CHECK(list.Count() == 6);
    CHECK(list.ItemIndex() == 0);
    CHECK(edit.Text() == L"http://own.example/search");
    CHECK(edit.Enabled());
    // The change handler is called directly after each selection; a provider fills the edit with
    // its address and disables it.
    list.SetItemIndex(1);
    list.OnChange(list);
    CHECK(edit.Text() == L"http://www.google.com/ie");
    CHECK_FALSE(edit.Enabled());
    // Going back to entry 0 brings back the own address read at opening.
    list.SetItemIndex(0);
    list.OnChange(list);
    CHECK(edit.Text() == L"http://own.example/search");
    // Entry 5's address is the one written on Apply.
    list.SetItemIndex(5);
    list.OnChange(list);
    s.shell.answer = IDYES;
    page.AdvGlowButton_ApplyClick();
    CHECK(RegReadString(s.scratch.Root(), key, L"SearchAssistant") ==
          L"http://ie.search.msn.com/{SUB_RFC1766}/srchasst/srchasst.htm");
    ApplyAndUndo(s, before);

    // On version 601 the list and the edit are both disabled.
    TwScene vista;
    TForm_TW& later = vista.Open(601);
    CHECK_FALSE(Find<ComboBox>(later, L"ComboBox_Searchbar").Enabled());
    CHECK_FALSE(Find<Edit>(later, L"Edit_Searchbar").Enabled());
}

TEST_CASE("tweaking page: the related-links add-on's key is made with its values and removed, both undone") {
    const std::wstring extension =
        L"SOFTWARE\\Microsoft\\Internet Explorer\\Extensions\\{c95fe080-8f5d-11d2-a20b-00aa003c157a}";
    // Both directions: without the key, checking the box creates it with its values; with the key,
    // unchecking the box removes it.
    for (bool present : {false, true}) {
        CAPTURE(present);
        TwScene s;
        const HKEY root = s.scratch.Root();
        const std::wstring key = s.Key(RowRoot::LocalMachine, extension);
        // A key holding the clsid value is what the page reads as the add-on being present.
        if (present)
            RegWriteString(root, key, L"clsid", L"{1FBA04EE-3024-11D2-8F1F-0000F87ABD16}");
        const RegistrySnapshot before = s.Snapshot();
        TForm_TW& page = s.Open(501);
        auto& box = Find<CheckBox>(page, L"CheckBox_Alexa");
        CHECK(box.Checked() == present);
        box.SetChecked(!present);
        s.shell.answer = IDYES;
        page.AdvGlowButton_ApplyClick();
        // The key's existence flips in each case.
        CHECK(RegKeyExists(root, key) == !present);
        if (!present) {
            CHECK(RegReadString(root, key, L"ButtonText") == L"@shdoclc.dll,-866");
            CHECK(RegReadString(root, key, L"MenuText") == L"@shdoclc.dll,-864");
            CHECK(RegReadString(root, key, L"Icon") == L",4");
            DWORD size = 0, type = 0;
            // Script must be stored as binary; RegReadBinary returns its length and leaves the
            // bytes in gRegBinaryBuffer.
            REQUIRE(RegGetValueInfo(root, key, L"Script", size, type));
            CHECK(type == REG_BINARY);
            REQUIRE(RegReadBinary(root, key, L"Script") == 29);
            // The expected text is built with an explicit length of 29 so that it keeps its
            // terminating zero byte.
            CHECK(std::string(reinterpret_cast<const char*>(gRegBinaryBuffer.data()), 29) ==
                  std::string("%SystemRoot%\\web\\related.htm\0", 29));
        }
        // The undo removes a created key and brings back a removed one with its clsid.
        ApplyAndUndo(s, before);
    }
    // On version 601 the box is disabled.
    TwScene s;
    TForm_TW& page = s.Open(601);
    CHECK_FALSE(Find<CheckBox>(page, L"CheckBox_Alexa").Enabled());
}

TEST_CASE("tweaking page: Outlook Express's window title and splash screen in its first identity") {
    TwScene s;
    // oeIdentity tells the scene which identity path the page is to find for Outlook Express.
    s.oeIdentity =
        L"Identities\\{11111111-2222-3333-4444-555555555555}\\Software\\Microsoft\\Outlook Express\\5.0";
    const HKEY root = s.scratch.Root();
    const std::wstring key = s.Key(RowRoot::CurrentUser, s.oeIdentity);
    RegWriteString(root, key, L"NoSplash", L"1");
    RegWriteString(root, key, L"WindowTitle", L"Post");
    const RegistrySnapshot before = s.Snapshot();
    TForm_TW& page = s.Open(501);
    auto& title = Find<Edit>(page, L"Edit_WindowTitle_Outlook");
    auto& splash = Find<CheckBox>(page, L"CheckBox_NoSplash_Outlook");
    CHECK(title.Text() == L"Post");
    // With NoSplash stored the box shows unchecked, and checking it below removes the value.
    CHECK_FALSE(splash.Checked());
    title.SetText(L"Outlook Express");  // Outlook Express's own title: the value goes
    splash.SetChecked(true);
    s.shell.answer = IDYES;
    page.AdvGlowButton_ApplyClick();
    CHECK_FALSE(RegValueExists(root, key, L"WindowTitle"));
    CHECK_FALSE(RegValueExists(root, key, L"NoSplash"));
    ApplyAndUndo(s, before);

    SUBCASE("without an identity, or on Windows Vista and later, the two are disabled") {
        // Two setups: no identity on version 501, an identity on version 601; both must disable
        // the two controls.
        for (auto [identity, version] : {std::pair{false, 501}, std::pair{true, 601}}) {
            TwScene other;
            if (identity)
                other.oeIdentity = s.oeIdentity;
            TForm_TW& form = other.Open(version);
            CHECK_FALSE(Find<Edit>(form, L"Edit_WindowTitle_Outlook").Enabled());
            CHECK_FALSE(Find<CheckBox>(form, L"CheckBox_NoSplash_Outlook").Enabled());
        }
    }
}

TEST_CASE("tweaking page: the shortcut arrow is the shortcut class's IsShortCut before Windows 7") {
    const std::wstring icons = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Icons";
    // Windows XP, Vista and 7.
    for (int version : {501, 600, 601}) {
        CAPTURE(version);
        TwScene s;
        const HKEY root = s.scratch.Root();
        const std::wstring lnk = s.Key(RowRoot::ClassesRoot, L"Lnkfile");
        // An IsShortCut value, empty as it is, makes the box show the arrow as on.
        RegWriteString(root, lnk, L"IsShortCut", L"");
        const RegistrySnapshot before = s.Snapshot();
        TForm_TW& page = s.Open(version);
        auto& box = Find<CheckBox>(page, L"CheckBox_LNKs_CX6");
        CHECK(box.Enabled());
        CHECK(box.Checked());
        box.SetChecked(false);
        s.shell.answer = IDYES;
        page.AdvGlowButton_ApplyClick();
        // Before 601 unchecking deletes IsShortCut; from 601 the value stays and the Shell Icons
        // entry 29 is set instead.
        if (version < 601) {
            CHECK_FALSE(RegValueExists(root, lnk, L"IsShortCut"));
        } else {
            CHECK(RegValueExists(root, lnk, L"IsShortCut"));  // pinning shortcuts needs it from Windows 7 on
            CHECK(RegReadString(root, s.Key(RowRoot::LocalMachine, icons), L"29") == L"imageres.dll,-121");
        }
        // In both branches the undo returns to the snapshot, which for 601 also means removing the
        // Shell Icons entry.
        ApplyAndUndo(s, before);
    }
}
