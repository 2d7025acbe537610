// shell/translatable_adapter.h — lets the translation engine walk a form of the form kit: each
// component answers as a Translatable with its name, Tag, kind and caption. Made for one translation
// or export call and dropped afterwards (it holds references to the live components).
#pragma once

#include <memory>
#include <vector>

#include "interface_kit/translatable.h"
#include "platform/forms/component.h"

class ComponentTranslatable : public Translatable {
public:
    explicit ComponentTranslatable(Component& component) : component_(component) {}
    std::wstring ComponentName() const override { return component_.Name(); }
    int ComponentTag() const override { return component_.Tag; }
    ComponentKind Kind() const override;
    std::wstring ClassName() const override { return std::wstring(component_.Kind()); }
    std::vector<Translatable*> OwnedComponents() const override;
    std::optional<std::wstring> GetText(TextProperty property) const override;
    bool SetText(TextProperty property, std::wstring_view text) override;
    void Repaint() override;
    SizingFacts Sizing() const override;

private:
    Component& component_;
    mutable std::vector<std::unique_ptr<ComponentTranslatable>> owned_;
};
