/*
 * Reads the inputs of the skin check: tab-separated inventory rows, INI text parsed into
 * upper-cased sections and keys, PNG and BMP headers with size and truncation checks, "WxH" sizes,
 * and whole files. The functions share no state, and problems come back as an error string or list
 * through an out parameter, or as an empty optional. SplitLines and Trim feed both text parsers.
 * ReadImageHeader picks ReadPng or ReadBmp from the file's first bytes.
 */
#include "tests/skin/skin_files.h"

#include <charconv>
#include <fstream>
#include <iterator>

namespace skin_check {
namespace {

// Changes ASCII letters only; all other bytes are kept.
std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

// Strips spaces and tabs at both ends, and a carriage return only at the end.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// A final newline makes no empty last line: "a\r\nb\n" gives "a" and "b", and empty input gives no
// lines.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// Callers must guarantee four readable bytes at at; there is no bounds check here.
uint32_t Be32(std::string_view b, size_t at) {
    auto u = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])); };
    return u(0) << 24 | u(1) << 16 | u(2) << 8 | u(3);
}

uint32_t Le32(std::string_view b, size_t at) {
    auto u = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])); };
    return u(3) << 24 | u(2) << 16 | u(1) << 8 | u(0);
}

uint16_t Le16(std::string_view b, size_t at) {
    auto u = [&](size_t i) { return static_cast<uint16_t>(static_cast<unsigned char>(b[at + i])); };
    return static_cast<uint16_t>(u(1) << 8 | u(0));
}

std::optional<ImageHeader> ReadPng(std::string_view f, std::string& error) {
    // Signature, then the IHDR chunk: length 13, type, width, height, depth, colour type, ...
    if (f.size() < 8 + 8 + 13 + 4) {
        error = "PNG shorter than its header";
        return std::nullopt;
    }
    if (Be32(f, 8) != 13 || f.substr(12, 4) != "IHDR") {
        error = "PNG does not start with IHDR";
        return std::nullopt;
    }
    ImageHeader h{ImageFormat::Png, static_cast<int32_t>(Be32(f, 16)), static_cast<int32_t>(Be32(f, 20)),
                  static_cast<unsigned char>(f[24]), static_cast<unsigned char>(f[25])};
    // Widths or heights of 2^31 or more turn negative as int32_t and are refused together with
    // zero.
    if (h.width <= 0 || h.height <= 0) {
        error = "PNG with an empty or oversized picture";
        return std::nullopt;
    }
    // The last 12 bytes of a complete PNG are the IEND chunk's length, type and CRC, so the type
    // sits 8 bytes from the end.
    if (f.substr(f.size() - 8, 4) != "IEND") {
        error = "PNG without IEND (truncated)";
        return std::nullopt;
    }
    return h;
}

std::optional<ImageHeader> ReadBmp(std::string_view f, std::string& error) {
    // A 14-byte file header plus the 40-byte minimum info header. The fields are read at offsets
    // 2, 10, 14, 18, 22, 26 (planes, which must be 1), 28 and 30.
    if (f.size() < 14 + 40) {
        error = "BMP shorter than its headers";
        return std::nullopt;
    }
    uint32_t file_size = Le32(f, 2), bits_offset = Le32(f, 10), info_size = Le32(f, 14);
    if (file_size != f.size()) {
        error = "BMP records " + std::to_string(file_size) + " bytes but has " + std::to_string(f.size());
        return std::nullopt;
    }
    if (info_size < 40 || Le16(f, 26) != 1) {
        error = "BMP with an unknown info header";
        return std::nullopt;
    }
    auto width = static_cast<int32_t>(Le32(f, 18));
    auto height = static_cast<int32_t>(Le32(f, 22));
    int bits = Le16(f, 28);
    auto compression = static_cast<int>(Le32(f, 30));
    if (height < 0)  // top-down rows
        height = -height;
    if (width <= 0 || height <= 0) {
        error = "BMP with an empty picture";
        return std::nullopt;
    }
    if (compression == 0) {
        // Rows are padded to whole 4-byte words: width 3 at 24 bits gives (72+31)/32*4 = 12 bytes.
        // The sum is done in 64 bits, and bits_offset is checked first so the subtraction cannot
        // wrap. Only uncompressed pictures are checked.
        uint64_t row = (static_cast<uint64_t>(width) * static_cast<uint64_t>(bits) + 31) / 32 * 4;
        if (bits_offset > f.size() || row * static_cast<uint64_t>(height) > f.size() - bits_offset) {
            error = "BMP pixel rows do not fit the file";
            return std::nullopt;
        }
    }
    return ImageHeader{ImageFormat::Bmp, width, height, bits, compression};
}

}  // namespace

