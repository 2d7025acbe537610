// interface_kit/translatable.h — what the translation engine needs of a component: identity,
// kind, owned components and the text properties it publishes. The form kit's controls and forms
// implement it; the engine knows nothing else about them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The component kinds the translation rules single out. A kind names the component's own class:
// a control derived from one of these answers with its own kind (usually Other), so the rule of
// its base does not apply to it.
enum class ComponentKind {
    Other,
    HtmlLabel,     // text held as a list of HTML lines
    SmoothLabel,   // caption drawn smoothly; width recorded
    OfficeTabSet,  // items are the tab captions
    DrawTree,      // items are the header's column texts
    ListView,      // items are the column captions
    GlowButton,    // width recorded less its glyph
    CheckBox,      // width recorded
    RadioButton,   // width recorded
    Button,        // width recorded
    TextButton,    // painted text button: repainted after a new text
};

// Published text properties.
enum class TextProperty {
    HtmlText,
    Caption,
};

// Published sizing properties the export records as a width limit.
struct SizingFacts {
    int width = 0;
    bool autoSizeOff = false;       // publishes AutoSize and it is off
    bool autoSizeVertical = false;  // publishes AutoSizeType and it is the vertical-only kind
    std::optional<int> captionMaxWidth;
};

class Translatable {
public:
    virtual ~Translatable() = default;

    [[nodiscard]] virtual std::wstring ComponentName() const = 0;
    [[nodiscard]] virtual int ComponentTag() const = 0;  // 1: meant for translation
    [[nodiscard]] virtual ComponentKind Kind() const = 0;
    // For diagnostics only: the component's class as the form kit names it.
    [[nodiscard]] virtual std::wstring ClassName() const { return ComponentName(); }
    // The components this one owns, in creation order.
    [[nodiscard]] virtual std::vector<Translatable*> OwnedComponents() const = 0;

    // nullopt when the component does not publish the property or it cannot be read as text.
    [[nodiscard]] virtual std::optional<std::wstring> GetText(TextProperty property) const = 0;
    // False when the component does not publish the property.
    virtual bool SetText(TextProperty property, std::wstring_view text) = 0;

    // The lines of an HTML label, the tab captions of a tab set, the column texts of a tree or
    // list view; empty for other kinds. SetItems receives as many entries as Items returned.
    [[nodiscard]] virtual std::vector<std::wstring> Items() const { return {}; }
    virtual void SetItems(const std::vector<std::wstring>& /*items*/) {}
    // Trees: the header font's face name.
    virtual void SetHeaderFontName(std::wstring_view /*face*/) {}
    virtual void Repaint() {}

    [[nodiscard]] virtual SizingFacts Sizing() const { return {}; }
};
