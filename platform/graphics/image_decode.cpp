/*
 * Decodes pictures into Bitmap32 through GDI+, from a file or from bytes in memory. Decoded files
 * are kept in a process-wide cache keyed by path and rechecked against size and write time.
 * FromGdiplus is the shared final step: it has GDI+ convert straight into the output's own pixels.
 * LoadPictureOrBlank is the forgiving entry, where any failure is logged once per name and yields
 * an empty bitmap. Each decode starts GDI+ first.
 */
#include "platform/graphics/image_decode.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "core/debug_log.h"
#include "platform/graphics/gdiplus_include.h"
#include "platform/graphics/gdiplus_session.h"
#include "platform/graphics/phase_timing.h"

namespace {

// Failures come back as text in the expected, never as exceptions.
std::expected<Bitmap32, std::wstring> FromGdiplus(Gdiplus::Bitmap& source) {
    if (source.GetLastStatus() != Gdiplus::Ok)
        return std::unexpected(L"cannot decode");
    int w = static_cast<int>(source.GetWidth()), h = static_cast<int>(source.GetHeight());
    Bitmap32 out(w, h);
    // A zero-sized image is reported as an error instead of returning an empty bitmap.
    if (out.Empty())
        return std::unexpected(L"empty image");
    // 32bppARGB is straight alpha, one row after another: exactly our layout.
    Gdiplus::BitmapData data = {};
    data.Width = static_cast<UINT>(w);
    data.Height = static_cast<UINT>(h);
    // With ImageLockModeUserInputBuf, GDI+ writes into Scan0 at this stride instead of its own
    // buffer, so LockBits itself does the conversion and the copy.
    data.Stride = w * 4;
    data.PixelFormat = PixelFormat32bppARGB;
    data.Scan0 = out.Row(0);
    Gdiplus::Rect all(0, 0, w, h);
    if (source.LockBits(&all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
                        PixelFormat32bppARGB, &data) != Gdiplus::Ok)
        return std::unexpected(L"cannot read pixels");
    // The pixels are already in out; unlocking only ends the read.
    source.UnlockBits(&data);
    return out;
}

}  // namespace

std::expected<Bitmap32, std::wstring> LoadImageFile(const std::wstring& path) {
    PhaseScope timing(OpenPhase::Pictures);
    // Checking for the file first keeps a missing file from starting GDI+ and gives a clearer
    // error than a failed decode.
    if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return std::unexpected(L"file not found");
    if (!EnsureGdiplus())
        return std::unexpected(L"GDI+ unavailable");
    // FALSE: the file's embedded colour management is not applied.
    Gdiplus::Bitmap bitmap(path.c_str(), FALSE);
    return FromGdiplus(bitmap);
}

std::expected<Bitmap32, std::wstring> DecodeImage(std::string_view bytes) {
    PhaseScope timing(OpenPhase::Pictures);
    if (!EnsureGdiplus())
        return std::unexpected(L"GDI+ unavailable");
    // A moveable block, the kind CreateStreamOnHGlobal is meant to wrap.
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!memory)
        return std::unexpected(L"out of memory");
    if (void* p = ::GlobalLock(memory)) {
        std::copy(bytes.begin(), bytes.end(), static_cast<char*>(p));
        ::GlobalUnlock(memory);
    }
    IStream* stream = nullptr;
    // TRUE hands the memory to the stream, which frees it on its last release; GlobalFree is
    // needed only when no stream was made.
    if (FAILED(::CreateStreamOnHGlobal(memory, TRUE, &stream))) {
        ::GlobalFree(memory);
        return std::unexpected(L"no stream");
    }
    std::expected<Bitmap32, std::wstring> result = std::unexpected(L"cannot decode");
    {
        // The bitmap lives in its own scope, so it is destroyed before the stream is released.
        Gdiplus::Bitmap bitmap(stream, FALSE);
        result = FromGdiplus(bitmap);
    }
    stream->Release();
    return result;
}

// Returns true only for the first report of a name; std::less<> lets the string_view be looked up
// without copying. Names are compared case-sensitively.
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

namespace {

// Pages load the same backgrounds, buttons and icons at every opening; decoding them is the costly
// part. A file is decoded again when its size or time of writing changed. At most kLimitBytes of pixels
// are kept (a page background is about 1.9 MB); past that the cache starts over.
struct PictureCache {
    // 32 << 20 is 33,554,432 bytes, about seventeen backgrounds of the size noted above.
    static constexpr std::size_t kLimitBytes = 32u << 20;
    struct Entry {
        ULONGLONG size = 0;
        ULONGLONG written = 0;
        Bitmap32 picture;
    };
    std::mutex mutex;
    std::map<std::wstring, Entry, std::less<>> pictures;
    // Sum of the pixel bytes of all entries, kept equal on every insert and erase.
    std::size_t bytes = 0;
};

PictureCache& Pictures() {
    static PictureCache cache;
    return cache;
}

// Joins two 32-bit halves, e.g. high 1, low 5 gives 4,294,967,301.
ULONGLONG Join(DWORD high, DWORD low) {
    return (static_cast<ULONGLONG>(high) << 32) | low;
}

}  // namespace

Bitmap32 LoadPictureOrBlank(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA file = {};
    // A file that cannot be found is logged once and drawn blank.
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &file)) {
        LogMissingPictureOnce(path);
        return {};
    }
    const ULONGLONG size = Join(file.nFileSizeHigh, file.nFileSizeLow);
    const ULONGLONG written = Join(file.ftLastWriteTime.dwHighDateTime, file.ftLastWriteTime.dwLowDateTime);
    PictureCache& cache = Pictures();
    {
        std::lock_guard lock(cache.mutex);
        // A hit needs both size and write time unchanged; the caller gets a copy of the kept
        // picture.
        if (auto found = cache.pictures.find(path);
            found != cache.pictures.end() && found->second.size == size && found->second.written == written)
            return found->second.picture;
    }
    // Decoding runs outside the lock, so other threads' lookups do not wait. Two threads may
    // decode the same file, and the later result replaces the earlier one.
    auto image = LoadImageFile(path);
    if (!image) {
        LogMissingPictureOnce(path);
        return {};
    }
    const std::size_t bytes = image->Pixels().size() * sizeof(Argb);
    std::lock_guard lock(cache.mutex);
    // A previous entry for this path is dropped with its bytes before the new one is counted.
    if (auto found = cache.pictures.find(path); found != cache.pictures.end()) {
        cache.bytes -= found->second.picture.Pixels().size() * sizeof(Argb);
        cache.pictures.erase(found);
    }
    // Past the limit, the whole cache starts over rather than dropping some entries. For example,
    // 31 MB kept plus 2 MB new clears everything, then stores the new 2 MB.
    if (cache.bytes + bytes > PictureCache::kLimitBytes) {
        cache.pictures.clear();
        cache.bytes = 0;
    }
    // A picture larger than the limit by itself is returned but never kept.
    if (bytes <= PictureCache::kLimitBytes) {
        cache.pictures.emplace(path, PictureCache::Entry{size, written, *image});
        cache.bytes += bytes;
    }
    // The cache holds its own copy, so the decoded picture can be moved out.
    return std::move(*image);
}
