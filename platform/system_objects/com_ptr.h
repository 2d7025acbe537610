// platform/system_objects/com_ptr.h — a move-only owner of one COM interface pointer, and the
// guard that initialises COM on a thread for as long as it lives.
#pragma once

#include <windows.h>

#include <objbase.h>

#include <utility>

template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    ComPtr& operator=(ComPtr&& other) noexcept {
        Reset(std::exchange(other.p_, nullptr));
        return *this;
    }
    ~ComPtr() { Reset(); }

    T* Get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    // For out-parameters: releases what is held first.
    T** Put() noexcept {
        Reset();
        return &p_;
    }
    void Reset(T* p = nullptr) noexcept {
        if (p_)
            p_->Release();
        p_ = p;
    }

private:
    T* p_ = nullptr;
};

// CoInitializeEx for the calling thread; uninitialises only when the call succeeded (S_FALSE
// included: COM counts every successful call).
class ComApartment {
public:
    explicit ComApartment(DWORD model = COINIT_APARTMENTTHREADED) noexcept
        : ok_(SUCCEEDED(::CoInitializeEx(nullptr, model))) {}
    ~ComApartment() {
        if (ok_)
            ::CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool ok_;
};
