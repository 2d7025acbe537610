#include "platform/graphics/image_decode.h"

#include <memory>
#include <mutex>
#include <set>

#include "core/debug_log.h"
#include "platform/graphics/gdiplus_include.h"
#include "platform/graphics/gdiplus_session.h"

namespace {

std::expected<Bitmap32, std::wstring> FromGdiplus(Gdiplus::Bitmap& source) {
    if (source.GetLastStatus() != Gdiplus::Ok)
        return std::unexpected(L"cannot decode");
    int w = static_cast<int>(source.GetWidth()), h = static_cast<int>(source.GetHeight());
    Bitmap32 out(w, h);
    if (out.Empty())
        return std::unexpected(L"empty image");
    // 32bppARGB is straight alpha, one row after another: exactly our layout.
    Gdiplus::BitmapData data = {};
    data.Width = static_cast<UINT>(w);
    data.Height = static_cast<UINT>(h);
    data.Stride = w * 4;
    data.PixelFormat = PixelFormat32bppARGB;
    data.Scan0 = out.Row(0);
    Gdiplus::Rect all(0, 0, w, h);
    if (source.LockBits(&all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
                        PixelFormat32bppARGB, &data) != Gdiplus::Ok)
        return std::unexpected(L"cannot read pixels");
    source.UnlockBits(&data);
    return out;
}

}  // namespace

std::expected<Bitmap32, std::wstring> LoadImageFile(const std::wstring& path) {
    if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return std::unexpected(L"file not found");
    if (!EnsureGdiplus())
        return std::unexpected(L"GDI+ unavailable");
    Gdiplus::Bitmap bitmap(path.c_str(), FALSE);
    return FromGdiplus(bitmap);
}

std::expected<Bitmap32, std::wstring> DecodeImage(std::string_view bytes) {
    if (!EnsureGdiplus())
        return std::unexpected(L"GDI+ unavailable");
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!memory)
        return std::unexpected(L"out of memory");
    if (void* p = ::GlobalLock(memory)) {
        std::copy(bytes.begin(), bytes.end(), static_cast<char*>(p));
        ::GlobalUnlock(memory);
    }
    IStream* stream = nullptr;
    if (FAILED(::CreateStreamOnHGlobal(memory, TRUE, &stream))) {
        ::GlobalFree(memory);
        return std::unexpected(L"no stream");
    }
    std::expected<Bitmap32, std::wstring> result = std::unexpected(L"cannot decode");
    {
        Gdiplus::Bitmap bitmap(stream, FALSE);
        result = FromGdiplus(bitmap);
    }
    stream->Release();
    return result;
}

bool LogMissingPictureOnce(std::wstring_view name) {
    static std::mutex mutex;
    static std::set<std::wstring, std::less<>> logged;
    std::lock_guard lock(mutex);
    if (logged.contains(name))
        return false;
    logged.emplace(name);
    DebugLog(L"picture missing or unreadable, drawn blank: " + std::wstring(name));
    return true;
}

Bitmap32 LoadPictureOrBlank(const std::wstring& path) {
    auto image = LoadImageFile(path);
    if (image)
        return std::move(*image);
    LogMissingPictureOnce(path);
    return {};
}
