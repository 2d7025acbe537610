// core/unique_resource.h — one move-only owner for every handle kind, and the owners built on it.
#pragma once

#include <utility>

template <class Traits>
class UniqueResource {
public:
    using Handle = typename Traits::Handle;

    UniqueResource() = default;
    explicit UniqueResource(Handle h) noexcept : h_(h) {}
    UniqueResource(UniqueResource&& other) noexcept : h_(other.Release()) {}
    UniqueResource& operator=(UniqueResource&& other) noexcept {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    UniqueResource(const UniqueResource&) = delete;
    UniqueResource& operator=(const UniqueResource&) = delete;
    ~UniqueResource() { Reset(); }

    Handle Get() const noexcept { return h_; }
    explicit operator bool() const noexcept { return h_ != Traits::Invalid(); }
    [[nodiscard]] Handle Release() noexcept { return std::exchange(h_, Traits::Invalid()); }
    void Reset(Handle h = Traits::Invalid()) noexcept {
        if (h_ != Traits::Invalid())
            Traits::Close(h_);
        h_ = h;
    }
    // For out-parameters: closes what is held, then lends the slot.
    Handle* Put() noexcept {
        Reset();
        return &h_;
    }

private:
    Handle h_ = Traits::Invalid();
};
