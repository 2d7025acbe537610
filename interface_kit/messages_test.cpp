/*
 * Checks the message table against its design: the count and order of keys, keys unique after
 * folding, built-in texts that carry their callers' placeholders and only markup the HTML label
 * draws, and a few telling texts. It also checks the scanners themselves and a fill from an
 * in-memory language. The first test reads current texts as built-in ones, so the test that fills
 * the table resets it afterwards.
 */
#include "interface_kit/messages.h"

#include <doctest/doctest.h>

#include <set>
#include <string>
#include <vector>

#include "interface_kit/message_checks.h"

namespace {

struct ExpectedPlaceholders {
    std::wstring* text;
    std::vector<std::wstring_view> placeholders;
};

// Each entry of message_placeholders.inc names a variable and the placeholders its callers fill;
// the variable's address is kept, so the check reads its current text.
#define PLACEHOLDERS(key, ...) ExpectedPlaceholders{&key, {__VA_ARGS__}},
const std::vector<ExpectedPlaceholders> kCallerPlaceholders = {
#include "interface_kit/message_placeholders.inc"
};
#undef PLACEHOLDERS

// The designed table, then the program's own texts after it.
constexpr std::size_t kDesignedMessages = 1158;
// The table size is the sum, 1190; the last designed key sits at index 1157.
constexpr std::size_t kOwnMessages = 32;

}  // namespace

TEST_CASE("message table: every key once, in the table's order, with a built-in text") {
    const auto table = MessageTable();
    REQUIRE(table.size() == kDesignedMessages + kOwnMessages);
    CHECK(table.front().key == L"MESSAGE_TRANSLATOR_NAME");
    CHECK(table[4].key == L"MESSAGE_YES");
    CHECK(table[kDesignedMessages - 1].key == L"MESSAGE_STARTSEITE_TOOLTIP_OPTIMIZE");
    std::set<std::wstring> folded;
    for (const MessageEntry& entry : table) {
        CAPTURE(std::string(entry.key.begin(), entry.key.end()));
        // insert fails on a second key that folds to the same text, so keys differing only in case
        // count as duplicates.
        CHECK(folded.insert(FoldKey(entry.key)).second);
        CHECK(!entry.builtIn.empty());
        // Holds only while no fill has changed the table.
        CHECK(*entry.text == entry.builtIn);
        CHECK((entry.key.starts_with(L"MESSAGE_") || entry.key.starts_with(L"MESSAGEHTML_")));
        for (const std::wstring& tag : MarkupTags(entry.builtIn))
            CHECK(IsHtmlLabelTag(tag));
    }
    CHECK(FindMessage(L"message_yes") == &MESSAGE_YES);
    CHECK(FindMessage(L"MESSAGE_NOT_A_KEY") == nullptr);
}

TEST_CASE("message table: each text carries the placeholders its callers fill") {
    REQUIRE(kCallerPlaceholders.size() > 100);
    for (const ExpectedPlaceholders& expected : kCallerPlaceholders) {
        const std::set<std::wstring> present = MessagePlaceholders(*expected.text);
        for (std::wstring_view placeholder : expected.placeholders) {
            CAPTURE(std::string(expected.text->begin(), expected.text->end()).substr(0, 60));
            CHECK(present.contains(FoldKey(placeholder)));
        }
    }
}

TEST_CASE("message table: telling built-in texts") {
    struct Case {
        const std::wstring& text;
        std::wstring_view expected;
    };
    const Case cases[] = {
        {MESSAGE_YES, L"Ja"},
        {MESSAGE_ASKER_YES, L"Ja"},
        {MESSAGE_NO, L"Nein"},
        {MESSAGE_OK, L"Ok"},
        {MESSAGE_ABORT, L"Abbrechen"},
        {MESSAGE_ERROR, L"Fehler"},
        {MESSAGE_BYTE, L"Byte"},
        {MESSAGE_BYTES, L"Bytes"},
        {MESSAGE_PLEASEWAIT, L"Bitte warten..."},
        {MESSAGE_MAINMENU_NAVI1, L"Übersicht"},
        {MESSAGE_SM_AUTOSTART_99, L"Automatisch (verzögerter Start)"},
        {MESSAGE_DEFRAG_ULSTATUS6, L"Dirty"},
        {MESSAGE_IT_MESSUNG_PINGREPLY, L"Latenz: %1 ms ; Antwort: %2 Bytes"},
        {MESSAGE_FSJ_JOIN_INFOBOXINFO, L"Dateiname: %1<br>Geteilt in %2 Dateien<br>Originalgröße: %3"},
        {MESSAGE_BACKUPS_DAYS, L"(%1 Tage alt)"},
        {MESSAGE_FW_RESULT_ALLDONE,
         L"Der Vorgang wurde vollständig und ohne Fehler beendet.\r\n%1 Datei(en) wurden unwiderruflich "
         L"vernichtet."},
        {MESSAGE_MODULNAME_DEFRAG, L"Vuvudu 3"},
        {MESSAGE_MODULNAME_SMART, L"RIR Ezazurero"},
        {MESSAGE_MODULNAME_RIGHTS, L"User-Rights Manager"},
    };
    for (const Case& c : cases)
        CHECK(c.text == c.expected);
}

TEST_CASE("placeholder and markup scanning") {
    // "100%" and the final "50%" are followed by no digit or letter and give nothing;
    // "%DisplayName" and "%col1%" come back upper-cased.
    CHECK(MessagePlaceholders(L"%1 of %2, 100% done, %DisplayName and %col1% at 50%") ==
          std::set<std::wstring>{L"%1", L"%2", L"%DISPLAYNAME", L"%COL1%"});
    // The closing "%" of the first name is consumed, so the second name starts a new placeholder;
    // the lone trailing "%" is dropped.
    CHECK(MessagePlaceholders(L"%TEXTBLOCK1%%TEXTBLOCK2% %") ==
          std::set<std::wstring>{L"%TEXTBLOCK1%", L"%TEXTBLOCK2%"});
    CHECK(MarkupTags(L"<b>x</B><br><IND x=\"100\">a < b") == std::set<std::wstring>{L"B", L"BR", L"IND"});
    CHECK_FALSE(IsHtmlLabelTag(L"SCRIPT"));
}

TEST_CASE("message table: fill from a language, missing or empty keys keep their built-in texts") {
    // Starts from the built-in texts, so earlier changes cannot leak in.
    ResetMessageTable();
    TLang lang;
    lang.Translation.Assign(
        L"MESSAGES.message_yes=Yes\r\nMESSAGES.MESSAGE_NO=\r\nMESSAGES.MESSAGE_BYTE=B%CRLFy\r\n"
        L"MESSAGES.MESSAGE_MODULNAME_DC=Laufwerksreiniger\r\n");
    FillMessageTableFrom(lang);
    CHECK(MESSAGE_YES == L"Yes");
    CHECK(MESSAGE_NO == L"Nein");
    CHECK(MESSAGE_HELP == L"Hilfe");
    // The file's %CRLF arrives as a line break.
    CHECK(MESSAGE_BYTE == L"B\r\ny");
    CHECK(MESSAGE_MODULNAME_DC == L"Laufwerksreiniger");
    CHECK(MESSAGE_MODULNAME_IC == L"Internet Cleaner");
    // Four keys are in the file, but the empty MESSAGE_NO counts with the missing ones, leaving
    // three found.
    CHECK(lang.MissingItemsInTranslation == kDesignedMessages + kOwnMessages - 3);
    ResetMessageTable();
    CHECK(MESSAGE_YES == L"Ja");
}
