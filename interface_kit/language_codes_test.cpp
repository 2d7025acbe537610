/*
 * Exercises the pure language rules through their public functions: the locale-code table,
 * file-name parsing, the order of the choice, the help-file fallbacks and the redirector address.
 * Listed builds the file list that the choice and help lookup take by going through the real
 * parser, so a name the parser rejects is left out of the list instead of failing the test.
 */
#include "interface_kit/language_codes.h"

#include <doctest/doctest.h>

#include <set>

namespace {

// Knows only 1033 and 1036; any other LCID gives an empty code. A numeric file name such as
// "1033.nlang3" is resolved through this function.
std::wstring FakeLcidToCode(std::uint32_t lcid) {
    return lcid == 1033 ? L"en-us" : lcid == 1036 ? L"fr-fr" : L"";
}

// Keeps the order of the names given, minus the rejected ones; the choice tests' expected indices
// count in this order.
std::vector<LanguageFile> Listed(std::initializer_list<std::wstring_view> names) {
    std::vector<LanguageFile> files;
    for (std::wstring_view name : names) {
        if (auto file = ParseLanguageFileName(name, FakeLcidToCode))
            files.push_back(*file);
    }
    return files;
}

}  // namespace

// Codes are matched in lower case, so "EN-GB" finds 2057; the empty code and "xx" give 0. "de-de"
// is expected as 0 here, while the file-name test below expects 1031 for "de-de.nlang3".
TEST_CASE("locale-code table") {
    struct Case {
        std::wstring_view code;
        int lcid;
    };
    const Case cases[] = {
        {L"af", 1078}, {L"en", 9},       {L"en-us", 1033}, {L"EN-GB", 2057}, {L"pt", 2070}, {L"pt-br", 1046},
        {L"in", 1057}, {L"ji", 1085},    {L"ro-mo", 2072}, {L"kk-kz", 1087}, {L"de-de", 0}, {L"", 0},
        {L"xx", 0},    {L"de-ch", 2055}, {L"ka-ge", 1079}, {L"sl-si", 1060},
    };
    for (const Case& c : cases) {
        CAPTURE(c.lcid);
        CHECK(LocaleCodeToLCID(c.code) == c.lcid);
    }
}

TEST_CASE("language file names") {
    struct Case {
        std::wstring_view name;
        bool listed;
        std::wstring_view base, code;
        std::uint32_t lcid;
    };
    // Rejected names: "klingon" and "0" give no LCID ("0" is a number, but 0 is not taken as an
    // LCID), "_" leaves an empty code after the underscore, and ".nlang3" leaves an empty base.
    const Case cases[] = {
        {L"de-de.nlang3", true, L"de-de", L"de-de", 1031},
        {L"Deutsch_DE-CH.nlang3", true, L"deutsch_de-ch", L"de-ch", 2055},
        {L"1033.nlang3", true, L"1033", L"en-us", 1033},
        {L"pt-pt.nlang3", true, L"pt-pt", L"pt-pt", 2070},
        {L"pt-br.nlang3", true, L"pt-br", L"pt-br", 1046},
        {L"sl.nlang3", true, L"sl", L"sl", 1060},
        {L"klingon.nlang3", false, L"", L"", 0},
        {L"0.nlang3", false, L"", L"", 0},
        {L"_.nlang3", false, L"", L"", 0},
        {L".nlang3", false, L"", L"", 0},
    };
    for (const Case& c : cases) {
        CAPTURE(c.lcid);
        const auto file = ParseLanguageFileName(c.name, FakeLcidToCode);
        // REQUIRE ends the test case on a mismatch, so `file` is dereferenced below only when it
        // is present.
        REQUIRE(file.has_value() == c.listed);
        if (c.listed) {
            CHECK(file->base == c.base);
            CHECK(file->code == c.code);
            CHECK(file->lcid == c.lcid);
        }
    }
}

