/*
 * Tests the TLang loader on files of every encoding and odd shape, on a large file and on a locked
 * file. It then tests the three entry points: loading into gLang and the message table,
 * translating a form, exporting forms into the pair, and refusing language names that would lead
 * outside the folder. The last two cases read the shipped language files and compare them with the
 * built-in message table. FreshTables clears gLang and the message table around each test, because
 * both are process-wide state shared by every case.
 */
#include "interface_kit/translation.h"

#include <doctest/doctest.h>

#include <string>

#include "interface_kit/message_checks.h"
#include "interface_kit/messages.h"
#include "interface_kit/test_component.h"
#include "tests/support/fixtures.h"

namespace {

// Builds file bytes as UTF-16LE: the byte-order mark FF FE, then each code unit low byte first.
// For example, L'F' (0x46) becomes 46 00.
std::string Utf16File(std::wstring_view text) {
    std::string bytes = "\xFF\xFE";
    for (wchar_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>((c >> 8) & 0xFF);
    }
    return bytes;
}

// Each test starts without an engine and with the built-in texts.
struct FreshTables {
    // Reset runs in both the constructor and the destructor, so a failing test cannot pass its
    // engine or loaded texts on to the next test.
    FreshTables() { Reset(); }
    ~FreshTables() { Reset(); }
    static void Reset() {
        gLang.reset();
        ResetMessageTable();
    }
};

}  // namespace

TEST_CASE("reading language files of every encoding and shape") {
    struct Case {
        const char* what;
        std::string bytes;
        std::wstring_view key;
        std::wstring_view text;  // empty: the key is not found
    };
    // Each case writes only the .nlang3 file and never creates the index, yet Load_Translation is
    // expected to succeed. The UTF-16BE bytes are the mark plus five code units with the high byte
    // first; the explicit length of 12 keeps the embedded zero bytes.
    const Case cases[] = {
        {"UTF-16LE", Utf16File(L"F.a=Größe\r\n"), L"F.a", L"Größe"},
        {"UTF-16BE", std::string("\xFE\xFF\0F\0.\0a\0=\0x", 12), L"F.a", L"x"},
        {"UTF-8 with mark",
         "\xEF\xBB\xBF"
         "F.a=Gr\xC3\xB6\xC3\x9F"
         "e",
         L"F.a", L"Größe"},
        {"ANSI without mark", "F.a=plain\r\n", L"F.a", L"plain"},
        {"odd byte count", Utf16File(L"F.a=x\r\n") + "\x41", L"F.a", L"x"},
        {"empty file", "", L"F.a", L""},
        {"only a mark", "\xFF\xFE", L"F.a", L""},
        {"lines without =", "garbage\r\n\r\nF.a\r\nF.a=y", L"F.a", L"y"},
        {"binary noise", std::string("\x00\x01\x02=\xFF\x00", 6), L"F.a", L""},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        TempFolder folder;
        REQUIRE(WriteTestFile(folder.File(L"xx.nlang3"), c.bytes));
        TLang lang;
        CHECK(lang.Load_Translation(folder.File(L"xx.nlang3"), folder.File(L"index.txt")));
        // c.key.substr(2) drops the "F." prefix, so F.a is looked up as section F, key a. An empty
        // expected text means the key must not be found.
        CHECK(lang.Get_StringW(L"F", c.key.substr(2)) == c.text);
    }
}

TEST_CASE("large language files: 100,000 lines and a text of 1 MB") {
    TempFolder folder;
    std::wstring text;
    for (int i = 0; i < 100000; ++i)
        text += L"Form.C" + std::to_wstring(i) + L"=T" + std::to_wstring(i) + L"\r\n";
    text += L"Form.Big=" + std::wstring(1 << 20, L'x') + L"\r\n";
    REQUIRE(WriteTestFile(folder.File(L"big.nlang3"), Utf16File(text)));
    TLang lang;
    REQUIRE(lang.Load_Translation(folder.File(L"big.nlang3"), folder.File(L"index.txt")));
    // The 100,000 numbered lines plus the Big line give 100001 entries.
    CHECK(lang.Translation.Count() == 100001);
    CHECK(lang.Get_StringW(L"Form", L"C99999") == L"T99999");
    CHECK(lang.Get_StringW(L"Form", L"Big").size() == (1u << 20));
}

TEST_CASE("a language file that cannot be read leaves its list and is reported") {
    TempFolder folder;
    const std::wstring file = folder.File(L"locked.nlang3");
    REQUIRE(WriteTestFile(file, Utf16File(L"F.a=new\r\n")));
    TLang lang;
    // A prior text is set so the test can see that the failed load leaves it in place.
    lang.Translation.Assign(L"F.a=old");
    // Share mode 0 makes every other open of the file fail while this handle is held.
    HANDLE lock = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    REQUIRE(lock != INVALID_HANDLE_VALUE);
    CHECK_FALSE(lang.Load_Translation(file, folder.File(L"index.txt")));
    CloseHandle(lock);
    CHECK(lang.Get_StringW(L"F", L"a") == L"old");
}

