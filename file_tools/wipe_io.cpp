// file_tools/wipe_io.cpp — the real file I/O of the file wiper.
#include "file_tools/wipe_io.h"

#include "core/win_handles.h"

namespace {
// Implements WipeFile on the Win32 handle that Open produced.
class WinWipeFile : public WipeFile {
public:
    explicit WinWipeFile(UniqueFileHandle file) : file_(std::move(file)) {}
    bool Write(const void* data, DWORD size, DWORD& written) override {
        written = 0;
        // A short write counts as failure even when WriteFile itself succeeds.
        return WriteFile(file_.Get(), data, size, &written, nullptr) && written == size;
    }
    bool SeekTo(std::int64_t offset) override {
        LARGE_INTEGER at;
        at.QuadPart = offset;
        // Seeks absolute from the file's start; on an unbuffered handle the offset must be
        // sector-aligned.
        return SetFilePointerEx(file_.Get(), at, nullptr, FILE_BEGIN) != 0;
    }
    bool Flush() override { return FlushFileBuffers(file_.Get()) != 0; }

private:
    UniqueFileHandle file_;
};
}  // namespace

std::unique_ptr<WipeFile> WinWipeIo::Open(const std::wstring& path, WipeOpen mode) {
    constexpr DWORD kDirect = FILE_FLAG_WRITE_THROUGH | FILE_FLAG_NO_BUFFERING | FILE_FLAG_SEQUENTIAL_SCAN;
    // Only CreateDummy creates, truncating any existing file; the pass modes need the file to
    // exist.
    DWORD disposition = mode == WipeOpen::CreateDummy ? CREATE_ALWAYS : OPEN_EXISTING;
    // PassTail uses no flags because unbuffered writes must be whole sectors, which the last
    // partial block is not.
    DWORD flags = mode == WipeOpen::PassTail ? 0 : kDirect;
    // Share mode 0 keeps other opens out while the wipe runs.
    UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition, flags, nullptr));
    if (!file)
        return nullptr;
    return std::make_unique<WinWipeFile>(std::move(file));
}

bool WinWipeIo::ClearAttributes(const std::wstring& path) {
    return SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL) != 0;
}

bool WinWipeIo::Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool WinWipeIo::Rename(const std::wstring& from, const std::wstring& to) {
    return MoveFileW(from.c_str(), to.c_str()) != 0;
}

bool WinWipeIo::Delete(const std::wstring& path) {
    return DeleteFileW(path.c_str()) != 0;
}
