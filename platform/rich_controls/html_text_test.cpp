/*
 * Checks ParseHtml on tags, attributes, entities and hostile markup, and LayoutHtml on wrapping,
 * breaks, lists, indents, images and baselines. Measure gives fixed metrics, so every width and
 * height below can be worked out by hand. Lines turns a layout into its words with a bar at each
 * new line, and the layout cases compare that string.
 */
#include "platform/rich_controls/html_text.h"

#include <doctest/doctest.h>

#include <string>

namespace {

// Each character 6 pixels wide (bold 7), lines 13 high with ascent 10; size 20 doubles both.
HtmlExtent Measure(std::wstring_view text, const HtmlStyle& style) {
    const int scale = style.size == 20 ? 2 : 1;
    return {static_cast<int>(text.size()) * (style.bold ? 7 : 6) * scale, 13 * scale, 10 * scale};
}

// The words in order with "|" between lines.
std::wstring Lines(const HtmlLayout& layout) {
    std::wstring text;
    int lastY = -1;
    // A new line shows as a change of y plus baseline, since words on one line can differ in y.
    for (const HtmlFragment& f : layout.fragments) {
        if (lastY >= 0 && f.y + f.baseline != lastY)
            text += L'|';
        lastY = f.y + f.baseline;
        text +=
            f.item->kind == HtmlItem::Kind::Image ? L"[img" + std::to_wstring(f.item->value) + L"]" : f.text;
    }
    return text;
}

}  // namespace

TEST_CASE("parsing tags, attributes and entities") {
    const HtmlDocument doc = ParseHtml(
        L"a <b>fett</B> <u>unter</u> <FONT color=\"#FF0000\" size=\"20\" face='Arial'>rot</font> "
        L"<a href=\"details:DC\">Details</a> &amp; &lt;x&gt; <shad>s</shad><IMG src=\"idx:3\"><ind x=\"50\">"
        L"<unknown>kept</unknown>");
    std::vector<std::wstring> words;
    for (const HtmlItem& item : doc.items) {
        if (item.kind == HtmlItem::Kind::Text && item.text != L" ")
            words.push_back(item.text);
    }
    // Blanks are left out; entities come out decoded, and the unknown tag's text is kept.
    CHECK(words == std::vector<std::wstring>{L"a", L"fett", L"unter", L"rot", L"Details", L"&", L"<x>", L"s",
                                             L"kept"});
    auto find = [&](std::wstring_view text) -> const HtmlItem& {
        for (const HtmlItem& item : doc.items)
            if (item.text == text)
                return item;
        FAIL("missing");
        return doc.items.front();
    };
    CHECK(find(L"fett").style.bold);
    CHECK_FALSE(find(L"a").style.bold);
    CHECK(find(L"unter").style.underline);
    CHECK(find(L"rot").style.color == 0x0000FFu);  // #RRGGBB to 0x00BBGGRR
    CHECK(find(L"rot").style.size == 20);
    CHECK(find(L"rot").style.face == L"Arial");
    CHECK_FALSE(find(L"Details").style.color.has_value());  // </font> restored
    CHECK(find(L"Details").style.anchor == 0);
    CHECK(doc.anchors == std::vector<std::wstring>{L"details:DC"});
    // Text after the closing A is outside the link.
    CHECK(find(L"&").style.anchor == -1);
    CHECK(find(L"s").style.shadow);
    bool image = false, indent = false;
    for (const HtmlItem& item : doc.items) {
        image = image || (item.kind == HtmlItem::Kind::Image && item.value == 3);
        indent = indent || (item.kind == HtmlItem::Kind::Indent && item.value == 50);
    }
    CHECK(image);
    CHECK(indent);
}

