// interface_kit/form_translation.h — the form kit's components as the translation engine sees them,
// and the two calls every form makes: translate itself in the run's language, and (export mode) hand
// its texts to the harvest. Every control kind answers with what carries its text: captions, the lines
// of an HTML label, tab captions, tree and list columns, named menu items and hints.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "interface_kit/translatable.h"

class Component;
struct MenuItem;

// One component (and, through OwnedComponents, everything it owns). Made for one translation or
// export call and dropped afterwards: it holds references to the live components.
class ComponentTranslatable : public Translatable {
public:
    explicit ComponentTranslatable(Component& component) : component_(component) {}
    std::wstring ComponentName() const override;
    int ComponentTag() const override;
    ComponentKind Kind() const override;
    std::wstring ClassName() const override;
    std::vector<Translatable*> OwnedComponents() const override;
    std::optional<std::wstring> GetText(TextProperty property) const override;
    bool SetText(TextProperty property, std::wstring_view text) override;
    std::vector<std::wstring> Items() const override;
    void SetItems(const std::vector<std::wstring>& items) override;
    void SetHeaderFontName(std::wstring_view face) override;
    void Repaint() override;
    SizingFacts Sizing() const override;

private:
    Component& component_;
    mutable std::vector<std::unique_ptr<Translatable>> owned_;
};

// The folder of the language files beside the program ("<program folder>\translation").
[[nodiscard]] std::wstring TranslationFolder();
// Translates the form (or any component tree) in the run's language (gLanguageName); never throws.
void TranslateComponent(Component& form) noexcept;
