// interface_kit/form_translation.cpp — the form kit's components as the translation engine sees them.
#include "interface_kit/form_translation.h"

#include "core/debug_log.h"
#include "core/environment.h"
#include "interface_kit/translation.h"
#include "platform/forms/control.h"
#include "platform/forms/list_view.h"
#include "platform/forms/popup_menu.h"
#include "platform/rich_controls/glow_button.h"
#include "platform/rich_controls/html_label.h"
#include "platform/rich_controls/office_tab_set.h"
#include "platform/tree_list/tree_list_view.h"

namespace {

// The text of a hint is kept under the component's name followed by this suffix.
constexpr wchar_t kHintSuffix[] = L".Hint";

// Splits on CRLF only, so a lone LF stays inside its line. The result always has at least one
// element: empty text gives one empty string, and a trailing CRLF gives a trailing empty line,
// e.g. "a\r\nb\r\n" gives {"a", "b", ""}.
std::vector<std::wstring> SplitLines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find(L"\r\n", start);
        if (end == std::wstring::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        // Skips both characters of the CRLF that was just found.
        start = end + 2;
    }
}

// The inverse of SplitLines. With trailing false, {"a", "b"} becomes "a\r\nb"; with trailing true
// it becomes "a\r\nb\r\n". An empty vector gives an empty string either way.
std::wstring JoinLines(const std::vector<std::wstring>& lines, bool trailing) {
    std::wstring text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += lines[i];
        if (trailing || i + 1 < lines.size())
            text += L"\r\n";
    }
    return text;
}

// A designed menu item: translated by its name like a component of the form.
class MenuItemTranslatable : public Translatable {
public:
    // Holds a reference into the menu's item list, so the item must outlive this wrapper and every
    // pointer handed out from it.
    explicit MenuItemTranslatable(MenuItem& item) : item_(item) {}
    std::wstring ComponentName() const override { return item_.name; }
    int ComponentTag() const override { return item_.tag; }
    ComponentKind Kind() const override { return ComponentKind::Other; }
    std::wstring ClassName() const override { return L"TMenuItem"; }
    // Children are wrapped on the first call and cached in the mutable owned_. The returned
    // pointers stay valid as long as this wrapper does. Unnamed child items get no wrapper, so
    // their captions are never offered for translation.
    std::vector<Translatable*> OwnedComponents() const override {
        if (owned_.empty())
            for (MenuItem& child : item_.items)
                if (!child.name.empty())
                    owned_.push_back(std::make_unique<MenuItemTranslatable>(child));
        std::vector<Translatable*> list;
        for (const auto& child : owned_)
            list.push_back(child.get());
        return list;
    }
    // Only the caption is offered. Other properties give nullopt here and false from SetText,
    // which tells the engine that the item does not carry them.
    std::optional<std::wstring> GetText(TextProperty property) const override {
        if (property != TextProperty::Caption)
            return std::nullopt;
        return item_.caption;
    }
    bool SetText(TextProperty property, std::wstring_view text) override {
        if (property != TextProperty::Caption)
            return false;
        item_.caption = text;
        return true;
    }

private:
    MenuItem& item_;
    mutable std::vector<std::unique_ptr<MenuItemTranslatable>> owned_;
};

// A control's hint: a pseudo-component named "<control>.Hint", translated when the control is.
class HintTranslatable : public Translatable {
public:
    explicit HintTranslatable(Control& control) : control_(control) {}
    // The name is the control's own name plus the suffix, e.g. "Button1" gives "Button1.Hint". The
    // tag is the control's.
    std::wstring ComponentName() const override { return control_.Name() + kHintSuffix; }
    int ComponentTag() const override { return control_.Tag; }
    ComponentKind Kind() const override { return ComponentKind::Other; }
    std::wstring ClassName() const override { return L"THint"; }
    std::vector<Translatable*> OwnedComponents() const override { return {}; }
    std::optional<std::wstring> GetText(TextProperty property) const override {
        if (property != TextProperty::Caption)
            return std::nullopt;
        // The hint text travels under the Caption property, because this pseudo-component has no
        // other text.
        return control_.Hint;
    }
    bool SetText(TextProperty property, std::wstring_view text) override {
        if (property != TextProperty::Caption)
            return false;
        control_.Hint = text;
        return true;
    }

private:
    Control& control_;
};

}  // namespace

