// core/win_handles.h — owners for the Win32 handle kinds the program holds.
#pragma once

#include <windows.h>

#include <type_traits>

#include "core/unique_resource.h"

// Null is the empty value, and CloseHandle releases any kernel object handle.
struct KernelHandleTraits {
    using Handle = HANDLE;
    static Handle Invalid() noexcept { return nullptr; }
    static void Close(Handle h) noexcept { ::CloseHandle(h); }
};
// CreateFile reports failure with INVALID_HANDLE_VALUE, so that value marks the empty owner here.
struct FileHandleTraits {
    using Handle = HANDLE;
    static Handle Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void Close(Handle h) noexcept { ::CloseHandle(h); }
};
// Search handles share that empty value but must be closed with FindClose rather than CloseHandle.
struct FindHandleTraits {
    using Handle = HANDLE;
    static Handle Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void Close(Handle h) noexcept { ::FindClose(h); }
};
struct HKeyTraits {
    using Handle = HKEY;
    static Handle Invalid() noexcept { return nullptr; }
    static void Close(Handle h) noexcept { ::RegCloseKey(h); }
};
// Closes handles to the service control manager or to a service.
struct ScHandleTraits {
    using Handle = SC_HANDLE;
    static Handle Invalid() noexcept { return nullptr; }
    static void Close(Handle h) noexcept { ::CloseServiceHandle(h); }
};
// FreeLibrary lowers the module's load count rather than unloading it outright.
struct ModuleTraits {
    using Handle = HMODULE;
    static Handle Invalid() noexcept { return nullptr; }
    static void Close(Handle h) noexcept { ::FreeLibrary(h); }
};
// DeleteObject frees pens, brushes, fonts, bitmaps and other GDI objects.
struct GdiObjectTraits {
    using Handle = HGDIOBJ;
    static Handle Invalid() noexcept { return nullptr; }
    static void Close(Handle h) noexcept { ::DeleteObject(h); }
};

using UniqueHandle = UniqueResource<KernelHandleTraits>;
using UniqueFileHandle = UniqueResource<FileHandleTraits>;
using UniqueFind = UniqueResource<FindHandleTraits>;
using UniqueHKey = UniqueResource<HKeyTraits>;
using UniqueScHandle = UniqueResource<ScHandleTraits>;
using UniqueModule = UniqueResource<ModuleTraits>;
using UniqueGdiObject = UniqueResource<GdiObjectTraits>;

// Compile-time checks that the owners stay move-only and that their moves cannot throw.
static_assert(!std::is_copy_constructible_v<UniqueHKey>);
static_assert(std::is_nothrow_move_constructible_v<UniqueFileHandle>);
