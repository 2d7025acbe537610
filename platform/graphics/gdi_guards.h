// platform/graphics/gdi_guards.h — owners for what a paint borrows or makes: device contexts (memory,
// window, paint, saved state), objects selected into a DC, and owned bitmaps, brushes, pens and fonts.
// Each gives back what it holds when it goes, so a paint that throws leaks nothing and leaves no DC
// with a foreign object selected. Move-only (or fixed, for the scoped ones); GUI thread, like the DCs.
#pragma once

#include <windows.h>

#include <utility>

#include "core/win_handles.h"

// An owned GDI object of one kind (deleted with DeleteObject).
template <class H>
class OwnedGdi {
public:
    OwnedGdi() = default;
    explicit OwnedGdi(H h) noexcept : object_(h) {}
    H Get() const noexcept { return static_cast<H>(object_.Get()); }
    explicit operator bool() const noexcept { return static_cast<bool>(object_); }
    void Reset(H h = nullptr) noexcept { object_.Reset(h); }
    [[nodiscard]] H Release() noexcept { return static_cast<H>(object_.Release()); }

private:
    UniqueGdiObject object_;
};

using OwnedBitmap = OwnedGdi<HBITMAP>;
using OwnedBrush = OwnedGdi<HBRUSH>;
using OwnedPen = OwnedGdi<HPEN>;
using OwnedFont = OwnedGdi<HFONT>;

// Selects an object into a DC for a scope and selects the previous one back.
class SelectGuard {
public:
    SelectGuard(HDC dc, HGDIOBJ object) noexcept
        : dc_(dc), old_(dc && object ? ::SelectObject(dc, object) : nullptr) {}
    ~SelectGuard() {
        if (dc_ && old_)
            ::SelectObject(dc_, old_);
    }
    SelectGuard(const SelectGuard&) = delete;
    SelectGuard& operator=(const SelectGuard&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

// SaveDC / RestoreDC for a scope.
class SavedDc {
public:
    explicit SavedDc(HDC dc) noexcept : dc_(dc), saved_(::SaveDC(dc)) {}
    ~SavedDc() {
        if (saved_)
            ::RestoreDC(dc_, saved_);
    }
    SavedDc(const SavedDc&) = delete;
    SavedDc& operator=(const SavedDc&) = delete;

private:
    HDC dc_;
    int saved_;
};

// A memory DC compatible with `dc` (the screen when null), deleted with DeleteDC.
class MemoryDc {
public:
    explicit MemoryDc(HDC compatible = nullptr) noexcept : dc_(::CreateCompatibleDC(compatible)) {}
    ~MemoryDc() {
        if (dc_)
            ::DeleteDC(dc_);
    }
    MemoryDc(MemoryDc&& other) noexcept : dc_(std::exchange(other.dc_, nullptr)) {}
    MemoryDc& operator=(MemoryDc&& other) noexcept {
        std::swap(dc_, other.dc_);
        return *this;
    }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;
    HDC Get() const noexcept { return dc_; }
    explicit operator bool() const noexcept { return dc_ != nullptr; }

private:
    HDC dc_;
};

// GetDC / ReleaseDC of a window (the screen for null).
class WindowDc {
public:
    explicit WindowDc(HWND hwnd) noexcept : hwnd_(hwnd), dc_(::GetDC(hwnd)) {}
    ~WindowDc() {
        if (dc_)
            ::ReleaseDC(hwnd_, dc_);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC Get() const noexcept { return dc_; }

private:
    HWND hwnd_;
    HDC dc_;
};

// BeginPaint / EndPaint of WM_PAINT.
class PaintDc {
public:
    explicit PaintDc(HWND hwnd) noexcept : hwnd_(hwnd), dc_(::BeginPaint(hwnd, &ps_)) {}
    ~PaintDc() { ::EndPaint(hwnd_, &ps_); }
    PaintDc(const PaintDc&) = delete;
    PaintDc& operator=(const PaintDc&) = delete;
    HDC Get() const noexcept { return dc_; }
    const RECT& Area() const noexcept { return ps_.rcPaint; }

private:
    HWND hwnd_;
    PAINTSTRUCT ps_ = {};
    HDC dc_;
};

// An off-screen buffer: a memory DC with its own bitmap selected (compatible with `dc`, or a top-down
// 32-bit DIB section when `bits` is asked for). Valid() is false when the system refused either.
class BufferDc {
public:
    BufferDc(HDC dc, int width, int height) noexcept
        : dc_(dc), bitmap_(::CreateCompatibleBitmap(dc, width, height)), select_(dc_.Get(), bitmap_.Get()) {}
    BufferDc(int width, int height, void** bits) noexcept
        : dc_(nullptr), bitmap_(TopDownDib(width, height, bits)), select_(dc_.Get(), bitmap_.Get()) {}
    BufferDc(const BufferDc&) = delete;
    BufferDc& operator=(const BufferDc&) = delete;
    HDC Get() const noexcept { return dc_.Get(); }
    HBITMAP Bitmap() const noexcept { return bitmap_.Get(); }
    bool Valid() const noexcept { return dc_ && bitmap_; }

private:
    static HBITMAP TopDownDib(int width, int height, void** bits) noexcept {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = width;
        bi.bmiHeader.biHeight = -height;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        return ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, bits, nullptr, 0);
    }

    MemoryDc dc_;
    OwnedBitmap bitmap_;
    SelectGuard select_;  // declared last: deselected before the bitmap and the DC go
};
