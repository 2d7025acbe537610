// components/undelete/memory_volume.h — a BlockReader over bytes in memory, for tests and fuzzing.
#pragma once

#include <cstring>
#include <vector>

#include "components/undelete/volume_types.h"

class MemoryVolume final : public BlockReader {
public:
    explicit MemoryVolume(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    // Accepts a read only when it lies wholly inside the bytes. The second test subtracts only
    // once offset is known to be at most the size, so offset plus length cannot overflow. An
    // offset equal to the size with length zero succeeds and copies nothing.
    [[nodiscard]] bool Read(std::uint64_t offset, void* buffer, std::size_t length) override {
        if (offset > bytes_.size() || length > bytes_.size() - offset)
            return false;
        if (length)
            std::memcpy(buffer, bytes_.data() + offset, length);
        return true;
    }
    [[nodiscard]] std::uint64_t Size() const override { return bytes_.size(); }
    // Hands out the stored bytes themselves, so changes made through it show in later reads.
    std::vector<std::uint8_t>& Bytes() { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};
