/*
 * Keeps each owner's list of registered components and frees the ones it adopted. Destruction
 * unlinks a component from both sides, so neither owner nor child keeps a pointer to it.
 */
#include "platform/forms/component.h"

#include <algorithm>

Component::Component(Component* owner, std::wstring_view name) : name_(name), owner_(owner) {
    if (owner_)
        owner_->components_.push_back(this);
}

Component::~Component() {
    // Liveness watchers expire first, before any adopted child is freed.
    alive_.reset();
    // Free what this owner adopted, newest first; each one leaves components_ as it goes.
    while (!adopted_.empty()) {
        // The child leaves adopted_ before it dies, because its destructor calls Remove on this
        // owner.
        std::unique_ptr<Component> last = std::move(adopted_.back());
        adopted_.pop_back();
        last.reset();
    }
    // Components that survive this owner lose it, so their destructors skip Remove.
    for (Component* c : components_)
        c->owner_ = nullptr;
    if (owner_)
        owner_->Remove(this);
}

Component* Component::FindComponent(std::wstring_view name) const {
    auto it =
        std::find_if(components_.begin(), components_.end(), [&](Component* c) { return c->name_ == name; });
    return it == components_.end() ? nullptr : *it;
}

void Component::Remove(Component* component) {
    std::erase(components_, component);
}