TEST_CASE("LoadLanguage: pair present, missing, or damaged") {
    FreshTables fresh;
    TempFolder folder;
    SUBCASE("no pair: built-in texts, no engine") {
        REQUIRE(WriteTestFile(folder.File(L"en-us.nlang3"), Utf16File(L"MESSAGES.MESSAGE_YES=Yes\r\n")));
        LoadLanguage(folder.Path(), L"en-us");  // the index is missing
        CHECK(gLang == nullptr);
        // The built-in texts are German, so "Ja" shows that nothing was loaded.
        CHECK(MESSAGE_YES == L"Ja");
    }
    SUBCASE("pair present: the table is filled once, keys the file lacks keep their texts") {
        REQUIRE(WriteTestFile(folder.File(L"en-us.nlang3"),
                              Utf16File(L"MESSAGES.MESSAGE_YES=Yes\r\nMESSAGES.MESSAGE_NO=\r\n")));
        // An empty index file is enough for the pair to count as present.
        REQUIRE(WriteTestFile(folder.File(L"index.txt"), ""));
        LoadLanguage(folder.Path(), L"en-us");
        REQUIRE(gLang != nullptr);
        CHECK(MESSAGE_YES == L"Yes");
        // MESSAGE_NO has an empty text in the file and keeps its built-in text. MESSAGE_HELP is
        // absent from the file and keeps its own text as well.
        CHECK(MESSAGE_NO == L"Nein");
        CHECK(MESSAGE_HELP == L"Hilfe");
        CHECK(gMessagesLoaded);
        // A second load reloads the engine but does not refill the table.
        REQUIRE(WriteTestFile(folder.File(L"en-us.nlang3"), Utf16File(L"MESSAGES.MESSAGE_YES=Yeah\r\n")));
        LoadLanguage(folder.Path(), L"en-us");
        CHECK(gLang->Get_StringW(L"MESSAGES", L"MESSAGE_YES") == L"Yeah");
        CHECK(MESSAGE_YES == L"Yes");
    }
    SUBCASE("an unreadable file: built-in texts, no engine, no exception") {
        REQUIRE(WriteTestFile(folder.File(L"en-us.nlang3"), Utf16File(L"MESSAGES.MESSAGE_YES=Yes\r\n")));
        REQUIRE(WriteTestFile(folder.File(L"index.txt"), ""));
        // Both files exist, so LoadLanguage goes to LoadedEngine. Its failed load leaves gLang
        // null and skips FillMessageTable.
        HANDLE lock = CreateFileW(folder.File(L"en-us.nlang3").c_str(), GENERIC_READ, 0, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        REQUIRE(lock != INVALID_HANDLE_VALUE);
        LoadLanguage(folder.Path(), L"en-us");
        CloseHandle(lock);
        CHECK(gLang == nullptr);
        CHECK(MESSAGE_YES == L"Ja");
        CHECK_FALSE(gMessagesLoaded);
    }
}

TEST_CASE("TranslateForm loads the pair on first use and fills the table") {
    FreshTables fresh;
    TempFolder folder;
    TestComponent form(L"Form_A", 1);
    form.caption = L"Titel";
    TranslateForm(folder.Path(), L"en-us", form);  // no pair: the design text stays
    CHECK(*form.caption == L"Titel");
    CHECK(gLang == nullptr);

    REQUIRE(WriteTestFile(folder.File(L"en-us.nlang3"),
                          Utf16File(L"Form_A.Form_A=Title\r\nMESSAGES.MESSAGE_YES=Yes\r\n")));
    REQUIRE(WriteTestFile(folder.File(L"index.txt"), ""));
    TranslateForm(folder.Path(), L"en-us", form);
    CHECK(*form.caption == L"Title");
    CHECK(MESSAGE_YES == L"Yes");
}

TEST_CASE("SaveFormTranslation: export, accumulate, reload") {
    FreshTables fresh;
    TempFolder folder;
    TestComponent first(L"Form_One", 1);
    first.caption = L"Erstes";
    first.Add(L"Text", 1).caption = L"Zeile 1\r\nZeile 2";
    TestComponent second(L"Form_Two", 1);
    second.caption = L"Zweites";

    // The pair does not exist yet, and the export is expected to create both files.
    REQUIRE(SaveFormTranslation(folder.Path(), L"de-de", first, L"12.00.40"));
    REQUIRE(SaveFormTranslation(folder.Path(), L"de-de", second, L"12.00.40"));
    CHECK(gLang == nullptr);
    // The second export keeps the first form's lines and appends its own. A line break inside a
    // caption is stored as %CRLF, and each index line records TEXT,0 followed by the version.
    CHECK(ReadTestFile(folder.File(L"de-de.nlang3")) ==
          Utf16File(L"Form_One.Form_One=Erstes\r\nForm_One.Text=Zeile 1%CRLFZeile 2\r\n"
                    L"Form_Two.Form_Two=Zweites\r\n"));
    CHECK(ReadTestFile(folder.File(L"index.txt")) ==
          "Form_One.Form_One=TEXT,0,12.00.40\r\nForm_One.Text=TEXT,0,12.00.40\r\n"
          "Form_Two.Form_Two=TEXT,0,12.00.40\r\n");

    // A file read as ANSI before is written back as UTF-16LE.
    REQUIRE(WriteTestFile(folder.File(L"ansi.nlang3"), "Form_Two.Form_Two=Zweites\r\n"));
    REQUIRE(SaveFormTranslation(folder.Path(), L"ansi", second, L"12.00.40"));
    CHECK(ReadTestFile(folder.File(L"ansi.nlang3")) == Utf16File(L"Form_Two.Form_Two=Zweites\r\n"));

    // A new form named Form_One picks up the exported caption, because gLang was cleared and
    // TranslateForm loads de-de afresh.
    TestComponent reloaded(L"Form_One", 1);
    reloaded.caption = L"x";
    TranslateForm(folder.Path(), L"de-de", reloaded);
    CHECK(*reloaded.caption == L"Erstes");
}

TEST_CASE("language names never lead outside the folder") {
    FreshTables fresh;
    TempFolder folder;
    TestComponent form(L"Form_A", 1);
    form.caption = L"x";
    for (const wchar_t* bad : {L"", L"..\\evil", L"../evil", L"c:evil", L"sub\\de", L".hidden", L"a*b"}) {
        CAPTURE(std::wstring(bad).size());
        CHECK_FALSE(LanguageFiles(folder.Path(), bad).has_value());
        // The folder passed is a subfolder, so "..\evil" would resolve into the test folder
        // itself. That is where evil.nlang3 is then checked to be absent.
        CHECK_FALSE(SaveFormTranslation(folder.File(L"Translation"), bad, form, L"12.00.40"));
    }
    CHECK(ReadTestFile(folder.File(L"evil.nlang3")).empty());
    CHECK(LanguageFiles(L"C:\\p\\Translation", L"deutsch_de-ch")->translationFile ==
          L"C:\\p\\Translation\\deutsch_de-ch.nlang3");
}

TEST_CASE("the shipped English file has every message, with the same placeholders and valid markup") {
    FreshTables fresh;
    const std::wstring folder = TestDistFolder() + L"\\Translation";
    TLang english;
    REQUIRE(english.Load_Translation(folder + L"\\en-us.nlang3", folder + L"\\index.txt"));
    for (const MessageEntry& entry : MessageTable()) {
        CAPTURE(std::string(entry.key.begin(), entry.key.end()));
        const std::wstring text = english.Get_StringW(kMessagesSection, entry.key);
        CHECK(!text.empty());
        // A translation must keep the placeholders of the built-in text, so that formatting still
        // fills each one.
        CHECK(MessagePlaceholders(text) == MessagePlaceholders(entry.builtIn));
        // Every markup tag must be one that the HTML label accepts.
        for (const std::wstring& tag : MarkupTags(text))
            CHECK(IsHtmlLabelTag(tag));
    }
    CHECK(english.MissingItemsInTranslation == 0);

    // Loading the shipped English pair must replace the German built-in texts in the message
    // table.
    LoadLanguage(folder, L"en-us");
    CHECK(MESSAGE_YES == L"Yes");
    CHECK(MESSAGE_ABORT == L"Cancel");
    CHECK(MESSAGE_FW_RESULT_ALLDONE ==
          L"The operation was completed without errors.\r\n%1 file(s) were destroyed irrevocably.");
}

TEST_CASE("the shipped German file holds the built-in texts, and every form text is also in English") {
    FreshTables fresh;
    const std::wstring folder = TestDistFolder() + L"\\Translation";
    TLang german, english;
    REQUIRE(german.Load_Translation(folder + L"\\de-de.nlang3", folder + L"\\index.txt"));
    REQUIRE(english.Load_Translation(folder + L"\\en-us.nlang3", folder + L"\\index.txt"));
    std::size_t messages = 0;
    // Walks every German line and counts the lines under MESSAGES. so they can be compared with
    // the message table.
    for (std::size_t i = 0; i < german.Translation.Count(); ++i) {
        const LangLine& line = german.Translation.Line(i);
        CAPTURE(std::string(line.name.begin(), line.name.end()));
        if (line.name.starts_with(L"MESSAGES."))
            ++messages;
        // Each text of a form has its English line and its index line.
        CHECK(english.Translation.IndexOfName(line.name) >= 0);
        CHECK(german.Index.IndexOfName(line.name) >= 0);
    }
    // Together with the per-key check below, this ties the German MESSAGES lines to the entries of
    // the table.
    CHECK(messages == MessageTable().size());
    for (const MessageEntry& entry : MessageTable()) {
        CAPTURE(std::string(entry.key.begin(), entry.key.end()));
        // The German file must repeat each built-in text unchanged.
        CHECK(german.Get_StringW(kMessagesSection, entry.key) == entry.builtIn);
    }
}
