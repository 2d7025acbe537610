// Translation of every control kind, end to end: the texts of a sample of forms are exported as the
// -SAVE switch does, every text is changed in a new language file, fresh forms are translated from it,
// and a second export must read back exactly the changed texts. Hostile language files (very long texts,
// broken mark-up) translate without harm.
#include <doctest/doctest.h>

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "interface_kit/form_translation.h"
#include "interface_kit/lang.h"
#include "interface_kit/messages.h"
#include "interface_kit/skin_selector.h"
#include "interface_kit/translation.h"
#include "platform/forms/button.h"
#include "platform/forms/list_view.h"
#include "platform/forms/popup_menu.h"
#include "platform/rich_controls/glow_button.h"
#include "platform/rich_controls/html_label.h"
#include "platform/rich_controls/office_tab_set.h"
#include "platform/rich_controls/smooth_label.h"
#include "platform/tree_list/tree_list_view.h"
#include "shell/module_page.h"
#include "shell/page_factory.h"
#include "shell/password_dialog.h"
#include "tests/support/fixtures.h"

namespace {

// A page with one tagged control of every kind the translation walk singles out.
class EveryKindPage : public ModulePage {
public:
    // Members are constructed before this body runs, so Components() already lists them and each
    // one gets Tag 1. Menu items are not components, so their tags are set by hand below.
    EveryKindPage() : ModulePage(nullptr, L"Form_EveryKind") {
        for (Component* c : Components())
            c->Tag = 1;
        Button_Ok.SetCaption(L"Übernehmen");
        Button_Ok.Hint = L"Übernimmt die Auswahl";
        CheckBox_Option.SetCaption(L"Auch Unterordner");
        Label_Title.SetCaption(L"Überschrift");
        // Bold text, a link and a CRLF between two lines exercise both mark-up and multi-line
        // texts.
        HTMLabel_Info.SetHTMLText(L"<b>Erste Zeile</b>\r\nZweite <a href=\"x\">Zeile</a>");
        SmoothLabel_Head.SetCaption(L"Glatte Beschriftung");
        AdvOfficeTabSet_Tabs.AdvOfficeTabs = {{L"Eins"}, {L"Zwei"}, {L"Drei"}};
        AdvOfficeTabSet_Tabs.TabsChanged();
        VirtualDrawTree_List.AddColumn(L"Name", 100);
        VirtualDrawTree_List.AddColumn(L"Größe", 80);
        ListView_Items.AddColumn(L"Typ", 60);
        ListView_Items.AddColumn(L"Ort", 60);
        AdvGlowButton_Start.SetCaption(L"Starten");
        MenuItem first;
        first.caption = L"Öffnen";
        first.name = L"MenuItem_Open";
        first.tag = 1;
        MenuItem sub;
        sub.caption = L"Mehr";
        sub.name = L"MenuItem_More";
        sub.tag = 1;
        // A nested item under a sub-menu checks that the walk reaches menu levels below the first;
        // its key is among those the first test expects.
        MenuItem inner;
        inner.caption = L"Innen";
        inner.name = L"MenuItem_Inner";
        inner.tag = 1;
        sub.items.push_back(inner);
        PopupMenu_Context.Items = {first, sub};
    }
    std::wstring_view Kind() const override { return L"TForm_EveryKind"; }

    Button Button_Ok{this, L"Button_Ok"};
    CheckBox CheckBox_Option{this, L"CheckBox_Option"};
    Label Label_Title{this, L"Label_Title"};
    HtmlLabel HTMLabel_Info{this, L"HTMLabel_Info"};
    SmoothLabel SmoothLabel_Head{this, L"SmoothLabel_Head"};
    OfficeTabSet AdvOfficeTabSet_Tabs{this, L"AdvOfficeTabSet_Tabs"};
    TreeListView VirtualDrawTree_List{this, L"VirtualDrawTree_List"};
    ListView ListView_Items{this, L"ListView_Items"};
    GlowButton AdvGlowButton_Start{this, L"AdvGlowButton_Start"};
    PopupMenu PopupMenu_Context{this, L"PopupMenu_Context"};
};

using FormMaker = std::function<std::unique_ptr<Form>()>;

// Four forms, made fresh on each call: the every-kind page, two dialogs, and a registered page
// found by its class name. The skin selector gets an empty argument here rather than -SAVE.
std::vector<std::pair<std::wstring, FormMaker>> SampleForms() {
    return {
        {L"every kind", [] { return MakePage<EveryKindPage>(); }},
        {L"password dialog", [] { return CreateForm<TForm_CX_Password>(); }},
        {L"skin selector", [] { return CreateForm<TForm_SkinSelector>(L""); }},
        {L"stand-in page", [] { return CreatePageForm(*FindPageClass(L"TForm_DC"), nullptr); }},
    };
}

// Every form line of a language file: key -> text.
std::map<std::wstring, std::wstring> FormTexts(const std::wstring& folder, const std::wstring& language) {
    // Loads the file pair and keeps only lines not starting with MESSAGES., so only form texts are
    // compared.
    TLang lang;
    REQUIRE(lang.Load_Translation(folder + L"\\" + language + L".nlang3", folder + L"\\index.txt"));
    std::map<std::wstring, std::wstring> texts;
    for (std::size_t i = 0; i < lang.Translation.Count(); ++i) {
        const LangLine& line = lang.Translation.Line(i);
        if (!line.name.starts_with(L"MESSAGES."))
            texts[line.name] = line.value;
    }
    return texts;
}

// Each form is made, harvested into the de-de pair of the folder with a fixed version string, and
// destroyed at the end of its pass.
void Export(const std::wstring& folder, const std::vector<std::pair<std::wstring, FormMaker>>& forms) {
    for (const auto& [name, make] : forms) {
        std::unique_ptr<Form> form = make();
        ComponentTranslatable harvest(*form);
        CHECK(SaveFormTranslation(folder, L"de-de", harvest, L"12.00.40"));
    }
}

// Writes a language file whose every text is `change` of the exported one, line by line.
void WriteChanged(const std::wstring& folder,
                  const std::wstring& language,
                  const std::map<std::wstring, std::wstring>& texts,
                  const std::function<std::wstring(const std::wstring&)>& change) {
    // Each key is split at its first dot: Form_EveryKind.Button_Ok.Hint becomes Form_EveryKind and
    // Button_Ok.Hint. Texts are decoded to real line breaks before change sees them.
    TLang changed;
    for (const auto& [key, text] : texts) {
        const std::size_t dot = key.find(L'.');
        changed.Add_StringW(key.substr(0, dot), key.substr(dot + 1), change(DecodeLineBreaks(text)));
    }
    REQUIRE(changed.Save_Translation(folder + L"\\" + language + L".nlang3", folder + L"\\index.txt"));
}

// "EN:" before every line (an HTML label's texts end with a line break, which starts no line).
std::wstring MarkEveryLine(const std::wstring& text) {
    // For example, "a\nb\n" becomes "EN:a\nEN:b\n". A final line break adds no prefix.
    std::wstring marked = L"EN:";
    for (std::size_t i = 0; i < text.size(); ++i) {
        marked += text[i];
        if (text[i] == L'\n' && i + 1 < text.size())
            marked += L"EN:";
    }
    return marked;
}

}  // namespace

