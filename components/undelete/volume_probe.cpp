// components/undelete/volume_probe.cpp — a console look at what the volume readers see in an image:
//   volume_probe IMAGE                     one line per entry: record, path from the root with "/",
//                                          size of the main stream, 1 deleted or 0, condition
//   volume_probe --extract RECORD OUT IMAGE  writes that entry's unnamed stream to OUT
// Texts are written as UTF-8. Exit code 0 on success, 1 on a usage error, 2 when reading fails.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "components/undelete/image_reader.h"
#include "components/undelete/volume_readers.h"

namespace {
// Any value not listed prints as "unknown".
const char* ConditionName(EntryCondition condition) {
    switch (condition) {
        case EntryCondition::Good:
            return "good";
        case EntryCondition::Fair:
            return "fair";
        case EntryCondition::Poor:
            return "poor";
        case EntryCondition::Lost:
            return "lost";
        default:
            return "unknown";
    }
}

// UTF-16 code units (kept in wchar_t) to UTF-8.
void AppendUtf8(std::string& out, const std::wstring& text) {
    // A high surrogate followed by a low one is merged into one code point: 0xD800 with 0xDC00
    // gives 0x10000, written as four bytes. Every other unit is encoded alone by its value range.
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t c = static_cast<std::uint32_t>(text[i]) & 0xFFFF;
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
            const std::uint32_t low = static_cast<std::uint32_t>(text[i + 1]) & 0xFFFF;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
}

// Null when the entry has no unnamed stream, which List prints as size 0 and Extract turns into an
// empty file.
const EntryStream* MainStream(const VolumeEntry& entry) {
    for (const EntryStream& stream : entry.streams) {
        if (stream.name.empty())
            return &stream;
    }
    return nullptr;
}

// Depth-first without recursion: each stack element holds an entry index and the length of its
// parent's path, so one path string is reused by truncating it. Children are pushed in reverse so
// they come out in stored order.
void List(const VolumeScan& scan, std::FILE* out) {
    std::string line;
    std::string buffer;
    buffer.reserve(1 << 20);
    struct Item {
        std::uint32_t index;
        std::size_t pathLength;  // length of the parent's path
    };
    std::string path;
    std::vector<std::pair<std::uint32_t, std::size_t>> stack;
    for (auto it = scan.entries[scan.root].children.rbegin(); it != scan.entries[scan.root].children.rend();
         ++it)
        stack.push_back({*it, 0});
    while (!stack.empty()) {
        const auto [index, parentLength] = stack.back();
        stack.pop_back();
        const VolumeEntry& entry = scan.entries[index];
        // "a" has length 1; its child "b" resizes to 1 and appends "/b", giving "a/b"; top-level
        // entries have length 0 and no leading "/".
        path.resize(parentLength);
        if (!path.empty())
            path.push_back('/');
        AppendUtf8(path, entry.names.front().name);
        const EntryStream* stream = MainStream(entry);
        char numbers[96];
        std::snprintf(numbers, sizeof numbers, "%lld\t", static_cast<long long>(entry.record));
        buffer += numbers;
        buffer += path;
        std::snprintf(numbers, sizeof numbers, "\t%lld\t%d\t%s\n",
                      static_cast<long long>(stream ? stream->size : 0), entry.deleted ? 1 : 0,
                      ConditionName(entry.condition));
        buffer += numbers;
        // Output is gathered and written in blocks near 1 MiB; the rest goes out after the loop.
        if (buffer.size() > (1 << 20) - 4096) {
            std::fwrite(buffer.data(), 1, buffer.size(), out);
            buffer.clear();
        }
        if (entry.isDir) {
            const std::size_t length = path.size();
            for (auto child = entry.children.rbegin(); child != entry.children.rend(); ++child)
                stack.push_back({*child, length});
        }
    }
    std::fwrite(buffer.data(), 1, buffer.size(), out);
}

// The first non-directory entry with that record number is used; a directory with that number is
// reported as not found.
int Extract(BlockReader& image, const VolumeScan& scan, long long record, const char* outPath) {
    for (const VolumeEntry& entry : scan.entries) {
        if (entry.record != record || entry.isDir)
            continue;
        const EntryStream* stream = MainStream(entry);
        // The file is created even when the stream is empty or absent, leaving an empty file.
        std::FILE* out = std::fopen(outPath, "wb");
        if (!out) {
            std::fprintf(stderr, "volume_probe: cannot write %s\n", outPath);
            return 2;
        }
        bool ok = true;
        if (stream && stream->size > 0) {
            StreamClusterReader reader(image, scan, *stream);
            std::vector<std::uint8_t> buffer(scan.clusterSize);
            // Whole clusters are read but only what remains is written: 5000 bytes at 4096 per
            // cluster writes 4096, then 904.
            for (std::int64_t left = stream->size; left > 0 && ok;) {
                ok = reader.ReadClusters(buffer.data(), 1);
                const auto length = static_cast<std::size_t>(std::min<std::int64_t>(left, scan.clusterSize));
                ok = ok && std::fwrite(buffer.data(), 1, length, out) == length;
                left -= static_cast<std::int64_t>(length);
            }
        }
        // fclose is checked as well, since buffered writes can fail there.
        ok = std::fclose(out) == 0 && ok;
        if (!ok)
            std::fprintf(stderr, "volume_probe: the stream of record %lld cannot be read\n", record);
        return ok ? 0 : 2;
    }
    std::fprintf(stderr, "volume_probe: no file with record %lld\n", record);
    return 2;
}

void PrintError(const std::wstring& text) {
    std::string utf8;
    AppendUtf8(utf8, text);
    std::fprintf(stderr, "volume_probe: %s\n", utf8.c_str());
}
}  // namespace

int main(int argc, char** argv) {
    // Extract needs exactly four arguments after the program name; any count other than that or
    // one is a usage error.
    const bool extract = argc == 5 && std::strcmp(argv[1], "--extract") == 0;
    if (argc != 2 && !extract) {
        std::fprintf(stderr, "usage: volume_probe IMAGE\n       volume_probe --extract RECORD OUT IMAGE\n");
        return 1;
    }
    // The image is the last argument in both forms.
    const char* imagePath = argv[argc - 1];
    auto image = ImageFileReader::Open(std::string(imagePath));
    if (!image) {
        std::fprintf(stderr, "volume_probe: cannot open %s\n", imagePath);
        return 2;
    }
    auto scan = ReadVolume(*image, kScanExisting | kScanDeleted | kScanCondition, nullptr);
    if (!scan) {
        PrintError(scan.error());
        return 2;
    }
    if (extract)
        return Extract(*image, *scan, std::strtoll(argv[2], nullptr, 10), argv[3]);
    List(*scan, stdout);
    return 0;
}
