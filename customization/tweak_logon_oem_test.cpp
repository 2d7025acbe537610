// The tweaking page's automatic logon (its password only in the protected store) and Windows XP's OEM
// file copied into the backup before it changes.
#include "customization/tweak_page_test_scene.h"

// Enabling automatic logon hands the typed password to the StorePasswordSecret hook and deletes
// the plain DefaultPassword value. The backup then names that value but holds neither the old nor
// the new password text. Switching the box off hands the hook a null pointer.
TEST_CASE("tweaking page: the automatic logon's password goes to the protected store, never into a backup") {
    TwScene s;
    const std::wstring winlogon =
        s.Key(RowRoot::LocalMachine, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon");
    RegWriteString(s.scratch.Root(), winlogon, L"DefaultUserName", L"Anna");
    RegWriteString(s.scratch.Root(), winlogon, L"DefaultPassword",
                   L"alt-geheim-4711");  // plain, as older tools left it
    std::vector<std::wstring> stored;
    // The callback replaces the page's secret hooks so the test can record each call. A null
    // pointer means the secret is to be removed and is recorded as a marker text.
    TForm_TW& page = s.Open(601, L"", [&](TForm_TW& made) {
        made.StorePasswordSecret = [&](const std::wstring* password) {
            stored.push_back(password ? *password : L"<removed>");
            return true;
        };
        // The page is told that no stored secret exists.
        made.PasswordSecretExists = [] { return false; };
    });
    auto* box = dynamic_cast<CheckBox*>(page.FindComponent(L"CheckBox_AutoLogON"));
    auto* password = dynamic_cast<Edit*>(page.FindComponent(L"Edit_Kennwort"));
    REQUIRE(box);
    REQUIRE(password);
    // The edit starts empty even though a plain password was stored in Winlogon before the page
    // opened.
    CHECK(password->Text().empty());  // the stored password is never shown

    box->SetChecked(true);
    password->SetText(L"neu-geheim-0815");
    // The scene's shell answers the confirmation question with yes; ApplyClick returns at once on
    // any other answer.
    s.shell.answer = IDYES;
    page.AdvGlowButton_ApplyClick();
    // Exactly one store call, carrying the newly typed text.
    CHECK(stored == std::vector<std::wstring>{L"neu-geheim-0815"});
    CHECK(RegReadString(s.scratch.Root(), winlogon, L"AutoAdminLogon") == L"1");
    CHECK(RegReadString(s.scratch.Root(), winlogon, L"DefaultUserName") == L"Anna");
    // The plain value left by older tools is deleted from Winlogon, not kept beside the protected
    // copy.
    CHECK_FALSE(RegValueExists(s.scratch.Root(), winlogon, L"DefaultPassword"));
    const std::string backup = ReadTestFile(page.LastBackupFile);
    REQUIRE_FALSE(backup.empty());
    auto contains = [&](const std::wstring& text) {
        // The backup is searched as raw bytes, so each needle is the wide string's own bytes, two
        // per wchar_t with the high byte zero for these characters: L"Ab" becomes the four bytes
        // 'A', 0, 'b', 0. A match therefore means the text sits in the backup as UTF-16.
        const std::string wide(reinterpret_cast<const char*>(text.data()), text.size() * 2);
        return backup.find(wide) != std::string::npos;
    };
    // The value's name is in the backup, so a restore knows a value of that name existed.
    CHECK(contains(L"DefaultPassword"));  // that there was one
    CHECK_FALSE(contains(L"alt-geheim-4711"));
    CHECK_FALSE(contains(L"neu-geheim-0815"));

    // Switched off again: the stored secret is removed.
    box->SetChecked(false);
    // Applying again with the box cleared should hand the hook a null pointer and write
    // AutoAdminLogon as "0".
    page.AdvGlowButton_ApplyClick();
    CHECK(stored.back() == L"<removed>");
    CHECK(RegReadString(s.scratch.Root(), winlogon, L"AutoAdminLogon") == L"0");
}

// With no password typed and no stored secret, checking the box and applying unchecks it again and
// shows one warning. AutoAdminLogon is never written.
TEST_CASE("tweaking page: automatic logon without any password before Windows 8 is refused with a warning") {
    TwScene s;
    TForm_TW& page = s.Open(601);
    // The store hook is replaced after Open and reports success, so only the missing password can
    // cause the refusal.
    page.StorePasswordSecret = [](const std::wstring*) { return true; };
    auto* box = dynamic_cast<CheckBox*>(page.FindComponent(L"CheckBox_AutoLogON"));
    REQUIRE(box);
    box->SetChecked(true);
    s.shell.answer = IDYES;
    page.AdvGlowButton_ApplyClick();
    CHECK_FALSE(box->Checked());
    CHECK(s.shell.warnings.size() == 1);
    const std::wstring winlogon =
        s.Key(RowRoot::LocalMachine, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon");
    // The scene's registry starts without AutoAdminLogon, so its absence shows the refused apply
    // wrote nothing.
    CHECK_FALSE(RegValueExists(s.scratch.Root(), winlogon, L"AutoAdminLogon"));
}

TEST_CASE("tweaking page: Windows XP's OEM file is copied into the backup before it changes") {
    TwScene s;
    // A folder under the scene's temporary folder stands in as the OEM folder, holding
    // oeminfo.ini.
    const std::wstring folder = s.temp.File(L"system32");
    // The Line1 and Line2 values of the support section are expected in the memo, one line each
    // and without their key names.
    const std::string original =
        "[General]\r\nManufacturer=Muster AG\r\nModel=Office 2000\r\n[Support Information]\r\nLine1=Hotline "
        "0800\r\n"
        "Line2=Mo-Fr\r\n";
    REQUIRE(WriteTestFile(folder + L"\\oeminfo.ini", original));
    // The page's OemFolder is pointed at the temporary folder inside the Open callback.
    TForm_TW& page = s.Open(501, L"", [&](TForm_TW& made) { made.OemFolder = folder; });
    auto* maker = dynamic_cast<Edit*>(page.FindComponent(L"Edit_OemXP_Manufacturer"));
    auto* support = dynamic_cast<Memo*>(page.FindComponent(L"Memo_OEM"));
    REQUIRE(maker);
    REQUIRE(support);
    CHECK(maker->Text() == L"Muster AG");
    CHECK(support->Lines() == std::vector<std::wstring>{L"Hotline 0800", L"Mo-Fr"});
    maker->SetText(L"Beispiel GmbH");
    support->SetLines({L"Hotline 0900"});
    s.shell.answer = IDYES;
    page.AdvGlowButton_ApplyClick();
    wchar_t text[64] = {};
    // Reads the written value back through the Windows profile API. The empty default makes a
    // missing key fail the check.
    GetPrivateProfileStringW(L"General", L"Manufacturer", L"", text, 64, (folder + L"\\oeminfo.ini").c_str());
    CHECK(std::wstring(text) == L"Beispiel GmbH");
    std::wstring why;
    // After the restore the file must be byte-identical to the original, line endings included.
    // This shows the whole file was copied into the backup, not only the changed keys.
    CHECK(s.RestoreLast(why));
    CHECK(ReadTestFile(folder + L"\\oeminfo.ini") == original);
}

// Case table for the logon message box: a caption is required for a message, and both values are
// written as empty REG_SZ strings rather than deleted. Each case runs in a fresh scene and must
// restore to the earlier registry state.
TEST_CASE("tweaking page: the logon message's box; no message without its caption, empty texts written") {
    const wchar_t* winlogon = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";
    struct Case {
        const char* what;
        // A null pointer means the value is not written before the page opens.
        const wchar_t *caption, *text;  // stored (null: missing)
        bool box;                       // then set to
        const wchar_t *newCaption, *newText;
        const wchar_t *captionAfter, *textAfter;
    };
    // First case: both values stored and the box switched off, so both are written as "". Third
    // case: the box is on but the caption is empty, so the text "Neu" is dropped and both end up
    // "".
    const Case cases[] = {
        {"switched off: both texts emptied", L"Hinweis", L"Nur für Befugte", false, L"Hinweis",
         L"Nur für Befugte", L"", L""},
        {"switched on with a message", nullptr, nullptr, true, L"Hinweis", L"Nur für Befugte", L"Hinweis",
         L"Nur für Befugte"},
        {"a text without caption is no message", L"Hinweis", L"Alt", true, L"", L"Neu", L"", L""},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        TwScene s;
        const HKEY root = s.scratch.Root();
        const std::wstring key = s.Key(RowRoot::LocalMachine, winlogon);
        if (c.caption)
            RegWriteString(root, key, L"LegalNoticeCaption", c.caption);
        if (c.text)
            RegWriteString(root, key, L"LegalNoticeText", c.text);
        // Snapshot taken before the page opens; compared after the restore at the end.
        const RegistrySnapshot before = s.Snapshot();
        TForm_TW& page = s.Open(601);
        auto* box = dynamic_cast<CheckBox*>(page.FindComponent(L"Edit_LegalNoticeCaption_Check"));
        auto* caption = dynamic_cast<Edit*>(page.FindComponent(L"Edit_LegalNoticeCaption"));
        auto* text = dynamic_cast<Edit*>(page.FindComponent(L"Memo_LegalNoticeText"));
        REQUIRE((box && caption && text));
        // The box starts checked, and the caption edit enabled, exactly when a caption value was
        // stored.
        CHECK(box->Checked() == (c.caption != nullptr));
        CHECK(caption->Enabled() == (c.caption != nullptr));
        box->SetChecked(c.box);
        // OnClick is called explicitly so the page's handler updates the caption edit's Enabled
        // state, which the next check reads.
        box->OnClick(*box);
        CHECK(caption->Enabled() == c.box);
        caption->SetText(c.newCaption);
        text->SetText(c.newText);
        s.shell.answer = IDYES;
        page.AdvGlowButton_ApplyClick();
        DWORD size = 0, type = 0;
        // The caption value must exist as REG_SZ even when it is empty.
        REQUIRE(RegGetValueInfo(root, key, L"LegalNoticeCaption", size, type));
        CHECK(type == REG_SZ);
        CHECK(RegReadString(root, key, L"LegalNoticeCaption") == c.captionAfter);
        REQUIRE(RegValueExists(root, key, L"LegalNoticeText"));
        CHECK(RegReadString(root, key, L"LegalNoticeText") == c.textAfter);
        std::wstring why;
        CHECK(s.RestoreLast(why));
        // The restore must also remove values that did not exist before, as in the second case, so
        // no difference remains.
        CHECK(DescribeDifferences(before, s.Snapshot()).empty());
    }
}

namespace {

// A BMP file of width x height pixels of one colour (24 bits, rows padded to 4 bytes).
std::string TestBitmap(int width, int height, std::uint8_t blue) {
    // Each pixel row takes 3 bytes rounded up to a multiple of 4: width 4 gives 12 bytes, width 5
    // gives 15 rounded to 16. The file is the 54-byte header plus row * height bytes, so 4 x 3
    // gives 54 + 36 = 90.
    const int row = (width * 3 + 3) / 4 * 4;
    const int size = 54 + row * height;
    std::string bytes(static_cast<size_t>(size), '\0');
    // Writes value little-endian into count bytes starting at offset at.
    auto put = [&](int at, std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            bytes[static_cast<size_t>(at + i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    // BMP header fields: file size at 2, pixel data offset 54 at 10, info header size 40 at 14,
    // width and height at 18 and 22, one plane at 26, 24 bits per pixel at 28.
    put(2, static_cast<std::uint32_t>(size), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(width), 4);
    put(22, static_cast<std::uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    // Only the first byte of each pixel, blue in BMP's BGR order, is set. Green, red and the row
    // padding stay zero.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bytes[static_cast<size_t>(54 + y * row + x * 3)] = static_cast<char>(blue);
    return bytes;
}

}  // namespace

TEST_CASE("tweaking page: Windows XP's OEM logo chosen, shown and removed; the old file kept in the backup") {
    TwScene s;
    const std::wstring folder = s.temp.File(L"system32");
    const std::wstring logo = folder + L"\\oemlogo.bmp";
    const std::string original = TestBitmap(4, 3, 0x20);
    const std::string chosen = TestBitmap(5, 5, 0xC0);
    REQUIRE(WriteTestFile(logo, original));
    REQUIRE(WriteTestFile(s.temp.File(L"new.bmp"), chosen));
    // A file with a .bmp name but text content, used to trigger the error.
    REQUIRE(WriteTestFile(s.temp.File(L"notes.bmp"), "no picture"));
    const std::wstring ini = folder + L"\\oeminfo.ini";
    REQUIRE(WriteTestFile(ini, "[General]\r\nManufacturer=Maker\r\nModel=M1\r\n"));
    const std::string originalIni = ReadTestFile(ini);
    struct Case {
        const char* what;
        const wchar_t* choose;  // null: remove
        bool all;               // "remove everything" instead of the picture's own button
        bool exists;
        std::string after;
    };
    // Each case checks, after Apply, whether the logo file exists and, when it does, its exact
    // bytes.
    const Case cases[] = {
        {"another picture", L"new.bmp", false, true, chosen},
        {"removed", nullptr, false, false, ""},
        {"everything removed", nullptr, true, false, ""},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        std::wstring answer;
        // A fresh page is opened for each case in the same scene. The picture hook returns
        // whatever answer holds at click time, because answer is captured by reference.
        TForm_TW& page = s.Open(501, L"", [&](TForm_TW& made) {
            made.OemFolder = folder;
            made.ChooseOemPicture = [&answer] { return std::optional<std::wstring>(answer); };
        });
        auto* picture = dynamic_cast<Image*>(page.FindComponent(L"Image_Oemlogo"));
        auto* choose = dynamic_cast<Button*>(page.FindComponent(L"Button_OEMBild"));
        auto* remove = dynamic_cast<Button*>(page.FindComponent(L"Button_OemBildDELETE"));
        REQUIRE((picture && choose && remove));
        // Width 4 is the original logo's width; the chosen picture is 5 wide, and 0 means no
        // picture is shown.
        CHECK(picture->Picture().Width() == 4);
        CHECK(remove->Enabled());

        // A file that is no picture: said so, the logo shown stays.
        answer = s.temp.File(L"notes.bmp");
        choose->Click();
        // Exactly one error so far in this case, because the error list is cleared at the end of
        // each pass.
        CHECK(s.shell.errors.size() == 1);
        CHECK(picture->Picture().Width() == 4);

        auto* maker = dynamic_cast<Edit*>(page.FindComponent(L"Edit_OemXP_Manufacturer"));
        REQUIRE(maker);
        CHECK(maker->Text() == L"Maker");
        if (c.all) {
            auto* all = dynamic_cast<Button*>(page.FindComponent(L"Button_OemDELETE"));
            REQUIRE(all);
            // The everything button asks first. With no, the manufacturer and the logo stay; with
            // yes, both are cleared in the form only.
            s.shell.answer = IDNO;  // asked first: no keeps everything
            all->Click();
            CHECK(maker->Text() == L"Maker");
            CHECK(picture->Picture().Width() == 4);
            s.shell.answer = IDYES;
            all->Click();
            CHECK(maker->Text().empty());
            CHECK(picture->Picture().Width() == 0);
            CHECK(ReadTestFile(logo) == original);  // nothing written before Apply
        } else if (c.choose) {
            answer = s.temp.File(c.choose);
            choose->Click();
            CHECK(picture->Picture().Width() == 5);
        } else {
            remove->Click();
            CHECK(picture->Picture().Width() == 0);
            CHECK_FALSE(remove->Enabled());
        }
        s.shell.answer = IDYES;
        page.AdvGlowButton_ApplyClick();
        // GetFileAttributesW returns INVALID_FILE_ATTRIBUTES when the file is missing, so this
        // compares existence with the case's expectation.
        CHECK((GetFileAttributesW(logo.c_str()) != INVALID_FILE_ATTRIBUTES) == c.exists);
        if (c.exists)
            CHECK(ReadTestFile(logo) == c.after);
        if (c.all) {
            wchar_t text[64] = {};
            // The default "?" is returned only when the key is missing, so an empty result means
            // the value was written as an empty string.
            GetPrivateProfileStringW(L"General", L"Manufacturer", L"?", text, 64, ini.c_str());
            CHECK(std::wstring(text).empty());
        }
        std::wstring why;
        CHECK(s.RestoreLast(why));
        // The restore recreates the logo from the backup even in the removal cases.
        CHECK(ReadTestFile(logo) == original);
        CHECK(ReadTestFile(ini) == originalIni);
        // Clears errors so the next case's count of one covers only its own refusal.
        s.shell.errors.clear();
    }

    SUBCASE("on Windows Vista and later there is no logo file to show") {
        TwScene later;
        TForm_TW& page = later.Open(601);
        // The choose button still exists but is hidden.
        CHECK_FALSE(page.FindComponent(L"Button_OEMBild") == nullptr);
        CHECK_FALSE(dynamic_cast<Control*>(page.FindComponent(L"Button_OEMBild"))->Visible());
    }
}
