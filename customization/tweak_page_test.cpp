// The tweaking page on a scratch registry: every row of every family set to another state through its
// controls and written, the backup restoring every byte; Apply without changes writing nothing; hostile
// stored values leaving their controls disabled and their values as they are; the categories per
// Windows version; the sheets made when first shown.
#include "customization/tweak_page_test_scene.h"

// For both Windows versions, each row the engine reports enabled is moved to another state through
// its controls and applied in one confirmed Apply. Then every family is read back, a few values
// are spot-checked, and the single backup is restored and compared with the registry as it was
// before the page opened.
TEST_CASE(
    "tweaking page: every row changed through its controls is written, and the backup restores every byte") {
    // Versions use the page's major * 100 + minor form, so 501 and 601 are 5.1 and 6.1.
    for (int version : {501, 601}) {
        CAPTURE(version);
        TwScene s;
        SeedMachine(s);
        // This snapshot is the baseline. After the backup is restored, the registry must match it
        // with no difference at all.
        const RegistrySnapshot before = s.Snapshot();
        TForm_TW& page = s.Open(version);
        size_t changed = 0;
        // Only enabled rows are changed. Rows disabled for the version or for an unreadable value
        // are skipped, so `changed` counts just the rows the page could show.
        for (size_t f = 0; f < page.FamilyCount(); ++f) {
            const SettingRows& rows = page.Family(f);
            for (size_t i = 0; i < rows.Count(); ++i) {
                if (rows.Enabled(i)) {
                    ChangeControls(page, rows.Row(i));
                    ++changed;
                }
            }
        }
        // Requiring more than 40 rows keeps the case from passing on a page that built few or no
        // rows.
        CHECK(changed > 40);
        // The shell's confirmation is answered yes beforehand, so Apply goes on to write.
        s.shell.answer = IDYES;
        page.AdvGlowButton_ApplyClick();
        // A nonempty LastBackupFile shows that Apply wrote something. The count of one shows that
        // all families shared a single backup.
        REQUIRE_FALSE(page.LastBackupFile.empty());
        CHECK(s.BackupCount() == 1);

        // Each row now reads as what its controls were set to: nothing was refused or lost.
        for (size_t f = 0; f < page.FamilyCount(); ++f) {
            SettingRows& rows = page.Family(f);
            if (rows.Row(0).at.key.ends_with(L".js"))
                continue;  // Firefox's rows live in its files (tested apart)
            // The shown values are captured before Read replaces them. A row that reads back
            // differently was refused or lost on the way to the registry.
            std::vector<RowShown> applied;
            for (size_t i = 0; i < rows.Count(); ++i)
                applied.push_back(rows.Shown(i));
            rows.Read(version);
            for (size_t i = 0; i < rows.Count(); ++i) {
                CAPTURE(std::string(rows.Row(i).id.begin(), rows.Row(i).id.end()));
                CHECK(rows.Shown(i) == applied[i]);
            }
        }
        // Spot checks of stored values that the changed controls produce from the seeded machine,
        // read from the scratch root.
        const HKEY root = s.scratch.Root();
        CHECK(RegReadInteger(root, s.Key(RowRoot::LocalMachine, kFs), L"NtfsDisable8dot3NameCreation") == 2);
        CHECK(RegReadInteger(root, s.Key(RowRoot::LocalMachine, kPe), L"NoDriveAutoRun") == 0x91);
        if (version == 601) {
            // The menu shadow changes its bit alone.
            REQUIRE(RegReadBinary(root, s.Key(RowRoot::CurrentUser, L"Control Panel\\Desktop"),
                                  L"UserPreferencesMask") == 8);
            // The REQUIRE above stops the case unless the mask is 8 bytes long, so these two byte
            // reads never index a shorter buffer. Fixed values here catch a write that disturbed
            // the mask's other bits.
            CHECK(gRegBinaryBuffer[2] == 0x03);
            CHECK(gRegBinaryBuffer[1] == 0x1e);
        }

        // `why` is an out parameter of RestoreLast.
        std::wstring why;
        CHECK(s.RestoreLast(why));
        // An empty description means the restore brought back the exact state captured before the
        // page opened.
        const std::wstring difference = DescribeDifferences(before, s.Snapshot());
        CAPTURE(std::string(difference.begin(), difference.end()));
        CHECK(difference.empty());
    }
}