TEST_CASE("hostile markup parses without harm") {
    // None of these may yield an image: idx:-4 is negative, and file.png lacks the idx: prefix.
    const wchar_t* inputs[] = {L"<",
                               L"<<>>",
                               L"text <b",
                               L"</font></font></a>",
                               L"<FONT color=>x",
                               L"<img src=\"idx:-4\"><img src=\"file.png\"><ind x=\"abc\">",
                               L"&&amp;&",
                               L"<font size=\"99999999999\">x</font>"};
    for (const wchar_t* input : inputs) {
        CAPTURE(std::wstring(input).size());
        const HtmlDocument doc = ParseHtml(input);
        const HtmlLayout layout = LayoutHtml(doc, 100, true, Measure, {16, 16, 16});
        CHECK(layout.height >= 0);
        for (const HtmlItem& item : doc.items)
            CHECK(item.kind != HtmlItem::Kind::Image);
    }
}

TEST_CASE("layout: word wrap, breaks, lists, indents and images") {
    struct Case {
        const wchar_t* html;
        int width;
        bool wrap;
        const wchar_t* lines;
    };
    // With the blank, drei would reach 84 px, past 60, so it wraps and the trailing blank is
    // dropped. A forced empty line has no fragments, so it shows no bar of its own. Each bullet
    // shares a line with its word. The image, 16 high, stands on the text's baseline, so its line
    // stays one.
    const Case cases[] = {
        {L"eins zwei drei", 0, true, L"eins zwei drei"},
        {L"eins zwei drei", 60, true, L"eins zwei|drei"},  // "eins zwei" = 54 px
        {L"eins zwei drei", 60, false, L"eins zwei drei"},
        {L"eins<br>zwei", 0, true, L"eins|zwei"},
        {L"eins<br><br>zwei", 0, true, L"eins|zwei"},  // with an empty line between (see the height)
        {L"<ul><li>a<li>b</ul>c", 0, true, L"\u2022a|\u2022b|c"},
        {L"<p>a</p><p>b", 0, true, L"a|b"},
        {L"Übergröße <IMG src=\"idx:1\"> gefunden", 0, true, L"Übergröße [img1] gefunden"},
        {L"ausgesprochenlangeswort", 30, true,
         L"ausgesprochenlangeswort"},  // a word longer than the line stays whole
    };
    for (const Case& c : cases) {
        CAPTURE(std::wstring(c.html).size());
        const HtmlDocument doc = ParseHtml(c.html);
        const HtmlLayout layout = LayoutHtml(doc, c.width, c.wrap, Measure, {16, 16, 16});
        CHECK(Lines(layout) == c.lines);
    }

    const HtmlDocument blankLine = ParseHtml(L"eins<br><br>zwei");
    // Three lines of 13: eins, the forced empty line at the plain height, and zwei.
    CHECK(LayoutHtml(blankLine, 0, true, Measure, {}).height == 3 * 13);

    // Positions: an indent moves on; a big font raises the line's baseline for all its words.
    const HtmlDocument indentDoc = ParseHtml(L"a<ind x=\"50\">b");
    const HtmlLayout indented = LayoutHtml(indentDoc, 0, true, Measure, {});
    REQUIRE(indented.fragments.size() == 2);
    CHECK(indented.fragments[1].x == 50);
    // The fragments are k, the blank, G and z. G at size 20 has ascent 20 and height 26, so the
    // first line has ascent 20 and descent 6.
    const HtmlDocument mixedDoc = ParseHtml(L"k <font size=\"20\">G</font><br>z");
    const HtmlLayout mixed = LayoutHtml(mixedDoc, 0, true, Measure, {});
    CHECK(mixed.fragments[0].y + mixed.fragments[0].baseline ==
          mixed.fragments[2].y + mixed.fragments[2].baseline);
    CHECK(mixed.fragments[0].y == 10);  // baseline 20, own ascent 10
    // 26 for the first line, then 13 for the z line starting at 26.
    CHECK(mixed.height == 26 + 13);
    CHECK(mixed.fragments.back().y == 26);
}