std::vector<InventoryRow> ParseInventory(std::string_view text, std::vector<std::string>& errors) {
    std::vector<InventoryRow> rows;
    // Counts every line, skipped ones too, so error numbers match the file.
    int number = 0;
    for (std::string_view line : SplitLines(text)) {
        ++number;
        // Only a '#' in the very first column marks a comment.
        if (Trim(line).empty() || line.front() == '#')
            continue;
        std::vector<std::string> fields;
        size_t start = 0;
        // Every tab splits, so empty fields are kept: "a\tb\t\t\t" gives five fields.
        for (;;) {
            size_t tab = line.find('\t', start);
            fields.emplace_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
            if (tab == std::string_view::npos)
                break;
            start = tab + 1;
        }
        if (fields.size() != 5 || fields[0].empty() || fields[1].empty()) {
            errors.push_back("line " + std::to_string(number) + ": expected 5 tab-separated fields");
            continue;
        }
        rows.push_back({fields[0], fields[1], fields[2], fields[3], fields[4]});
    }
    return rows;
}

IniFile ParseIni(std::string_view text) {
    IniFile ini;
    std::string section;
    // Lines before the first section header are ignored.
    bool in_section = false;
    for (std::string_view raw : SplitLines(text)) {
        std::string_view line = Trim(raw);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            size_t close = line.find(']');
            // A missing ']' takes the rest of the line as the name. The section is created even
            // when it stays empty.
            section = Upper(Trim(line.substr(1, close == std::string_view::npos ? close : close - 1)));
            in_section = true;
            ini[section];
            continue;
        }
        size_t eq = line.find('=');
        if (!in_section || eq == std::string_view::npos)
            continue;
        // emplace keeps the first of any duplicate keys, and values keep their case.
        ini[section].emplace(Upper(Trim(line.substr(0, eq))), std::string(Trim(line.substr(eq + 1))));
    }
    return ini;
}

// The lookup ignores case because names were stored upper-cased.
std::optional<std::string> IniValue(const IniFile& ini, std::string_view section, std::string_view key) {
    auto s = ini.find(Upper(section));
    if (s == ini.end())
        return std::nullopt;
    auto k = s->second.find(Upper(key));
    if (k == s->second.end())
        return std::nullopt;
    return k->second;
}

std::optional<ImageHeader> ReadImageHeader(std::string_view file, std::string& error) {
    static constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);
    if (file.substr(0, 8) == kPngSignature)
        return ReadPng(file, error);
    if (file.substr(0, 2) == "BM")
        return ReadBmp(file, error);
    error = "neither PNG nor BMP";
    return std::nullopt;
}

// Both numbers must fill their side exactly and be positive. "640x480" gives (640, 480), while
// "640x", "+5x5", "5x5 " and a number too large for int32_t all fail.
std::optional<std::pair<int32_t, int32_t>> ParseSize(std::string_view text) {
    size_t x = text.find('x');
    if (x == std::string_view::npos)
        return std::nullopt;
    int32_t w = 0, h = 0;
    auto [pw, ew] = std::from_chars(text.data(), text.data() + x, w);
    auto [ph, eh] = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
    if (ew != std::errc() || eh != std::errc() || pw != text.data() + x || ph != text.data() + text.size() ||
        w <= 0 || h <= 0)
        return std::nullopt;
    return std::pair{w, h};
}

std::string ReadWholeFile(const std::string& path) {
    // Binary mode keeps the bytes as stored; a file that cannot be opened reads as empty.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace skin_check
