/*
 * Tests the two walks of TLang over a tree of TestComponent objects: Set_Components hands texts
 * from the Translation list to tagged components, and Get_Components writes their current texts
 * back into Translation and Index. Each case fills the engine's lists from literal
 * "Section.Key=Value" lines through EngineWith, runs a walk, then checks the component fields and
 * the lists. The rules the walks rely on, SpreadLines and HarvestMaxWidth, are checked case by
 * case. Read_FromIndex is checked for an absent key, a differently cased key and a damaged entry.
 */
#include "interface_kit/lang.h"

#include <doctest/doctest.h>

#include "interface_kit/lang_rules.h"
#include "interface_kit/test_component.h"

namespace {

// Builds an engine whose Translation and Index lists are filled from the given text; Index stays
// empty unless a text is passed.
TLang EngineWith(std::wstring_view translation, std::wstring_view index = {}) {
    TLang lang;
    lang.Translation.Assign(translation);
    lang.Index.Assign(index);
    return lang;
}

}  // namespace

TEST_CASE("translation walk: tagged components take their texts, untagged ones keep theirs") {
    TLang lang = EngineWith(
        L"Form_X.Form_X=Window\r\n"
        L"Form_X.Label1=Hello\r\n"
        L"Form_X.Label2=Untouched?\r\n"
        L"Form_X.Html1=<b>A</b>%CRLFsecond\r\n"
        L"Form_X.Smooth=Smooth%crlfText\r\n"
        L"Form_X.Tabs=One%CRLFTwo\r\n"
        L"Form_X.Tree=Name%CRLFSize%CRLFDate%CRLFignored\r\n"
        L"Form_X.BareTree=Column\r\n"
        L"Form_X.Popup=Menu\r\n"
        L"Form_X.EmptyText=\r\n"
        L"Form_X.Painted=Go\r\n"
        L"Form_X.Nested=Deep\r\n");
    // Only components with Tag 1 take part in the walk; this form has Tag 0, so its own caption is
    // expected to stay.
    TestComponent form(L"Form_X", 0);
    form.caption = L"Fenster";
    auto& label1 = form.Add(L"Label1", 1);
    label1.caption = L"Hallo";
    auto& label2 = form.Add(L"Label2", 0);
    label2.caption = L"Bleibt";
    auto& html = form.Add(L"Html1", 1, ComponentKind::HtmlLabel);
    html.items = {L"alt"};
    // The marker in this translated text is written in lower case, yet the check expects a real
    // line break, so the marker is matched regardless of case.
    auto& smooth = form.Add(L"Smooth", 1, ComponentKind::SmoothLabel);
    smooth.caption = L"Glatt";
    // Three items meet two translated lines: the last line fills the third item, by the same rule
    // as SpreadLines.
    auto& tabs = form.Add(L"Tabs", 1, ComponentKind::OfficeTabSet);
    tabs.items = {L"a", L"b", L"c"};
    // Four translated lines meet three items, so the fourth is dropped. The header font is set on
    // BareTree too, although it has no items.
    auto& tree = form.Add(L"Tree", 1, ComponentKind::DrawTree);
    tree.items = {L"x", L"y", L"z"};
    auto& bareTree = form.Add(L"BareTree", 1, ComponentKind::DrawTree);
    form.Add(L"Popup", 1);
    // An empty translated value leaves the design-time caption in place.
    auto& empty = form.Add(L"EmptyText", 1);
    empty.caption = L"Design";
    // A TextButton is expected to be repainted exactly once after it takes its text.
    auto& painted = form.Add(L"Painted", 1, ComponentKind::TextButton);
    painted.caption = L"Los";
    // Panel is untagged, but its child is still visited. Because the child's htmlText is set,
    // htmlText takes the translation and the caption is left alone.
    auto& panel = form.Add(L"Panel", 0);
    auto& nested = panel.Add(L"Nested", 1);
    nested.htmlText = L"Tief";
    nested.caption = L"caption loses to HTMLText";

    lang.Set_Components(L"Form_X", form);

    CHECK(*form.caption == L"Fenster");  // the form's Tag is 0
    CHECK(*label1.caption == L"Hello");
    CHECK(*label2.caption == L"Bleibt");
    CHECK(html.items == std::vector<std::wstring>{L"<b>A</b>", L"second"});
    CHECK(*smooth.caption == L"Smooth\r\nText");
    CHECK(tabs.items == std::vector<std::wstring>{L"One", L"Two", L"Two"});
    CHECK(tree.items == std::vector<std::wstring>{L"Name", L"Size", L"Date"});
    CHECK(tree.headerFont == L"Tahoma");
    CHECK(bareTree.headerFont == L"Tahoma");
    CHECK(*empty.caption == L"Design");
    CHECK(*painted.caption == L"Go");
    CHECK(painted.repaints == 1);
    CHECK(*nested.htmlText == L"Deep");
    CHECK(*nested.caption == L"caption loses to HTMLText");
    // The bare tree and the popup had texts but nothing to take them.
    CHECK(lang.MissingObjects == 2);
    // Label2 untagged is not looked up; the empty text and the missing Tabs-less keys count.
    CHECK(lang.MissingItemsInTranslation == 1);
}

