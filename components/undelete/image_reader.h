// components/undelete/image_reader.h — a BlockReader over an image file (a copy of a volume), for
// the probe and the tests; portable C++ file access, no windows.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "components/undelete/volume_types.h"

class ImageFileReader final : public BlockReader {
public:
    // Null when the file cannot be opened.
    [[nodiscard]] static std::unique_ptr<ImageFileReader> Open(const std::wstring& path);
    [[nodiscard]] static std::unique_ptr<ImageFileReader> Open(const std::string& path);
    ~ImageFileReader() override;

    [[nodiscard]] bool Read(std::uint64_t offset, void* buffer, std::size_t length) override;
    [[nodiscard]] std::uint64_t Size() const override { return size_; }

private:
    ImageFileReader(std::FILE* file, std::uint64_t size) : file_(file), size_(size) {}
    std::FILE* file_;
    std::uint64_t size_;
};