// Opening the page and applying without touching a control must leave the registry unchanged and
// create no backup. The same holds for a reset the user declines.
TEST_CASE("tweaking page: Apply and Set to defaults without any change write nothing and make no backup") {
    TwScene s;
    SeedMachine(s);
    const RegistrySnapshot before = s.Snapshot();
    TForm_TW& page = s.Open(601);
    s.shell.answer = IDYES;
    page.AdvGlowButton_ApplyClick();
    CHECK(s.BackupCount() == 0);
    const std::wstring written = DescribeDifferences(before, s.Snapshot());
    CAPTURE(std::string(written.begin(), written.end()));
    CHECK(written.empty());

    // Asked "no": nothing either.
    s.shell.answer = IDNO;
    // With the confirmation answered no, Set to defaults writes nothing and makes no backup.
    page.AdvToolBarButton_SetToDefaultsClick();
    CHECK(s.BackupCount() == 0);

    // Defaults differ from the seeded machine in a few rows: those alone are written, one backup.
    s.shell.answer = IDYES;
    // Answered yes, the reset writes only the rows whose defaults differ from the seeded values,
    // all into one backup. The checks below read some of those rows.
    page.AdvToolBarButton_SetToDefaultsClick();
    CHECK(s.BackupCount() == 1);
    const HKEY root = s.scratch.Root();
    CHECK(RegReadInteger(root, s.Key(RowRoot::LocalMachine, kPs), L"ConsentPromptBehaviorAdmin") == 5);
    CHECK(RegReadInteger(root, s.Key(RowRoot::LocalMachine, kFs), L"NtfsDisable8dot3NameCreation") == 2);
    // The cast makes the expected value a std::int32_t, since the literal 0x80000003 does not fit
    // in a signed 32-bit int.
    CHECK(RegReadInteger(root, s.Key(RowRoot::LocalMachine, kFs), L"NTFSDisableLastAccessUpdate") ==
          static_cast<std::int32_t>(0x80000003));
    // After the reset, NoDriveAutoRun stays under the machine's policy key, while the user's copy
    // is absent.
    CHECK(RegValueExists(root, s.Key(RowRoot::LocalMachine, kPe), L"NoDriveAutoRun"));
    CHECK_FALSE(
        RegValueExists(root, s.Key(RowRoot::CurrentUser, kPe), L"NoDriveAutoRun"));  // all drives checked

    // Applying again right after the reset writes nothing more.
    page.AdvGlowButton_ApplyClick();
    // The count stays at one because the reset leaves the shown values equal to what it wrote, so
    // this Apply finds no change.
    CHECK(s.BackupCount() == 1);
}