TEST_CASE("translation walk: a tagged form takes its caption; absent keys change nothing") {
    TLang lang = EngineWith(L"Form_Y.Form_Y=Options\r\n");
    TestComponent form(L"Form_Y", 1);
    form.caption = L"Optionen";
    // This label is tagged but has no key in the list, so it keeps its text and counts once as
    // missing.
    auto& label = form.Add(L"Missing", 1);
    label.caption = L"Bleibt";
    lang.Set_Components(L"Form_Y", form);
    CHECK(*form.caption == L"Options");
    CHECK(*label.caption == L"Bleibt");
    CHECK(lang.MissingItemsInTranslation == 1);
}

// SpreadLines splits only at "\r\n", so "a\nb" stays one line. When there are fewer lines than
// slots the last line repeats, extra lines are dropped, and zero slots give an empty list.
TEST_CASE("list rule") {
    CHECK(SpreadLines(L"One\r\nTwo", 3) == std::vector<std::wstring>{L"One", L"Two", L"Two"});
    CHECK(SpreadLines(L"One\r\nTwo\r\nThree", 2) == std::vector<std::wstring>{L"One", L"Two"});
    CHECK(SpreadLines(L"Only", 2) == std::vector<std::wstring>{L"Only", L"Only"});
    CHECK(SpreadLines(L"a\nb", 2) == std::vector<std::wstring>{L"a\nb", L"a\nb"});
    CHECK(SpreadLines(L"x", 0).empty());
}

// For Other, the width counts only when either flag is set, and a given override replaces it (100
// becomes 80); CheckBox ignores the override. GlowButton keeps 48 but loses 26 above it, so 49
// gives 23 and 120 gives 94. HtmlLabel records 0 here.
TEST_CASE("harvest width rules") {
    struct Case {
        ComponentKind kind;
        SizingFacts sizing;
        int expected;
    };
    const Case cases[] = {
        {ComponentKind::Other, {100, false, false, {}}, 0},
        {ComponentKind::Other, {100, true, false, {}}, 100},
        {ComponentKind::Other, {100, false, true, {}}, 100},
        {ComponentKind::Other, {100, true, false, 80}, 80},
        {ComponentKind::CheckBox, {90, false, false, 80}, 90},
        {ComponentKind::SmoothLabel, {70, false, false, {}}, 70},
        {ComponentKind::RadioButton, {60, false, false, {}}, 60},
        {ComponentKind::Button, {75, false, false, {}}, 75},
        {ComponentKind::GlowButton, {48, false, false, {}}, 48},
        {ComponentKind::GlowButton, {49, false, false, {}}, 23},
        {ComponentKind::GlowButton, {120, false, false, {}}, 94},
        {ComponentKind::HtmlLabel, {200, false, false, {}}, 0},
    };
    for (const Case& c : cases) {
        CAPTURE(c.sizing.width);
        CHECK(HarvestMaxWidth(c.kind, c.sizing) == c.expected);
    }
}

