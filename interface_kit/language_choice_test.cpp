/*
 * Tests language_choice against temporary folders and scratch registry keys. It covers the
 * system's locale codes, the scan of language files, the start-up choice with and without a forced
 * language, the entries of the language list and the help-file fallbacks. Further cases check that
 * the shipped help files hold their topics, the product web link built from the chosen language
 * and the context-menu captions written to the registry. Each test that touches program-wide
 * language state holds a LanguageState for its whole run.
 */
#include "interface_kit/language_choice.h"

#include <doctest/doctest.h>

#include "core/environment.h"
#include "core/registry.h"
#include "interface_kit/help_links.h"
#include "interface_kit/messages.h"
#include "tests/support/fixtures.h"

namespace {

// Keeps the program-wide language state of a test to itself.
struct LanguageState {
    // Records the program folder and the chosen language, then clears the choice so that the test
    // starts with no language.
    LanguageState() : folder(gProgramFolder), name(gLanguageName), lcid(gLanguageLCID) {
        gLanguageName.clear();
        gLanguageLCID = 0;
    }
    ~LanguageState() {
        gProgramFolder = folder;
        gLanguageName = name;
        gLanguageLCID = lcid;
        // Scanning a folder that does not exist empties the three global lists, so no languages
        // are left over for the next test.
        ScanLanguageFiles(L"Z:\\no such folder");
    }
    std::wstring folder;
    std::wstring name;
    int lcid;
};

}  // namespace

// These expectations come from the system's locale tables, not from the program's own table.
TEST_CASE("locale codes from the system") {
    CHECK(LCIDToLocaleCode(1031) == L"de-de");
    CHECK(LCIDToLocaleCode(1033) == L"en-us");
    CHECK(LCIDToLocaleCode(2055) == L"de-ch");
    CHECK(!GetUserLanguageCode().empty());
    CHECK(!GetLanguageDisplayName(1031).empty());
}

TEST_CASE("scanning the Translation folder") {
    LanguageState state;
    TempFolder folder;
    // klingon yields no LCID and is left out, the .txt files do not match the mask, and the
    // directory named like a language file is skipped. Deutsch_DE-CH is lowered, and its code is
    // the part after the underscore; 1033 gets its code from the system.
    for (const wchar_t* name : {L"de-de.nlang3", L"Deutsch_DE-CH.nlang3", L"1033.nlang3", L"klingon.nlang3",
                                L"readme.txt", L"index.txt"})
        REQUIRE(WriteTestFile(folder.File(name), "x"));
    REQUIRE(CreateDirectoryW(folder.File(L"folder.nlang3").c_str(), nullptr));
    ScanLanguageFiles(folder.Path());
    std::vector<std::wstring> rows;
    for (size_t i = 0; i < gLanguageFiles.size(); ++i)
        rows.push_back(gLanguageFiles[i] + L"|" + gLanguageCodes[i] + L"|" + gLanguageLCIDs[i]);
    // The rows are sorted because the directory search returns files in no fixed order.
    std::sort(rows.begin(), rows.end());
    CHECK(rows ==
          std::vector<std::wstring>{L"1033|en-us|1033", L"de-de|de-de|1031", L"deutsch_de-ch|de-ch|2055"});

    ScanLanguageFiles(folder.File(L"missing"));
    CHECK(gLanguageFiles.empty());
}

TEST_CASE("choosing the language: forced, user locale, default; a stale forced value is removed") {
    LanguageState state;
    TempFolder folder;
    ScratchKey options;
    for (const wchar_t* name : {L"de-de.nlang3", L"en-us.nlang3"})
        REQUIRE(WriteTestFile(folder.File(name), "x"));
    const LanguageChoiceFacts austrian{std::nullopt, L"de", L"at", 0x0C07};
    const LanguageChoiceFacts french{std::nullopt, L"fr", L"fr", 0x040C};

    // For de-at, neither "de-at" nor "de" matches a file code, so the German fallback for this
    // system language picks de-de.
    ChooseLanguageWith(folder.Path(), options.Root(), options.Path(), austrian);
    CHECK(gLanguageName == L"de-de");
    CHECK(gLanguageLCID == 1031);

    // Nothing matches fr-fr or fr and the system language is not one of the German ones, so the
    // first English file wins.
    ChooseLanguageWith(folder.Path(), options.Root(), options.Path(), french);
    CHECK(gLanguageName == L"en-us");
    CHECK(gLanguageLCID == 1033);

    // The forced name is compared with base names regardless of case; because it matches, the
    // value stays stored.
    SetForcedLanguageIn(options.Root(), options.Path(), L"DE-DE");
    ChooseLanguageWith(folder.Path(), options.Root(), options.Path(), french);
    CHECK(gLanguageName == L"de-de");
    CHECK(RegValueExists(options.Root(), options.Path(), L"ForceLanguage_LCID"));

    // No file has this base name, so the value is deleted and the choice falls back as if nothing
    // were forced.
    SetForcedLanguageIn(options.Root(), options.Path(), L"fr-fr");
    ChooseLanguageWith(folder.Path(), options.Root(), options.Path(), french);
    CHECK(gLanguageName == L"en-us");
    CHECK_FALSE(RegValueExists(options.Root(), options.Path(), L"ForceLanguage_LCID"));
}

