// shell/translatable_adapter.cpp — the form kit's components as the translation engine sees them.
#include "shell/translatable_adapter.h"

#include "platform/forms/control.h"

// Only these four class names are recognised; every other class name is Other.
ComponentKind ComponentTranslatable::Kind() const {
    std::wstring_view kind = component_.Kind();
    if (kind == L"TButton")
        return ComponentKind::Button;
    if (kind == L"TCheckBox")
        return ComponentKind::CheckBox;
    if (kind == L"TRadioButton")
        return ComponentKind::RadioButton;
    if (kind == L"TVeskUnicodeSTButton")
        return ComponentKind::TextButton;
    return ComponentKind::Other;
}

// Children are wrapped on the first call and cached in owned_. Later calls return the same
// pointers, which stay valid while this adapter lives, and children added after that first call
// are not seen.
std::vector<Translatable*> ComponentTranslatable::OwnedComponents() const {
    if (owned_.empty()) {
        for (Component* child : component_.Components())
            owned_.push_back(std::make_unique<ComponentTranslatable>(*child));
    }
    std::vector<Translatable*> list;
    for (const auto& child : owned_)
        list.push_back(child.get());
    return list;
}

// Only controls have text here, and only their Caption. Other components and other properties give
// no value, and SetText reports false for them.
std::optional<std::wstring> ComponentTranslatable::GetText(TextProperty property) const {
    auto* control = dynamic_cast<Control*>(&component_);
    if (!control || property != TextProperty::Caption)
        return std::nullopt;
    return control->Caption();
}

bool ComponentTranslatable::SetText(TextProperty property, std::wstring_view text) {
    auto* control = dynamic_cast<Control*>(&component_);
    if (!control || property != TextProperty::Caption)
        return false;
    control->SetCaption(text);
    return true;
}

void ComponentTranslatable::Repaint() {
    if (auto* control = dynamic_cast<Control*>(&component_))
        control->Invalidate();
}

// Only the width is filled, and only for controls; all other facts keep their defaults.
SizingFacts ComponentTranslatable::Sizing() const {
    SizingFacts facts;
    if (auto* control = dynamic_cast<Control*>(&component_))
        facts.width = control->Width();
    return facts;
}