TEST_CASE("harvest walk") {
    SUBCASE("unchanged texts write nothing; a newly tagged component is appended with its index") {
        // Each Index value holds the kind, the width and the version, separated by commas.
        TLang lang = EngineWith(L"Form_Z.Label1=Hallo\r\n", L"Form_Z.Label1=TEXT,0,11.00.1\r\n");
        TestComponent form(L"Form_Z", 0);
        form.Add(L"Label1", 1).caption = L"Hallo";
        auto& added = form.Add(L"Check", 1, ComponentKind::CheckBox);
        added.caption = L"Neu";
        added.sizing.width = 130;
        form.Add(L"Untagged", 0).caption = L"ignored";
        // The last argument is the version stamped on every index entry written during this walk.
        lang.Get_Components(L"Form_Z", form, L"12.00.40");
        // Label1's text is unchanged, so both of its lines stay as they were, old version
        // included. The new CheckBox is appended with its own width of 130, and the untagged
        // component is skipped.
        CHECK(lang.Translation.Text() == L"Form_Z.Label1=Hallo\r\nForm_Z.Check=Neu\r\n");
        CHECK(lang.Index.Text() == L"Form_Z.Label1=TEXT,0,11.00.1\r\nForm_Z.Check=TEXT,130,12.00.40\r\n");
    }
    SUBCASE("a changed text keeps its recorded width and takes the kind and version now") {
        TLang lang = EngineWith(L"Form_Z.Info=alt\r\n", L"Form_Z.Info=HTML,120,11.00.1\r\n");
        TestComponent form(L"Form_Z", 0);
        form.Add(L"Info", 1).caption = L"neu";
        lang.Get_Components(L"Form_Z", form, L"12.00.40");
        CHECK(*lang.Translation.Find(L"Form_Z.Info") == L"neu");
        // The width of 120 survives from the old entry, while the kind becomes TEXT because the
        // new text comes from a caption.
        CHECK(*lang.Index.Find(L"Form_Z.Info") == L"TEXT,120,12.00.40");
    }
    SUBCASE("sources by kind, line breaks stored as markers") {
        TLang lang;
        TestComponent form(L"Form_Z", 1);
        form.caption = L"Titel";
        auto& html = form.Add(L"Html", 1, ComponentKind::HtmlLabel);
        html.items = {L"<b>a</b>", L"b"};
        auto& tree = form.Add(L"Tree", 1, ComponentKind::DrawTree);
        tree.items = {L"Name", L"Größe"};
        auto& tabs = form.Add(L"Tabs", 1, ComponentKind::OfficeTabSet);
        tabs.items = {L"Eins"};
        auto& htmlText = form.Add(L"HtmlText", 1);
        htmlText.htmlText = L"<u>x</u>";
        auto& glow = form.Add(L"Glow", 1, ComponentKind::GlowButton);
        glow.caption = L"Start";
        glow.sizing.width = 49;
        form.Add(L"Nothing", 1);
        auto& message = form.Add(L"MESSAGEHTML_X", 1);
        message.caption = L"plain";
        // HtmlLabel items each get a trailing %CRLF, while tree items get %CRLF only between them.
        // A component with no text gets no line, and the MESSAGEHTML_ prefix marks a plain caption
        // as HTML. The GlowButton width of 49 is stored as 23.
        lang.Get_Components(L"Form_Z", form, L"12.00.40");
        CHECK(lang.Translation.Text() ==
              L"Form_Z.Form_Z=Titel\r\n"
              L"Form_Z.Html=<b>a</b>%CRLFb%CRLF\r\n"
              L"Form_Z.Tree=Name%CRLFGröße\r\n"
              L"Form_Z.Tabs=Eins\r\n"
              L"Form_Z.HtmlText=<u>x</u>\r\n"
              L"Form_Z.Glow=Start\r\n"
              L"Form_Z.MESSAGEHTML_X=plain\r\n");
        CHECK(lang.Index.Text() ==
              L"Form_Z.Form_Z=TEXT,0,12.00.40\r\n"
              L"Form_Z.Html=HTML,0,12.00.40\r\n"
              L"Form_Z.Tree=TEXT,0,12.00.40\r\n"
              L"Form_Z.Tabs=TEXT,0,12.00.40\r\n"
              L"Form_Z.HtmlText=HTML,0,12.00.40\r\n"
              L"Form_Z.Glow=TEXT,23,12.00.40\r\n"
              L"Form_Z.MESSAGEHTML_X=HTML,0,12.00.40\r\n");
    }
}

TEST_CASE("index lookups leave outputs alone for an absent key") {
    // Entry b has a width field that is not a number.
    TLang lang = EngineWith(L"", L"F.a=HTML,7,v1\r\nF.b=TEXT,x\r\n");
    bool html = false;
    std::int32_t width = -5;
    std::wstring version = L"keep";
    lang.Read_FromIndex(L"F", L"missing", html, width, version);
    CHECK((!html && width == -5 && version == L"keep"));
    // The section and the key are found regardless of case.
    lang.Read_FromIndex(L"f", L"A", html, width, version);
    CHECK((html && width == 7 && version == L"v1"));
    lang.Read_FromIndex(L"F", L"b", html, width, version);  // damaged width reads as none
    CHECK((!html && width == 0 && version.empty()));
}