TEST_CASE("language choice order") {
    // Indices: 0 en-gb, 1 de-de, 2 en-us, 3 deutsch_de-ch (code de-ch).
    const auto files = Listed({L"en-gb.nlang3", L"de-de.nlang3", L"en-us.nlang3", L"deutsch_de-ch.nlang3"});
    REQUIRE(files.size() == 4);
    struct Case {
        const char* what;
        LanguageChoiceFacts facts;
        int index;
        bool dropForced;
    };
    // Traced: fr plus fr matches nothing, so the first code starting with "en" wins (0). de plus
    // ch joins to de-ch (3). de alone is no listed code, and 0x0407 does not trigger the German
    // rule, so the result is again 0. The Swiss case gets de-de from the system value although the
    // user is it-ch. An unlisted forced fr-fr sets dropForced, and the choice goes on to de-ch.
    const Case cases[] = {
        {"no match: first English in list order", {{}, L"fr", L"fr", 0x040C}, 0, false},
        {"user language and country", {{}, L"de", L"ch", 0x0407}, 3, false},
        {"user language alone matches no code here", {{}, L"de", L"", 0x0407}, 0, false},
        {"Austrian system", {{}, L"de", L"at", 0x0C07}, 1, false},
        {"Swiss system", {{}, L"it", L"ch", 0x0807}, 1, false},
        {"forced, compared without case", {L"EN-US", L"de", L"ch", 0x0407}, 2, false},
        {"forced but no longer listed", {L"fr-fr", L"de", L"ch", 0x0407}, 3, true},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        const LanguageChoice choice = ChooseLanguageFrom(files, c.facts);
        CHECK(choice.index == c.index);
        CHECK(choice.dropForced == c.dropForced);
    }
    CHECK(ChooseLanguageFrom({}, {{}, L"de", L"de", 0x0407}).index == -1);
    // Only "de" listed on an Austrian system.
    CHECK(ChooseLanguageFrom(Listed({L"en-us.nlang3", L"de.nlang3"}), {{}, L"de", L"at", 0x0C07}).index == 1);
}

TEST_CASE("help file fallbacks") {
    const auto files = Listed({L"english_en-gb.nlang3", L"english_en-us.nlang3", L"fr-fr.nlang3"});
    // Builds a fileExists predicate from a set of full paths; the set is copied into the returned
    // lambda, so it outlives the call.
    auto existing = [](std::set<std::wstring> present) {
        return [present](const std::wstring& path) { return present.contains(path); };
    };
    const std::wstring t = L"C:\\P\\Translation\\";
    CHECK(ChooseHelpFile(L"C:\\P", L"fr-fr", files, existing({t + L"fr-fr.chm"})) == t + L"fr-fr.chm");
    // fr-fr.chm is missing, so among the files with "EN-" in the base the last listed whose help
    // exists wins: en-us over en-gb.
    CHECK(ChooseHelpFile(L"C:\\P", L"fr-fr", files,
                         existing({t + L"english_en-gb.chm", t + L"english_en-us.chm"})) ==
          t + L"english_en-us.chm");
    // The last English help that is there, not merely the last English language.
    CHECK(ChooseHelpFile(L"C:\\P", L"fr-fr", files, existing({t + L"english_en-gb.chm", t + L"help.chm"})) ==
          t + L"english_en-gb.chm");
    CHECK(ChooseHelpFile(L"C:\\P", L"fr-fr", files, existing({t + L"help.chm"})) == t + L"help.chm");
    CHECK(ChooseHelpFile(L"C:\\P", L"", files, existing({})).empty());
    CHECK(HelpTopicPath(t + L"en-us.chm", L"tasks") == t + L"en-us.chm::/tasks.htm");
}

TEST_CASE("link redirector address") {
    ProductLinkParts parts{L"links.example", L"cx2016", L"12.00.40",   L"Pro",
                           L"de-de",         L"en-us",  L"translation"};
    CHECK(ProductLinkUrl(parts) ==
          L"http://links.example/linktarget/?product=cx2016&version=12.00.40&edition=Pro&syslang=de-de"
          L"&lang=en-us&target=translation");
    parts.edition = L"Home & Büro";
    parts.target = L"x&target=evil";
    // A space becomes %20, "&" becomes %26, "=" becomes %3D and ü becomes its two UTF-8 bytes
    // %C3%BC, so "x&target=evil" stays the value of the one target key.
    CHECK(ProductLinkUrl(parts) ==
          L"http://links.example/linktarget/?product=cx2016&version=12.00.40&edition=Home%20%26%20B%C3%BCro"
          L"&syslang=de-de&lang=en-us&target=x%26target%3Devil");
    CHECK(JoinLocaleCode(L"DE", L"AT") == L"de-at");
    // Empty parts still give the joining "-".
    CHECK(JoinLocaleCode(L"", L"") == L"-");
}
