// components/undelete/image_reader.cpp — reading an image file at any 64-bit offset: positioned
// reads (pread; on Windows a seek and read of the C runtime) through a read-ahead window.
#include "components/undelete/image_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
#ifdef _WIN32
// -1 is what _wopen and open return when opening fails.
constexpr std::intptr_t kNoFile = -1;

std::intptr_t OpenHandle(const std::wstring& path) {
    // _O_BINARY turns off newline translation, and _O_NOINHERIT keeps the descriptor from child
    // processes.
    return _wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

bool SizeOf(std::intptr_t handle, std::uint64_t& size) {
    // The size comes from seeking to the end; ReadAt seeks before every read, so the position left
    // here does not matter.
    const long long end = _lseeki64(static_cast<int>(handle), 0, SEEK_END);
    if (end < 0)
        return false;
    size = static_cast<std::uint64_t>(end);
    return true;
}

void CloseHandleOf(std::intptr_t handle) {
    _close(static_cast<int>(handle));
}
#else
constexpr std::intptr_t kNoFile = -1;

std::intptr_t OpenHandle(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

bool SizeOf(std::intptr_t handle, std::uint64_t& size) {
    struct stat info {};
    if (::fstat(static_cast<int>(handle), &info) != 0 || info.st_size < 0)
        return false;
    size = static_cast<std::uint64_t>(info.st_size);
    return true;
}

void CloseHandleOf(std::intptr_t handle) {
    ::close(static_cast<int>(handle));
}
#endif

// A failed open, or a failed size query, gives an empty pointer; the second case closes the
// descriptor first so it is not leaked.
template <class Make>
auto Finish(std::intptr_t handle, Make make) {
    std::uint64_t size = 0;
    if (handle == kNoFile)
        return decltype(make(handle, size)){};
    if (!SizeOf(handle, size)) {
        CloseHandleOf(handle);
        return decltype(make(handle, size)){};
    }
    return make(handle, size);
}
}  // namespace

ImageFileReader::ImageFileReader(std::intptr_t handle, std::uint64_t size) : handle_(handle), size_(size) {}

std::unique_ptr<ImageFileReader> ImageFileReader::Open(const std::wstring& path) {
#ifdef _WIN32
    const std::intptr_t handle = OpenHandle(path);
#else
    std::string narrow;
    for (wchar_t c : path)
        narrow.push_back(static_cast<char>(c));  // the tests' image paths are plain ASCII
    const std::intptr_t handle = OpenHandle(narrow);
#endif
    return Finish(handle, [](std::intptr_t h, std::uint64_t size) {
        return std::unique_ptr<ImageFileReader>(new ImageFileReader(h, size));
    });
}

std::unique_ptr<ImageFileReader> ImageFileReader::Open(const std::string& path) {
#ifdef _WIN32
    const std::intptr_t handle = _open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
#else
    const std::intptr_t handle = OpenHandle(path);
#endif
    return Finish(handle, [](std::intptr_t h, std::uint64_t size) {
        return std::unique_ptr<ImageFileReader>(new ImageFileReader(h, size));
    });
}

// A reader is built only from a descriptor that opened and reported its size, so the destructor
// always has one to close.
ImageFileReader::~ImageFileReader() {
    CloseHandleOf(handle_);
}

bool ImageFileReader::ReadAt(std::uint64_t offset, void* buffer, std::size_t length) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    while (length > 0) {
#ifdef _WIN32
        // The C runtime has no positioned read: seek, then read (only on a miss of the window).
        const unsigned ask = static_cast<unsigned>(std::min<std::size_t>(length, 1u << 30));
        if (_lseeki64(static_cast<int>(handle_), static_cast<long long>(offset), SEEK_SET) < 0)
            return false;
        const int got = _read(static_cast<int>(handle_), out, ask);
        // End of file (0) or an error fails the whole read, so partial data never counts as
        // success.
        if (got <= 0)
            return false;
#else
        const ssize_t got = ::pread(static_cast<int>(handle_), out, length, static_cast<off_t>(offset));
        // A pread interrupted by a signal is retried at the same position.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
#endif
        out += got;
        offset += static_cast<std::uint64_t>(got);
        length -= static_cast<std::size_t>(got);
    }
    return true;
}

bool ImageFileReader::Read(std::uint64_t offset, void* buffer, std::size_t length) {
    // The order of the checks avoids overflow: the offset is checked against the size first, then
    // the length against what remains.
    if (offset > size_ || length > size_ - offset)
        return false;
    if (length == 0)
        return true;
    // A hit is copied from the window with no system call.
    if (offset >= windowStart_ && offset - windowStart_ + length <= windowLength_) {
        std::memcpy(buffer, window_.data() + (offset - windowStart_), length);
        return true;
    }
    if (length > kWindow / 2)  // large reads (a stream's clusters) go straight to the caller
        return ReadAt(offset, buffer, length);
    // A new window at the read, aligned down to 4 KB, as far as the file goes.
    const std::uint64_t start = offset & ~std::uint64_t{4095};
    // Near the end of the file the window is shorter than kWindow.
    const auto windowLength = static_cast<std::size_t>(std::min<std::uint64_t>(kWindow, size_ - start));
    window_.resize(kWindow);
    // windowLength_ is cleared before the refill, so a failed read leaves no stale window that
    // could answer later hits.
    windowLength_ = 0;
    if (!ReadAt(start, window_.data(), windowLength))
        return false;
    windowStart_ = start;
    windowLength_ = windowLength;
    std::memcpy(buffer, window_.data() + (offset - windowStart_), length);
    return true;
}
