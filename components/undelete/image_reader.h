// components/undelete/image_reader.h — a BlockReader over an image file (a copy of a volume), for
// the probe and the tests; portable C++ file access, no windows. Reads are positioned (no shared
// file position) and go through a read-ahead window, since the readers ask for many small pieces
// (file records, directory entries) that lie close together.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "components/undelete/volume_types.h"

class ImageFileReader final : public BlockReader {
public:
    // Null when the file cannot be opened.
    [[nodiscard]] static std::unique_ptr<ImageFileReader> Open(const std::wstring& path);
    [[nodiscard]] static std::unique_ptr<ImageFileReader> Open(const std::string& path);
    ~ImageFileReader() override;
    ImageFileReader(const ImageFileReader&) = delete;
    ImageFileReader& operator=(const ImageFileReader&) = delete;

    [[nodiscard]] bool Read(std::uint64_t offset, void* buffer, std::size_t length) override;
    [[nodiscard]] std::uint64_t Size() const override { return size_; }

    // The read-ahead window: a read of at most this many bytes is served from one window read.
    static constexpr std::size_t kWindow = 1024 * 1024;

private:
    ImageFileReader(std::intptr_t handle, std::uint64_t size);
    // Reads exactly `length` bytes at `offset` from the file (not const: on Windows it moves the
    // file position).
    bool ReadAt(std::uint64_t offset, void* buffer, std::size_t length);

    std::intptr_t handle_;  // a file descriptor
    std::uint64_t size_;
    std::vector<std::uint8_t> window_;
    std::uint64_t windowStart_ = 0;
    std::size_t windowLength_ = 0;
};
