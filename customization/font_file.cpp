// customization/font_file.cpp — font files as byte sources for the name readers.
#include "customization/font_file.h"

#include <windows.h>

#include "core/win_handles.h"
#include "core/wow64.h"

namespace {

// Serves reads from an open file handle; the size is taken once at construction and stays 0 when
// the open or the size query fails.
class FileFontBytes : public FontBytes {
public:
    // Every sharing mode is allowed so a font another process holds open can still be read; reads
    // jump between tables, hence the random-access hint.
    explicit FileFontBytes(const std::wstring& fileName)
        : file_(CreateFileW(fileName.c_str(),
                            GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr,
                            OPEN_EXISTING,
                            FILE_FLAG_RANDOM_ACCESS,
                            nullptr)) {
        LARGE_INTEGER size{};
        if (file_ && GetFileSizeEx(file_.Get(), &size) && size.QuadPart >= 0)
            size_ = static_cast<std::uint64_t>(size.QuadPart);
    }
    [[nodiscard]] bool IsOpen() const { return static_cast<bool>(file_); }
    std::uint64_t Size() const override { return size_; }
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const override {
        // Bounds are checked against the size recorded at open; a read larger than 0x7FFFFFFF
        // bytes is refused since ReadFile takes a DWORD count.
        if (!file_ || offset > size_ || out.size() > size_ - offset || out.size() > 0x7FFFFFFF)
            return false;
        // The 64-bit offset is split into the OVERLAPPED's two 32-bit halves; ReadFile reads at
        // that position.
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD read = 0;
        // A short read counts as a failure.
        return ReadFile(file_.Get(), out.data(), static_cast<DWORD>(out.size()), &read, &at) &&
               read == out.size();
    }

private:
    UniqueFileHandle file_;
    std::uint64_t size_ = 0;
};

}  // namespace

bool ReadTrueTypeInfo(const std::wstring& fileName, std::uint16_t language, TFontInfoRec& info) {
    info = {};
    try {
        // The guard is declared before the file, so the file closes before redirection is restored
        // when both leave scope.
        Wow64RedirectionOff redirection;
        FileFontBytes bytes(fileName);
        return bytes.IsOpen() && ReadTrueTypeInfoFrom(bytes, language, info);
    } catch (...) {  // out of memory for a name table
        return false;
    }
}

std::wstring GetTrueTypeFullName(const std::wstring& fileName) {
    try {
        FileFontBytes bytes(fileName);
        // No redirection guard here: the path is opened as the process sees it.
        return bytes.IsOpen() ? GetTrueTypeFullNameFrom(bytes) : std::wstring();
    } catch (...) {
        return {};
    }
}
