// platform/forms/component.h — the identity every form part carries: name, Tag, kind and owner.
// Translation keys and the control-state store are built from these names, so ownership mirrors the
// classic form designer: a form owns its design-time components (in creation order), and a component
// made at run time is owned by whoever created it. Knows no windows.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Component {
public:
    // Registers with `owner` (may be null) at the end of its list. The owner does not free components
    // registered this way (they are usually its value members); see Adopt for those it must free.
    Component(Component* owner, std::wstring_view name);
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    const std::wstring& Name() const { return name_; }
    void SetName(std::wstring_view name) { name_ = name; }
    Component* Owner() const { return owner_; }
    // The owned components in creation order (a component removed by destruction leaves the list).
    const std::vector<Component*>& Components() const { return components_; }
    // The first owned component of that name (names compared exactly), or null.
    Component* FindComponent(std::wstring_view name) const;
    // The class name the designer would show ("TButton", "TForm_YesNo"); pages and tests use it to tell
    // kinds apart without casts.
    virtual std::wstring_view Kind() const { return L"TComponent"; }

    int Tag = 0;  // free for the owner's use; 1 = translated by the translation engine

    // Hands a run-time component to this owner, which frees it (last made, first freed) when it dies.
    template <class T>
    T& Adopt(std::unique_ptr<T> component) {
        T& ref = *component;
        adopted_.push_back(std::move(component));
        return ref;
    }

    // Watches whether the component still lives: calls queued for it from other threads check this
    // before they run (a destroyed component's call is dropped).
    std::weak_ptr<const void> Liveness() const { return alive_; }

private:
    void Remove(Component* component);

    std::wstring name_;
    Component* owner_ = nullptr;
    std::vector<Component*> components_;
    std::vector<std::unique_ptr<Component>> adopted_;
    std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};
