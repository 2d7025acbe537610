// interface_kit/test_component.h — a plain component for the tests of the translation walks:
// it publishes what the test gives it and records what the engine did to it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "interface_kit/translatable.h"

// A component for tests: the public fields are what it publishes, and repaints records what the
// engine did to it. Its children live in owned_ and are handed out as raw pointers.
class TestComponent : public Translatable {
public:
    TestComponent(std::wstring name, int tag, ComponentKind kind = ComponentKind::Other)
        : name_(std::move(name)), tag_(tag), kind_(kind) {}

    std::optional<std::wstring> caption;   // published Caption when set
    std::optional<std::wstring> htmlText;  // published HTMLText when set
    std::vector<std::wstring> items;
    std::wstring headerFont = L"MS Sans Serif";
    SizingFacts sizing;
    int repaints = 0;

    // Creates a child owned by this component and returns it by reference, so a test can set the
    // child's texts in one expression. The unique_ptr keeps the child's address fixed while owned_
    // grows.
    TestComponent& Add(std::wstring name, int tag, ComponentKind kind = ComponentKind::Other) {
        owned_.push_back(std::make_unique<TestComponent>(std::move(name), tag, kind));
        return *owned_.back();
    }

    std::wstring ComponentName() const override { return name_; }
    int ComponentTag() const override { return tag_; }
    ComponentKind Kind() const override { return kind_; }
    // The pointers remain owned by owned_ and are valid only while this component lives. Their
    // order is the order of the Add calls.
    std::vector<Translatable*> OwnedComponents() const override {
        std::vector<Translatable*> list;
        for (const auto& component : owned_)
            list.push_back(component.get());
        return list;
    }
    // Any property other than Caption reads htmlText. An unset field yields nullopt, which counts
    // as the property not being published.
    std::optional<std::wstring> GetText(TextProperty property) const override {
        return property == TextProperty::Caption ? caption : htmlText;
    }
    // Only a field the test has set counts as published. A write to an unset field returns false
    // and leaves the field unset.
    bool SetText(TextProperty property, std::wstring_view text) override {
        auto& target = property == TextProperty::Caption ? caption : htmlText;
        if (!target)
            return false;
        target = std::wstring(text);
        return true;
    }
    std::vector<std::wstring> Items() const override { return items; }
    void SetItems(const std::vector<std::wstring>& newItems) override { items = newItems; }
    void SetHeaderFontName(std::wstring_view face) override { headerFont = face; }
    // Counts the repaint requests so that a test can see the engine asked for one.
    void Repaint() override { ++repaints; }
    SizingFacts Sizing() const override { return sizing; }

private:
    std::wstring name_;
    int tag_;
    ComponentKind kind_;
    std::vector<std::unique_ptr<TestComponent>> owned_;
};
