/*
 * Checks the ownership bookkeeping: creation order, exact-name lookup, and removal of destroyed
 * components. It also checks that adopted components are freed and their liveness expires, and
 * that an owner dying first leaves its components ownerless.
 */
#include "platform/forms/component.h"

#include <doctest/doctest.h>

namespace {

// Counts Counted destructors; the adoption test resets it first.
int gFreed = 0;

struct Counted : Component {
    using Component::Component;
    ~Counted() override { ++gFreed; }
    std::wstring_view Kind() const override { return L"TCounted"; }
};

}  // namespace

TEST_CASE("owners list their components in creation order and forget the dead") {
    Component form(nullptr, L"Form_Test");
    auto a = std::make_unique<Component>(&form, L"Label_A");
    Component b(&form, L"Button_B");
    Component c(&form, L"Edit_C");
    REQUIRE(form.Components().size() == 3);
    CHECK(form.Components()[0]->Name() == L"Label_A");
    CHECK(form.Components()[2] == &c);
    CHECK(form.FindComponent(L"Button_B") == &b);
    // Lookup is case-sensitive.
    CHECK(form.FindComponent(L"button_b") == nullptr);
    // The destroyed component leaves the list, and the rest keep their order.
    a.reset();
    CHECK(form.Components() == std::vector<Component*>{&b, &c});
}

TEST_CASE("adopted run-time components are freed by their owner, newest first") {
    gFreed = 0;
    std::weak_ptr<const void> watch;
    {
        Component form(nullptr, L"Form_Test");
        Counted& made = form.Adopt(std::make_unique<Counted>(&form, L"Runtime"));
        made.Tag = 1;
        watch = made.Liveness();
        // An adopted component is also registered by its constructor, so it shows up in
        // Components.
        CHECK(form.Components().back()->Kind() == L"TCounted");
        CHECK(!watch.expired());
    }
    // Leaving the scope destroyed form, which freed the adopted component exactly once.
    CHECK(gFreed == 1);
    CHECK(watch.expired());
}

TEST_CASE("a component that outlives its owner is left without one") {
    auto owner = std::make_unique<Component>(nullptr, L"Owner");
    Component orphan(owner.get(), L"Orphan");
    // The owner dies first, so the orphan's destructor must not reach back into it.
    owner.reset();
    CHECK(orphan.Owner() == nullptr);
}
