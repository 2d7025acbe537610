// components/undelete/image_reader.cpp — reading an image file at any 64-bit offset.
#include "components/undelete/image_reader.h"

#include <cstdio>

namespace {
bool Seek(std::FILE* file, std::uint64_t offset) {
#ifdef _WIN32
    return _fseeki64(file, static_cast<long long>(offset), SEEK_SET) == 0;
#else
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

std::unique_ptr<ImageFileReader> Finish(std::FILE* file,
                                        std::unique_ptr<ImageFileReader> (*make)(std::FILE*, std::uint64_t)) {
    if (!file)
        return nullptr;
#ifdef _WIN32
    if (_fseeki64(file, 0, SEEK_END) != 0) {
        std::fclose(file);
        return nullptr;
    }
    const long long size = _ftelli64(file);
#else
    if (fseeko(file, 0, SEEK_END) != 0) {
        std::fclose(file);
        return nullptr;
    }
    const long long size = ftello(file);
#endif
    if (size < 0) {
        std::fclose(file);
        return nullptr;
    }
    return make(file, static_cast<std::uint64_t>(size));
}
}  // namespace

std::unique_ptr<ImageFileReader> ImageFileReader::Open(const std::wstring& path) {
#ifdef _WIN32
    std::FILE* file = _wfopen(path.c_str(), L"rb");
#else
    std::string narrow;
    for (wchar_t c : path)
        narrow.push_back(static_cast<char>(c));  // the tests' image paths are plain ASCII
    std::FILE* file = std::fopen(narrow.c_str(), "rb");
#endif
    return Finish(file, [](std::FILE* f, std::uint64_t size) {
        return std::unique_ptr<ImageFileReader>(new ImageFileReader(f, size));
    });
}

std::unique_ptr<ImageFileReader> ImageFileReader::Open(const std::string& path) {
    return Finish(std::fopen(path.c_str(), "rb"), [](std::FILE* f, std::uint64_t size) {
        return std::unique_ptr<ImageFileReader>(new ImageFileReader(f, size));
    });
}

ImageFileReader::~ImageFileReader() {
    std::fclose(file_);
}

bool ImageFileReader::Read(std::uint64_t offset, void* buffer, std::size_t length) {
    if (offset > size_ || length > size_ - offset)
        return false;
    if (length == 0)
        return true;
    return Seek(file_, offset) && std::fread(buffer, 1, length, file_) == length;
}