// Five values are seeded whose type or content does not fit their rows. Each must leave its
// control disabled with a hint, and the reset must not touch any of them.
TEST_CASE("tweaking page: hostile stored values leave their controls disabled and the values as they are") {
    TwScene s;
    const HKEY root = s.scratch.Root();
    RegWriteString(root, s.Key(RowRoot::LocalMachine, kPs), L"EnableLUA", L"1");  // a text for a DWORD
    s.Seed(RowRoot::LocalMachine, L"SOFTWARE\\Policies\\Microsoft\\Windows\\Psched", L"NonBestEffortLimit",
           500);
    // This two-byte UserPreferencesMask is shorter than the eight bytes the first case requires
    // after Apply.
    const std::uint8_t shortMask[2] = {1, 2};
    RegWriteValue(root, s.Key(RowRoot::CurrentUser, L"Control Panel\\Desktop"), L"UserPreferencesMask",
                  shortMask, 2, REG_BINARY);
    // A non-numeric text is stored where SpinEdit_AutoEndTasks expects a number.
    RegWriteString(root, s.Key(RowRoot::CurrentUser, L"Control Panel\\Desktop"), L"WaitToKillAppTimeout",
                   L"lange");
    s.Seed(RowRoot::CurrentUser, L"Control Panel\\Desktop", L"FontSmoothing", 2);  // a DWORD for a text
    // The snapshot is taken after seeding, so the later difference may only list what the reset
    // wrote.
    const RegistrySnapshot before = s.Snapshot();
    TForm_TW& page = s.Open(601);
    // Each hostile row must still have a control, and that control must be disabled and carry a
    // nonempty hint.
    for (const wchar_t* id :
         {L"CheckBox_Vista_EnableLUA", L"AdvSpinEdit_Network_NonBestEffortLimit", L"CheckBox_MenuSchatten",
          L"SpinEdit_AutoEndTasks", L"CheckBox_FontSmoothing"}) {
        CAPTURE(std::string(id, id + wcslen(id)));
        REQUIRE(page.ControlOf(id));
        CHECK_FALSE(page.ControlOf(id)->Enabled());
        CHECK_FALSE(page.ControlOf(id)->Hint.empty());
    }
    CHECK(page.ControlOf(L"CheckBox_Vista_PromptOnSecureDesktop")->Enabled());  // the rest works
    s.shell.answer = IDYES;
    page.AdvToolBarButton_SetToDefaultsClick();
    const std::wstring difference = DescribeDifferences(before, s.Snapshot());
    // Each name is searched for as "] NAME ". Any match would mean the reset wrote that value.
    for (const wchar_t* name : {L"ENABLELUA", L"NONBESTEFFORTLIMIT", L"USERPREFERENCESMASK",
                                L"WAITTOKILLAPPTIMEOUT", L"FONTSMOOTHING"}) {
        CAPTURE(std::string(name, name + wcslen(name)));
        CHECK(difference.find(std::wstring(L"] ") + name + L" ") == std::wstring::npos);
    }
}

// Per version, this checks the sheet counts of categories 4 and 6, the version-bound rows' enabled
// state, and navigation between a category's sheets.
TEST_CASE("tweaking page: categories and sheets per Windows version, version-bound rows disabled") {
    struct Case {
        int version;
        size_t desktopTabs, ieTabs;
        bool uac, startMenuDelay;
    };
    // Windows 5.1 has one more sheet than 6.1 in each of the two categories. The UAC box is
    // enabled only on 6.1, and the start menu delay spin only on 5.1.
    for (const Case& c : {Case{501, 6, 7, false, true}, Case{601, 5, 6, true, false}}) {
        CAPTURE(c.version);
        TwScene s;
        TForm_TW& page = s.Open(c.version);
        CHECK(page.CategorySheets(4).size() == c.desktopTabs);
        CHECK(page.CategorySheets(6).size() == c.ieTabs);
        CHECK(page.ControlOf(L"CheckBox_Vista_EnableLUA")->Enabled() == c.uac);
        CHECK(page.ControlOf(L"SpinEdit_MenuShowDelay")->Enabled() == c.startMenuDelay);

        // Clicking the sixth navigation button shows sheet 25 and disables that button while it is
        // current. The category has five tabs, and the second one shows sheet 19, so a category's
        // tabs need not follow sheet indexes.
        page.DorranMouseImage3State1Click(*page.NaviButtons[5]);
        CHECK(page.ActiveSheet() == 25);
        CHECK_FALSE(page.NaviButtons[5]->Enabled());
        CHECK(page.AdvOfficeTabSet1.AdvOfficeTabs.size() == 5);
        page.AdvOfficeTabSet1.SetActiveTabIndex(1);
        CHECK(page.ActiveSheet() == 19);
    }
}

