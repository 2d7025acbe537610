/*
 * Doctest cases fix the observable behaviour of the language-file helpers: keys split at the first
 * "=", case folding and duplicate resolution, the three kinds of line end, marker decoding, the
 * exact bytes of a translation file, and lenient parsing of index values. Most cases are tables
 * whose rows run through one loop, with CAPTURE naming the input line when a row fails.
 */
#include "interface_kit/lang_file.h"

#include <doctest/doctest.h>

#include <string>

TEST_CASE("language file lines: key before the first '=', nothing trimmed") {
    struct Case {
        std::wstring_view line;
        std::wstring_view find;
        bool found;
        std::wstring_view text;
    };
    const Case cases[] = {
        {L"Form_DC.Label_Info=Suchen", L"Form_DC.Label_Info", true, L"Suchen"},
        {L"Form_DC.Label_Info=x=y", L"Form_DC.Label_Info", true, L"x=y"},
        {L"form_dc.LABEL_INFO=case", L"Form_DC.Label_Info", true, L"case"},
        {L" Form_DC.A = b ", L" Form_DC.A ", true, L" b "},
        {L" Form_DC.A = b ", L"Form_DC.A", false, L""},
        {L"Form_DC.Empty=", L"Form_DC.Empty", true, L""},
        {L"no separator", L"no separator", false, L""},
        {L"=text without key", L"", true, L"text without key"},
    };
    for (const Case& c : cases) {
        CAPTURE(std::wstring(c.line));
        LangList list;
        list.Assign(c.line);
        REQUIRE(list.Count() == 1);
        const auto text = list.Find(c.find);
        REQUIRE(text.has_value() == c.found);
        if (c.found)
            CHECK(*text == c.text);
    }
}

TEST_CASE("language list: later duplicate wins, line ends of every kind, file order kept") {
    LangList list;
    // This gives five lines: "A.x=1", "B.y=2", "A.X=3", "C.z" and an empty one; the empty line has
    // no "=" and cannot be found.
    list.Assign(L"A.x=1\r\nB.y=2\rA.X=3\nC.z\r\n\r\n");
    CHECK(list.Count() == 5);
    CHECK(*list.Find(L"a.x") == L"3");
    CHECK(list.IndexOfName(L"A.x") == 2);
    CHECK(list.IndexOfName(L"C.z") == -1);  // a line without "=" is never found

    list.Set(L"A.x", L"new");  // replaces the line that is found, in place
    list.Set(L"D.w", L"appended");
    // The found line is the third one, and it now carries the caller's spelling "A.x"; the empty
    // line is written back as a bare CR LF.
    CHECK(list.Text() == L"A.x=1\r\nB.y=2\r\nA.x=new\r\nC.z\r\n\r\nD.w=appended\r\n");
}

TEST_CASE("keys fold a-z and Latin-1 letters alike everywhere") {
    CHECK(FoldKey(L"abc_ä") == L"ABC_Ä");
    // 0xF7 ('÷') lies in the Latin-1 range but is no letter, so it is left as is.
    CHECK(FoldKey(L"x÷y") == L"X÷Y");
}

TEST_CASE("%CRLF markers") {
    struct Case {
        std::wstring_view stored;
        std::wstring_view text;
    };
    const Case decode[] = {
        {L"a%CRLFb", L"a\r\nb"},
        {L"a%crlfb%CrLf", L"a\r\nb\r\n"},
        {L"100%CRL", L"100%CRL"},
        {L"%%CRLF", L"%\r\n"},
        {L"", L""},
    };
    for (const Case& c : decode)
        CHECK(DecodeLineBreaks(c.stored) == c.text);

    CHECK(EncodeLineBreaks(L"a\r\nb") == L"a%CRLFb");
    // A lone CR or LF would otherwise split the stored line in two.
    CHECK(EncodeLineBreaks(L"a\nb\rc\r\n") == L"a%CRLFb%CRLFc%CRLF");
}

TEST_CASE("translation file bytes: FF FE, UTF-16LE, CR LF after every line") {
    LangList list;
    list.Assign(L"A.b=Ä");
    const auto bytes = TranslationFileBytes(list);
    // 'Ä' is U+00C4, written as C4 00; the CR LF after it ends the only line.
    const std::vector<std::uint8_t> expected{0xFF, 0xFE, 'A',  0, '.',  0, 'b',  0,
                                             '=',  0,    0xC4, 0, '\r', 0, '\n', 0};
    CHECK(bytes == expected);
    // An empty list still yields the byte-order mark.
    CHECK(TranslationFileBytes(LangList{}) == std::vector<std::uint8_t>{0xFF, 0xFE});
}

TEST_CASE("index values") {
    struct Case {
        std::wstring_view value;
        bool html;
        int width;
        std::wstring_view version;
    };
    const Case cases[] = {
        {L"TEXT,0,12.00.40", false, 0, L"12.00.40"},
        {L"HTML,120,11.00.1", true, 120, L"11.00.1"},
        {L"html,5,x", false, 5, L"x"},                   // kind compared with case
        {L"TEXT,7,1,2", false, 7, L"1,2"},               // the version is all after the second comma
        {L"TEXT,wide,12.00.40", false, 0, L"12.00.40"},  // no number: no width, no failure
        {L"TEXT,42", false, 42, L""},
        {L"TEXT", false, 0, L""},
        {L"", false, 0, L""},
    };
    for (const Case& c : cases) {
        CAPTURE(std::wstring(c.value));
        const IndexEntry entry = ParseIndexValue(c.value);
        CHECK(entry.html == c.html);
        CHECK(entry.maxWidth == c.width);
        CHECK(entry.version == c.version);
    }
    CHECK(FormatIndexValue({true, 120, L"12.00.40"}) == L"HTML,120,12.00.40");
    // An empty version still leaves the trailing comma, so the value keeps all three fields.
    CHECK(FormatIndexValue({false, 0, L""}) == L"TEXT,0,");
}