TEST_CASE("language list entries: caption, position, tick and flag") {
    LanguageState state;
    TempFolder program;
    gProgramFolder = program.Path();
    REQUIRE(WriteTestFile(program.File(L"Translation\\de-de.nlang3"), "x"));
    REQUIRE(WriteTestFile(program.File(L"Translation\\de-de.png"), "png"));
    REQUIRE(WriteTestFile(program.File(L"Translation\\en-gb.nlang3"), "x"));
    REQUIRE(WriteTestFile(program.File(L"Flags\\en-zz.bmp"), "bmp"));
    ScanLanguageFiles(program.File(L"Translation"));
    // en-gb is parsed to 2057 through the table, so only the en-gb entry is ticked.
    gLanguageLCID = 2057;
    const auto entries = LanguageMenuEntries();
    REQUIRE(entries.size() == 2);
    for (size_t i = 0; i < entries.size(); ++i) {
        const LanguageMenuEntry& entry = entries[i];
        CHECK(entry.helpContext == static_cast<int>(i) + 1);
        CHECK(!entry.caption.empty());
        if (gLanguageFiles[i] == L"de-de") {
            CHECK_FALSE(entry.checked);
            // de-de has a picture in Translation, which is tried before every Flags candidate.
            // en-gb has neither that nor an exact Flags file, so the wildcard en-*.bmp finds
            // en-zz.bmp.
            CHECK(entry.flagFile == program.File(L"Translation\\de-de.png"));
        } else {
            CHECK(entry.checked);
            CHECK(entry.flagFile == program.File(L"Flags\\en-zz.bmp"));
        }
    }
}

TEST_CASE("help file of the chosen language and its fallbacks") {
    LanguageState state;
    TempFolder program;
    gProgramFolder = program.Path();
    REQUIRE(WriteTestFile(program.File(L"Translation\\fr-fr.nlang3"), "x"));
    REQUIRE(WriteTestFile(program.File(L"Translation\\english_en-us.nlang3"), "x"));
    ScanLanguageFiles(program.File(L"Translation"));
    // The help file is preferred in this order: the chosen language's own file, then a listed
    // English one, then help.chm. Each write below adds the file that makes a more preferred
    // lookup succeed.
    gLanguageName = L"fr-fr";
    CHECK(CurrentHelpFile().empty());
    REQUIRE(WriteTestFile(program.File(L"Translation\\help.chm"), "x"));
    CHECK(CurrentHelpFile() == program.File(L"Translation\\help.chm"));
    REQUIRE(WriteTestFile(program.File(L"Translation\\english_en-us.chm"), "x"));
    CHECK(CurrentHelpFile() == program.File(L"Translation\\english_en-us.chm"));
    REQUIRE(WriteTestFile(program.File(L"Translation\\fr-fr.chm"), "x"));
    CHECK(CurrentHelpFile() == program.File(L"Translation\\fr-fr.chm"));
}

TEST_CASE("the shipped help files hold every topic") {
    for (const wchar_t* language : {L"en-us", L"de-de"}) {
        const std::string help = ReadTestFile(TestDistFolder() + L"\\Translation\\" + language + L".chm");
        // Only the file's leading bytes are checked before the topic search.
        REQUIRE(help.starts_with("ITSF"));
        for (const char* topic :
             {"main",  "tasks", "oco",       "dc", "ic",    "rc",     "defrag",    "st",
              "pm",    "fw",    "undeleter", "tw", "as",    "it",     "is",        "cm",
              "ds",    "si",    "sb",        "dd", "sm",    "fa",     "uninstall", "regdefrag",
              "smart", "lnks",  "df",        "rp", "fonts", "rights", "fm",        "hddbenchmark"}) {
            CAPTURE(topic);
            // Each topic must appear inside the file as a "/<topic>.htm" path.
            CHECK(help.find("/" + std::string(topic) + ".htm") != std::string::npos);
        }
    }
}

TEST_CASE("web link through the redirector") {
    LanguageState state;
    // The link's language is the locale code of gLanguageLCID, so 1031 gives de-de.
    gLanguageLCID = 1031;
    CHECK(GetLanguageLocaleCode() == L"de-de");
    const std::wstring url = ProductLinkFor(L"translation");
    CHECK(url.starts_with(L"http://" + std::wstring(kLinkRedirectorHost) + L"/linktarget/?product=" +
                          kLinkProductId + L"&version=12.00.40&edition="));
    CHECK(url.find(L"&lang=de-de&target=translation") != std::wstring::npos);
}

TEST_CASE("context-menu captions and the Recycle Bin verbs") {
    ResetMessageTable();
    ScratchKey captions;
    ScratchKey verbs;
    // Only the verb key that exists beforehand receives a caption; the other key is expected not
    // to be created.
    REQUIRE(RegCreateKey(verbs.Root(), verbs.Sub(L"CX_FileWiper")));
    WriteContextMenuCaptionsTo(captions.Root(), captions.Path(), verbs.Root(), verbs.Path());
    CHECK(RegValueCount(captions.Root(), captions.Path()) == 9);
    CHECK(RegReadString(captions.Root(), captions.Path(), L"CONTEXTMENU_DEFRAG") ==
          MESSAGE_CONTEXTMENU_DEFRAG_CX8);
    CHECK(RegReadString(captions.Root(), captions.Path(), L"CONTEXTMENU_RECYCLE_UNDELETE") ==
          MESSAGE_CONTEXTMENU_UNDELETER_RECYCLE);
    CHECK(RegReadString(verbs.Root(), verbs.Sub(L"CX_FileWiper"), L"") ==
          MESSAGE_CONTEXTMENU_SHREDDER_RECYCLE);
    CHECK_FALSE(RegKeyExists(verbs.Root(), verbs.Sub(L"CX_Undeleter")));
}