// Before its sheet is first shown, a control exists without a window and its header picture is
// empty. Both are made on first showing, and the window takes the state set on the control
// meanwhile.
TEST_CASE("tweaking page: a sheet's windows and header picture are made when the sheet is first shown") {
    const std::wstring skins = L"" CX_SKINS_FOLDER_W;
    gStripeSkinner = std::make_unique<TStripeSkinner>();
    // A stripe must load with a positive result so that header pictures have something to show.
    REQUIRE(gStripeSkinner->LoadFromStripeFile(skins + L"\\stripe.png") > 0);
    {
        TwScene s;
        TForm_TW& page = s.Open(601);
        page.Show();
        auto header = [&](const wchar_t* name) -> const Bitmap32& {
            auto* image = dynamic_cast<Image*>(page.FindComponent(name));
            REQUIRE(image);
            return image->Picture();
        };
        auto* logon = dynamic_cast<WinControl*>(page.FindComponent(L"CheckBox_AutoLogON"));
        REQUIRE(logon);
        auto* lua = dynamic_cast<CheckBox*>(page.ControlOf(L"CheckBox_Vista_EnableLUA"));
        REQUIRE(lua);
        // The page opens on sheet 4, whose header is 48 wide and whose auto logon box already has
        // a window. Sheet 25's header is still empty, and its UAC box has no window yet.
        CHECK(page.ActiveSheet() == 4);
        CHECK(header(L"Image_Anmeldung1").Width() == 48);
        CHECK(header(L"Image_Vista1").Width() == 0);
        CHECK_FALSE(lua->HandleAllocated());
        CHECK(logon->HandleAllocated());
        // Changed while its sheet was never shown: the window shows it when it is made.
        lua->SetChecked(!lua->Checked());
        lua->SetCaption(L"Benutzerkontensteuerung (neu)");

        // Showing sheet 25 makes its header and its windows. The new window must carry the check
        // state and caption set before it existed.
        page.DorranMouseImage3State1Click(*page.NaviButtons[5]);
        CHECK(page.ActiveSheet() == 25);
        CHECK(header(L"Image_Vista1").Width() == 48);
        REQUIRE(lua->HandleAllocated());
        CHECK(::IsWindowVisible(lua->Handle()));
        CHECK((::SendMessageW(lua->Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED) == lua->Checked());
        wchar_t caption[64] = {};
        ::GetWindowTextW(lua->Handle(), caption, 64);
        CHECK(std::wstring(caption) == L"Benutzerkontensteuerung (neu)");
        page.Hide();
    }
    // The global skinner is released only after the inner block has destroyed the scene and its
    // page.
    gStripeSkinner.reset();
}

TEST_CASE(
    "tweaking page: the desktop's objects by the shell's names with their icons, in the order of the names") {
    for (int version : {501, 601}) {
        CAPTURE(version);
        TwScene s;
        TForm_TW& page = s.Open(version);
        std::vector<std::pair<int, std::wstring>> boxes;
        for (const wchar_t* id :
             {L"ListView_Desktop_MyComputer", L"ListView_Desktop_Network", L"ListView_Desktop_Printers",
              L"ListView_Desktop_Personal", L"ListView_Desktop_Tasks", L"ListView_Desktop_Connections",
              L"ListView_Desktop_RecycleBin", L"ListView_Desktop_Scanners", L"ListView_Desktop_Fonts",
              L"ListView_Desktop_Tools"}) {
            auto* box = dynamic_cast<CheckBox*>(page.FindComponent(id));
            REQUIRE(box);
            auto* icon = dynamic_cast<Image*>(page.FindComponent(std::wstring(id) + L"_Icon"));
            REQUIRE(icon);
            if (!box->Visible()) {  // an object of Windows XP only: not listed on later Windows
                CHECK(version > 501);
                CHECK_FALSE(icon->Visible());
                continue;
            }
            CHECK_FALSE(box->Caption().empty());
            CHECK(icon->Top() == box->Top() + 2);
            boxes.emplace_back(box->Top(), box->Caption());
        }
        // Windows 5.1 lists all ten objects, and 6.1 lists five.
        CHECK(boxes.size() == (version == 501 ? 10u : 5u));
        // Sorting by Top gives the on-screen order. Neighbours must have strictly increasing tops
        // and captions that never decrease, compared case-insensitively in the user's locale.
        std::sort(boxes.begin(), boxes.end());
        for (size_t i = 1; i < boxes.size(); ++i) {
            CAPTURE(std::string(boxes[i].second.begin(), boxes[i].second.end()));
            CHECK(boxes[i - 1].first < boxes[i].first);
            CHECK(CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, boxes[i - 1].second.c_str(), -1,
                                 boxes[i].second.c_str(), -1) != CSTR_GREATER_THAN);
        }
    }
}
