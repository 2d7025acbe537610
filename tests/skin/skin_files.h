// Readers for the default skin's files, just deep enough to check them: the inventory table, the
// sections and keys of skin.ini, and the size and encoding in a PNG or BMP header.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skin_check {

// One row of art/skin_inventory.tsv.
struct InventoryRow {
    std::string kind;  // "file", "ini" or "cell"
    std::string name;  // path under skins/, "Section/Key" or the cell index
    std::string size;  // "WxH", "-", or the value type of an ini key
    std::string source;
    std::string meaning;
};

// Rows in file order; comment lines (#) and blank lines skipped. A row without exactly five
// tab-separated fields is reported in `errors` ("line N: ...") and left out.
std::vector<InventoryRow> ParseInventory(std::string_view text, std::vector<std::string>& errors);

// skin.ini as Windows reads it: section and key names compared ignoring ASCII case, ';' comments,
// the first occurrence of a key wins, CR LF or LF line ends. Keys are stored upper-cased.
using IniFile = std::map<std::string, std::map<std::string, std::string>>;
IniFile ParseIni(std::string_view text);
std::optional<std::string> IniValue(const IniFile& ini, std::string_view section, std::string_view key);

enum class ImageFormat {
    Png,
    Bmp
};

struct ImageHeader {
    ImageFormat format;
    int32_t width;
    int32_t height;
    int bits;         // PNG: bit depth per channel; BMP: bits per pixel
    int colour_type;  // PNG colour type (6 = RGBA); BMP: compression (0 = none)
};

// Parses the header of a whole PNG or BMP file. Fails (nullopt, reason in `error`) for anything
// else, for a truncated file, and for a BMP whose recorded sizes do not fit the file.
std::optional<ImageHeader> ReadImageHeader(std::string_view file, std::string& error);

// "WxH" -> {W, H}; nullopt when malformed.
std::optional<std::pair<int32_t, int32_t>> ParseSize(std::string_view text);

std::string ReadWholeFile(const std::string& path);  // empty when missing

}  // namespace skin_check