std::wstring ComponentTranslatable::ComponentName() const {
    return component_.Name();
}

int ComponentTranslatable::ComponentTag() const {
    return component_.Tag;
}

std::wstring ComponentTranslatable::ClassName() const {
    // The class name is whatever Kind() reports, e.g. "TListView", with no mapping.
    return std::wstring(component_.Kind());
}

// Maps the reported class name to the kinds that the engine treats specially. The match is exact
// and case-sensitive, and any name not in the table, including a derived class reporting its own
// name, is Other.
ComponentKind ComponentTranslatable::Kind() const {
    const std::wstring_view kind = component_.Kind();
    struct Entry {
        std::wstring_view kind;
        ComponentKind is;
    };
    static constexpr Entry kKinds[] = {
        {L"THTMLabel", ComponentKind::HtmlLabel},
        {L"TAdvSmoothLabel", ComponentKind::SmoothLabel},
        {L"TAdvOfficeTabSet", ComponentKind::OfficeTabSet},
        {L"TVirtualDrawTree", ComponentKind::DrawTree},
        {L"TListView", ComponentKind::ListView},
        {L"TAdvGlowButton", ComponentKind::GlowButton},
        {L"TButton", ComponentKind::Button},
        {L"TCheckBox", ComponentKind::CheckBox},
        {L"TRadioButton", ComponentKind::RadioButton},
        {L"TVeskUnicodeSTButton", ComponentKind::TextButton},
    };
    for (const Entry& entry : kKinds)
        if (entry.kind == kind)
            return entry.is;
    return ComponentKind::Other;
}

std::vector<Translatable*> ComponentTranslatable::OwnedComponents() const {
    // The wrappers are built once and cached, like the menu item's. Each owned component gets a
    // wrapper. A control with a non-empty hint is followed directly by its hint wrapper, and a
    // popup menu then appends its named top-level items.
    if (owned_.empty()) {
        for (Component* child : component_.Components()) {
            owned_.push_back(std::make_unique<ComponentTranslatable>(*child));
            // A control's hint follows the control itself.
            if (auto* control = dynamic_cast<Control*>(child); control && !control->Hint.empty())
                owned_.push_back(std::make_unique<HintTranslatable>(*control));
        }
        if (auto* menu = dynamic_cast<PopupMenu*>(&component_))
            for (MenuItem& item : menu->Items)
                if (!item.name.empty())
                    owned_.push_back(std::make_unique<MenuItemTranslatable>(item));
    }
    std::vector<Translatable*> list;
    for (const auto& child : owned_)
        list.push_back(child.get());
    return list;
}

std::optional<std::wstring> ComponentTranslatable::GetText(TextProperty property) const {
    // HTML labels are checked first and answer only HtmlText, so their caption is never offered.
    // Every other component must be a Control and answers only Caption. Anything else gives
    // nullopt.
    if (auto* html = dynamic_cast<HtmlLabel*>(&component_)) {
        if (property == TextProperty::HtmlText)
            return html->HTMLText();
        return std::nullopt;
    }
    auto* control = dynamic_cast<Control*>(&component_);
    if (!control || property != TextProperty::Caption)
        return std::nullopt;
    return control->Caption();
}

// Mirrors GetText case for case. It returns false when the component does not carry the property,
// and then nothing is changed.
bool ComponentTranslatable::SetText(TextProperty property, std::wstring_view text) {
    if (auto* html = dynamic_cast<HtmlLabel*>(&component_)) {
        if (property != TextProperty::HtmlText)
            return false;
        html->SetHTMLText(text);
        return true;
    }
    auto* control = dynamic_cast<Control*>(&component_);
    if (!control || property != TextProperty::Caption)
        return false;
    control->SetCaption(text);
    return true;
}