TEST_CASE("every text of every control kind takes its translation: export, change, translate, export again") {
    // gLang is reset around each step, so no loaded language carries over between exports and
    // translations.
    gLang.reset();
    TempFolder design, translated;
    const auto forms = SampleForms();
    Export(design.Path(), forms);
    const auto original = FormTexts(design.Path(), L"de-de");
    // Every kind left its text: captions, hint, HTML lines, smooth label, tabs, columns, glow button, menu.
    for (const wchar_t* key : {L"Form_EveryKind.Button_Ok", L"Form_EveryKind.Button_Ok.Hint",
                               L"Form_EveryKind.HTMLabel_Info", L"Form_EveryKind.SmoothLabel_Head",
                               L"Form_EveryKind.AdvOfficeTabSet_Tabs", L"Form_EveryKind.VirtualDrawTree_List",
                               L"Form_EveryKind.ListView_Items", L"Form_EveryKind.AdvGlowButton_Start",
                               L"Form_EveryKind.MenuItem_Open", L"Form_EveryKind.MenuItem_Inner"}) {
        CAPTURE(std::string(key, key + wcslen(key)));
        CHECK(original.count(key) == 1);
    }
    // More than 15 texts keeps the comparison below from running over a nearly empty set.
    REQUIRE(original.size() > 15);

    // The changed file is written beside the design export under the language xx-xx.
    WriteChanged(design.Path(), L"xx-xx", original, MarkEveryLine);
    for (const auto& [name, make] : forms) {
        CAPTURE(std::string(name.begin(), name.end()));
        gLang.reset();
        std::unique_ptr<Form> form = make();
        // The form is translated from xx-xx. The language is then dropped, and the same, now
        // translated, form is exported into a second folder.
        ComponentTranslatable self(*form);
        TranslateForm(design.Path(), L"xx-xx", self);
        gLang.reset();
        ComponentTranslatable harvest(*form);
        REQUIRE(SaveFormTranslation(translated.Path(), L"de-de", harvest, L"12.00.40"));
    }
    const auto after = FormTexts(translated.Path(), L"de-de");
    // Equal key counts, plus every text equal to its marked original, mean no text was lost, added
    // or left untranslated.
    CHECK(after.size() == original.size());
    for (const auto& [key, text] : original) {
        CAPTURE(std::string(key.begin(), key.end()));
        auto found = after.find(key);
        REQUIRE(found != after.end());
        CHECK(DecodeLineBreaks(found->second) == MarkEveryLine(DecodeLineBreaks(text)));
    }
    gLang.reset();
}

TEST_CASE("hostile language files: 10,000-character texts and broken mark-up in every text") {
    gLang.reset();
    TempFolder folder;
    const auto forms = SampleForms();
    Export(folder.Path(), forms);
    const auto original = FormTexts(folder.Path(), L"de-de");
    // Three kinds of text: 10,000 letters, broken nested mark-up ending in 9,000 '<' characters,
    // and line-break escapes around 5,000 non-ASCII letters with trailing CRLFs.
    const std::wstring kinds[] = {
        std::wstring(10000, L'W'),
        L"<b><font color=\"#zz\" size=999999><a href=<<<ul><li><ind x=-99999><img src=\"\\\\..\\\\x\">" +
            std::wstring(9000, L'<'),
        L"%CRLF%CRLF%crlf" + std::wstring(5000, L'\u00dc') + L"\r\n\r\n",
    };
    for (const std::wstring& hostile : kinds) {
        // Every text in the file becomes the same hostile text, and the file is rewritten for each
        // kind.
        WriteChanged(folder.Path(), L"yy-yy", original, [&](const std::wstring&) { return hostile; });
        for (const auto& [name, make] : forms) {
            CAPTURE(std::string(name.begin(), name.end()));
            gLang.reset();
            std::unique_ptr<Form> form = make();
            ComponentTranslatable self(*form);
            TranslateForm(folder.Path(), L"yy-yy", self);
            // Shown and painted with the hostile texts: nothing crashes.
            form->Show();
            form->Repaint();
            form->Hide();
        }
    }
    gLang.reset();
}
