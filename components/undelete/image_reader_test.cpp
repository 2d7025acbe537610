// The image reader's read-ahead window: every read gives the file's bytes, wherever it starts and
// however long it is, and nothing past the end.
#include <doctest/doctest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "components/undelete/image_reader.h"

namespace {
std::vector<std::uint8_t> Pattern(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    std::uint32_t seed = 12345;
    for (auto& b : bytes) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(seed >> 16);
    }
    return bytes;
}
}  // namespace

TEST_CASE("reads through the read-ahead window give the file's bytes; nothing past the end") {
    const std::size_t size = 3 * ImageFileReader::kWindow + 777;
    const std::vector<std::uint8_t> bytes = Pattern(size);
    const std::string path = "image_reader_test_" + std::to_string(size) + ".img";
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        REQUIRE(file);
        REQUIRE(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
        std::fclose(file);
    }
    {
        auto reader = ImageFileReader::Open(path);
        REQUIRE(reader);
        CHECK(reader->Size() == size);
        const struct {
            std::uint64_t offset;
            std::size_t length;
        } cases[] = {
            {0, 512},                                  // the first window
            {4096 + 100, 1024},                        // inside it again
            {ImageFileReader::kWindow - 10, 20},       // across the window's end
            {ImageFileReader::kWindow + 5, 1},         // the next window
            {100, ImageFileReader::kWindow},           // large: straight from the file
            {size - 777, 777},                         // the short last window
            {size - 1, 1},                             // the last byte
            {2 * ImageFileReader::kWindow - 4096, 0},  // nothing
            {12, ImageFileReader::kWindow / 2},        // the largest windowed read
            {size - ImageFileReader::kWindow / 2, ImageFileReader::kWindow / 2},
        };
        for (const auto& c : cases) {
            CAPTURE(c.offset);
            CAPTURE(c.length);
            std::vector<std::uint8_t> got(c.length + 1, 0xEE);
            REQUIRE(reader->Read(c.offset, got.data(), c.length));
            CHECK(std::equal(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(c.length),
                             bytes.begin() + static_cast<std::ptrdiff_t>(c.offset)));
            CHECK(got[c.length] == 0xEE);  // no byte written past the request
        }
        std::uint8_t byte = 0;
        CHECK_FALSE(reader->Read(size, &byte, 1));
        CHECK_FALSE(reader->Read(size - 1, &byte, 2));
        CHECK_FALSE(reader->Read(~std::uint64_t{0}, &byte, 1));
        CHECK(reader->Read(size, &byte, 0));
    }
    std::remove(path.c_str());
    CHECK_FALSE(ImageFileReader::Open(path));
}
