// The translation and harvest walks of TLang over a component tree.
#include "interface_kit/lang.h"

#include "interface_kit/lang_rules.h"

namespace {

// Applies `text` to the component by the first rule that fits; false when none does.
bool ApplyText(Translatable& obj, const std::wstring& text) {
    // Kinds with their own rule are handled first; a kind that breaks out of the switch falls
    // through to the property checks below.
    switch (obj.Kind()) {
        case ComponentKind::HtmlLabel:
            // An HTML label takes one item per CR LF-separated line, however many lines the text
            // has.
            obj.SetItems(SplitAtCrLf(text));
            return true;
        case ComponentKind::SmoothLabel:
            return obj.SetText(TextProperty::Caption, text);
        case ComponentKind::OfficeTabSet:
        case ComponentKind::ListView: {
            const size_t count = obj.Items().size();
            // A list with no items has nothing to spread over, so the component falls through to
            // the HtmlText and Caption checks.
            if (count > 0) {
                obj.SetItems(SpreadLines(text, count));
                return true;
            }
            break;
        }
        case ComponentKind::DrawTree: {
            // The header font is set also when the tree has no column to take the text.
            obj.SetHeaderFontName(L"Tahoma");
            const size_t count = obj.Items().size();
            if (count == 0)
                return false;
            obj.SetItems(SpreadLines(text, count));
            return true;
        }
        default:
            break;
    }
    // A property counts as present when GetText returns a value, even an empty one; HtmlText is
    // preferred over Caption.
    if (obj.GetText(TextProperty::HtmlText))
        return obj.SetText(TextProperty::HtmlText, text);
    if (obj.GetText(TextProperty::Caption))
        return obj.SetText(TextProperty::Caption, text);
    return false;
}

struct Harvested {
    std::wstring text;
    bool html = false;
};

Harvested HarvestText(const Translatable& obj) {
    switch (obj.Kind()) {
        case ComponentKind::HtmlLabel: {
            // Each line is followed by CR LF, the last one included, and the result is marked html
            // for the index.
            Harvested result{{}, true};
            for (const std::wstring& line : obj.Items())
                result.text += line + L"\r\n";
            return result;
        }
        case ComponentKind::SmoothLabel:
            return {obj.GetText(TextProperty::Caption).value_or(L""), false};
        default:
            break;
    }
    // Empty properties are skipped, so a component with an empty HtmlText but a non-empty Caption
    // harvests its caption.
    if (auto html = obj.GetText(TextProperty::HtmlText); html && !html->empty())
        return {*html, true};
    if (auto caption = obj.GetText(TextProperty::Caption); caption && !caption->empty())
        return {*caption, false};
    switch (obj.Kind()) {
        case ComponentKind::DrawTree:
        case ComponentKind::ListView:
        case ComponentKind::OfficeTabSet:
            // List-like components are read only when neither property yields text; their items
            // are joined without a trailing break, the form SpreadLines splits again.
            return {JoinWithCrLf(obj.Items()), false};
        default:
            return {};
    }
}

}  // namespace

void TLang::Set_Components(std::wstring_view sectionId, Translatable& obj) {
    // Tag 0 skips only the component itself; the components it owns are still walked.
    if (obj.ComponentTag() != 0) {
        const std::wstring text = Get_StringW(sectionId, obj.ComponentName());
        // An empty text applies nothing: the component keeps its design text.
        if (!text.empty()) {
            if (ApplyText(obj, text)) {
                if (obj.Kind() == ComponentKind::TextButton)
                    obj.Repaint();
            } else {
                // A text was found, but no rule could apply it to this component.
                ++MissingObjects;
            }
        }
    }
    // Null entries among the owned components are skipped.
    for (Translatable* owned : obj.OwnedComponents()) {
        if (owned)
            Set_Components(sectionId, *owned);
    }
}

void TLang::Get_Components(std::wstring_view sectionId, const Translatable& obj, std::wstring_view version) {
    if (obj.ComponentTag() != 0) {
        const Harvested harvested = HarvestText(obj);
        std::int32_t width = HarvestMaxWidth(obj.Kind(), obj.Sizing());
        const std::wstring name = obj.ComponentName();
        // A key that is missing also raises MissingItemsInTranslation here, so harvesting new
        // components increases that count.
        const std::wstring existing = Get_StringW(sectionId, name);
        // An unchanged text leaves both lists untouched, so its index line keeps its old version.
        if (existing != harvested.text) {
            Add_StringW(sectionId, name, harvested.text);
            // A width once recorded stays.
            bool storedHtml = false;
            std::int32_t storedWidth = 0;
            std::wstring storedVersion;
            Read_FromIndex(sectionId, name, storedHtml, storedWidth, storedVersion);
            if (storedWidth > 0)
                width = storedWidth;
            // The kind comes from the harvested text rather than from the stored entry, and the
            // current version is written for every changed text.
            Save_ToIndex(sectionId, name, harvested.html, width, version);
        }
    }
    for (const Translatable* owned : obj.OwnedComponents()) {
        if (owned)
            Get_Components(sectionId, *owned, version);
    }
}