std::vector<std::wstring> ComponentTranslatable::Items() const {
    // One trailing CRLF is dropped before splitting, so "a\r\nb\r\n" gives {"a", "b"} and not a
    // trailing empty line. SetItems joins without a trailing CRLF.
    if (auto* html = dynamic_cast<HtmlLabel*>(&component_)) {
        std::wstring text = html->HTMLText();
        if (text.ends_with(L"\r\n"))
            text.resize(text.size() - 2);
        return SplitLines(text);
    }
    // Tab captions, tree columns and list columns are appended in that order. A component that is
    // none of these gives an empty list.
    std::vector<std::wstring> items;
    if (auto* tabs = dynamic_cast<OfficeTabSet*>(&component_))
        for (const OfficeTab& tab : tabs->AdvOfficeTabs)
            items.push_back(tab.Caption);
    if (auto* tree = dynamic_cast<TreeListView*>(&component_))
        for (int i = 0; i < tree->ColumnCount(); ++i)
            items.push_back(tree->Column(i).Text);
    if (auto* list = dynamic_cast<ListView*>(&component_))
        for (int i = 0; i < list->ColumnCount(); ++i)
            items.push_back(list->ColumnCaption(i));
    return items;
}

// Items are applied by position. Surplus items are ignored, and entries beyond the list keep their
// text, e.g. three tabs and two items leave the third tab's caption unchanged.
void ComponentTranslatable::SetItems(const std::vector<std::wstring>& items) {
    if (auto* html = dynamic_cast<HtmlLabel*>(&component_)) {
        html->SetHTMLText(JoinLines(items, false));
        return;
    }
    if (auto* tabs = dynamic_cast<OfficeTabSet*>(&component_)) {
        for (std::size_t i = 0; i < items.size() && i < tabs->AdvOfficeTabs.size(); ++i)
            tabs->AdvOfficeTabs[i].Caption = items[i];
        // Called after the loop, even when nothing changed, so that the tab set refreshes once for
        // all the new captions.
        tabs->TabsChanged();
    }
    if (auto* tree = dynamic_cast<TreeListView*>(&component_)) {
        for (std::size_t i = 0; i < items.size() && static_cast<int>(i) < tree->ColumnCount(); ++i)
            tree->Column(static_cast<int>(i)).Text = items[i];
        // Called once after all column texts are set, as the tab set's refresh is.
        tree->ColumnsChanged();
    }
    if (auto* list = dynamic_cast<ListView*>(&component_))
        for (std::size_t i = 0; i < items.size() && static_cast<int>(i) < list->ColumnCount(); ++i)
            list->SetColumnCaption(static_cast<int>(i), items[i]);
}

void ComponentTranslatable::SetHeaderFontName(std::wstring_view face) {
    // Only tree list views take a header face; every other component ignores the call. Invalidate
    // makes the header repaint with the new face.
    if (auto* tree = dynamic_cast<TreeListView*>(&component_)) {
        tree->HeaderFontName = face;
        tree->Invalidate();
    }
}

void ComponentTranslatable::Repaint() {
    // Components that are not controls have nothing to repaint, so the call does nothing for them.
    if (auto* control = dynamic_cast<Control*>(&component_))
        control->Invalidate();
}

// A non-control gets default-constructed facts. For a control only the width is filled in, and for
// a Label also autoSizeOff, which is true when AutoSize is off.
SizingFacts ComponentTranslatable::Sizing() const {
    SizingFacts facts;
    auto* control = dynamic_cast<Control*>(&component_);
    if (!control)
        return facts;
    facts.width = control->Width();
    if (auto* label = dynamic_cast<Label*>(control))
        facts.autoSizeOff = !label->AutoSize;
    return facts;
}

std::wstring TranslationFolder() {
    return gProgramFolder + L"\\translation";
}

void TranslateComponent(Component& form) noexcept {
    try {
        // The wrapper lives only for this call, so every cached child wrapper is dropped when it
        // returns.
        ComponentTranslatable self(form);
        TranslateForm(TranslationFolder(), gLanguageName, self);
    } catch (...) {
        DebugLog(L"TranslateComponent: " + form.Name() + L" could not be translated");
    }
}
