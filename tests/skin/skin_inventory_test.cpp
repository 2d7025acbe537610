// The default skin holds every picture, skin.ini key and icon-stripe cell that the pages load
// (art/skin_inventory.tsv), each with a size the pages can use: a page never falls back to a blank
// picture, a black default colour or the stripe's stand-in cell.
#include "tests/skin/skin_files.h"

#include <doctest/doctest.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <set>

using namespace skin_check;

namespace {

const std::string kSkins = CX_SKINS_FOLDER;        // runtime/skins as laid beside the program
const std::string kInventory = CX_SKIN_INVENTORY;  // art/skin_inventory.tsv

// REQUIRE ends the test case when the table is missing or empty, while each malformed row only
// marks a failure, so the well-formed rows are still returned and checked.
std::vector<InventoryRow> LoadInventory() {
    std::string text = ReadWholeFile(kInventory);
    REQUIRE_MESSAGE(!text.empty(), "inventory not found: " << kInventory);
    std::vector<std::string> errors;
    auto rows = ParseInventory(text, errors);
    for (const auto& e : errors)
        FAIL_CHECK("inventory " << e);
    return rows;
}

// File order is kept, which the cell check relies on.
std::vector<InventoryRow> RowsOfKind(const std::vector<InventoryRow>& rows, std::string_view kind) {
    std::vector<InventoryRow> out;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(out),
                 [&](const auto& r) { return r.kind == kind; });
    return out;
}

// Both digit cases pass; an empty string is refused.
bool IsHex(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    });
}

// Why a skin.ini value would not serve as its type; empty when it does.
std::string ValueProblem(std::string_view type, std::string_view value) {
    // The type comes from the inventory's size column. For "colour", "$FF8000" passes while
    // "FF8000" or "$FF80" gives "not $RRGGBB".
    if (value.empty())
        return "empty";
    if (type == "colour")  // "$RRGGBB"
        return value.size() == 7 && value[0] == '$' && IsHex(value.substr(1)) ? "" : "not $RRGGBB";
    // Nine characters, '$' and eight hex digits, the first two being alpha: "$80FF0000" passes,
    // "$00FFFFFF" is refused as invisible.
    if (type == "argb") {  // GDI+ brushes: a six-digit text would reach them with alpha 0, invisible
        if (value.size() != 9 || value[0] != '$' || !IsHex(value.substr(1)))
            return "not $AABBGGRR";
        return value.substr(1, 2) == "00" ? "alpha 0 (invisible)" : "";
    }
    if (type == "int") {
        int32_t n = 0;
        // from_chars takes an optional minus but no '+' or spaces, and must consume the whole
        // text: "-5" passes, "12px" stops early, "3000000000" is out of range.
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        return ec == std::errc() && end == value.data() + value.size() ? "" : "not a 32-bit number";
    }
    if (type == "text")
        return "";
    // A type this function does not know counts as a problem, so a misspelled type in the table
    // fails instead of passing unchecked.
    return "unknown type " + std::string(type);
}

}  // namespace

TEST_CASE("the inventory is complete and well formed") {
    auto rows = LoadInventory();
    std::set<std::string> seen;
    for (const auto& r : rows) {
        CHECK_MESSAGE((r.kind == "file" || r.kind == "ini" || r.kind == "cell"), "unknown kind " << r.kind);
        // Kind and name form the key, so the same name may appear once under each kind.
        CHECK_MESSAGE(seen.insert(r.kind + "|" + r.name).second, "listed twice: " << r.name);
        CHECK_MESSAGE(!r.meaning.empty(), r.name << " has no meaning");
    }

    auto cells = RowsOfKind(rows, "cell");
    // Fewer than 220 cell rows stops the case before the numbering loop.
    REQUIRE(cells.size() >= 220);
    for (size_t i = 0; i < cells.size(); ++i)  // numbered 0, 1, 2, ... in order
        CHECK_MESSAGE(cells[i].name == std::to_string(i), "cell row " << i << " is named " << cells[i].name);

    // Fixed points that pages load without testing for them first.
    const char* required[] = {
        "file|stripe.png",
        "file|default/stripe.png",
        "file|default/skin.ini",
        "file|default/Background_Asker.bmp",
        "file|default/menu_active.png",
        "file|default/menu_hover.png",
        "file|default/bg_MainNavi.bmp",
        "file|default/navi.bmp",
        "file|default/circularprogress/loading_32_11.png",
        "file|darkloading_32_11.png",
        "file|splash.bmp",
        "file|default/preview_small.png",
        "ini|Navi/Font_Normal",
        "ini|SkinInfo/DisplayName",
        "ini|ControlBar/FontColor",
    };
    // Entries use the same "kind|name" form as the set built above.
    for (const char* item : required)
        CHECK_MESSAGE(seen.count(item) == 1, "missing from the inventory: " << item);
}

TEST_CASE("every listed picture exists with its listed size and an encoding the loaders read") {
    auto files = RowsOfKind(LoadInventory(), "file");
    REQUIRE(!files.empty());
    for (const auto& row : files) {
        CAPTURE(row.name);
        std::string bytes = ReadWholeFile(kSkins + "/" + row.name);
        // ReadWholeFile returns empty for a missing file as well as an empty one; either fails
        // this row and the loop moves on.
        if (bytes.empty()) {
            FAIL_CHECK("missing or empty: " << row.name);
            continue;
        }
        // "-" marks a file whose presence is checked but not its header.
        if (row.size == "-")
            continue;
        auto size = ParseSize(row.size);
        // REQUIRE here ends the whole test case at the first malformed size, not just this row.
        REQUIRE_MESSAGE(size.has_value(), "bad size " << row.size);
        std::string error;
        auto header = ReadImageHeader(bytes, error);
        if (!header) {
            FAIL_CHECK(row.name << ": " << error);
            continue;
        }
        CHECK(header->width == size->first);
        CHECK(header->height == size->second);
        bool png_name = row.name.ends_with(".png");
        // Name and content must agree both ways: PNG bytes under another name fail, as do other
        // bytes under a .png name.
        CHECK_MESSAGE((header->format == ImageFormat::Png) == png_name,
                      "content does not match the extension");
        if (header->format == ImageFormat::Png) {  // 8-bit RGBA: the stripe cutter and image lists need alpha
            CHECK(header->bits == 8);
            CHECK(header->colour_type == 6);
        } else {  // uncompressed rows
            // For BMP, colour_type holds the compression field.
            CHECK(header->colour_type == 0);
        }
    }
}

TEST_CASE("the icon stripe has a 64-pixel cell for every listed index, in both copies") {
    auto cells = RowsOfKind(LoadInventory(), "cell");
    std::string program_copy = ReadWholeFile(kSkins + "/stripe.png");
    std::string skin_copy = ReadWholeFile(kSkins + "/default/stripe.png");
    // Only the skin copy is required; an empty program copy then fails the comparison.
    REQUIRE(!skin_copy.empty());
    CHECK_MESSAGE(program_copy == skin_copy, "skins/stripe.png differs from skins/default/stripe.png");

    std::string error;
    auto header = ReadImageHeader(skin_copy, error);
    REQUIRE_MESSAGE(header.has_value(), error);
    CHECK(header->height == 64);
    CHECK(header->width % 64 == 0);
    // For example, 220 cell rows need a 14080 x 64 stripe, since 14080 / 64 = 220.
    CHECK(header->width / 64 == static_cast<int32_t>(cells.size()));
}

TEST_CASE("skin.ini holds every listed key with a value of its type") {
    auto keys = RowsOfKind(LoadInventory(), "ini");
    REQUIRE(!keys.empty());
    IniFile ini = ParseIni(ReadWholeFile(kSkins + "/default/skin.ini"));
    for (const auto& row : keys) {
        // Splits at the first '/', so "Navi/Font_Normal" looks up key Font_Normal in section Navi.
        size_t slash = row.name.find('/');
        REQUIRE_MESSAGE(slash != std::string::npos, "not Section/Key: " << row.name);
        auto value = IniValue(ini, row.name.substr(0, slash), row.name.substr(slash + 1));
        if (!value) {
            FAIL_CHECK("skin.ini lacks " << row.name);
            continue;
        }
        // For ini rows the size column holds the value type.
        std::string problem = ValueProblem(row.size, *value);
        CHECK_MESSAGE(problem.empty(), row.name << " = " << *value << ": " << problem);
    }
}

TEST_CASE("every picture in the skins folder is listed, so none is forgotten by the renderer") {
    std::set<std::string> listed;
    for (const auto& row : RowsOfKind(LoadInventory(), "file"))
        listed.insert(row.name);
    namespace fs = std::filesystem;
    int pictures = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(kSkins))) {
        std::string ext = entry.path().extension().string();
        // Only regular files whose extension is exactly ".png" or ".bmp" count.
        if (!entry.is_regular_file() || (ext != ".png" && ext != ".bmp"))
            continue;
        ++pictures;
        // generic_string gives '/' separators, matching names such as "default/stripe.png".
        std::string rel = fs::relative(entry.path(), fs::path(kSkins)).generic_string();
        CHECK_MESSAGE(listed.count(rel) == 1, "not in the inventory: " << rel);
    }
    // Guards against an empty or wrong folder, where the loop would pass with nothing checked.
    CHECK(pictures > 0);
}

TEST_CASE("the header reader refuses what a loader would refuse") {
    // png is the start of the 16 x 8 RGBA file named in the first case; png_end is a closing chunk
    // appended to make the file whole.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x08\x08\x06\0\0\0\0\0\0\0", 33);
    std::string png_end = std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12);
    // Fills the BMP file and info headers: width 4 at offset 18, height 2 at 22, one plane, 24
    // bits per pixel and the compression field at 30. Each row is 4 x 3 = 12 bytes, already a
    // multiple of 4, so two rows need 24 bytes after the 54-byte headers; a 54 + 10 byte file
    // cannot hold them.
    auto bmp = [](uint32_t recorded_size, uint32_t compression, size_t actual_size) {
        std::string b(actual_size, '\0');
        auto put32 = [&](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i)
                b[at + i] = static_cast<char>(v >> (8 * i));
        };
        b[0] = 'B', b[1] = 'M';
        put32(2, recorded_size), put32(10, 54), put32(14, 40), put32(18, 4), put32(22, 2);
        b[26] = 1, b[28] = 24;
        put32(30, compression);
        return b;
    };
    // The third case overwrites the chunk type at offset 12; only the first and fourth cases must
    // be accepted.
    struct Case {
        const char* what;
        std::string bytes;
        bool ok;
    } cases[] = {
        {"a whole 16 x 8 RGBA PNG", png + png_end, true},
        {"a PNG cut after its header", png, false},
        {"a PNG whose first chunk is not IHDR", std::string(png).replace(12, 4, "IDAT") + png_end, false},
        {"a 4 x 2 24-bit BMP", bmp(54 + 24, 0, 54 + 24), true},
        {"a BMP that claims more bytes than it has", bmp(200, 0, 54 + 24), false},
        {"a BMP whose rows do not fit", bmp(54 + 10, 0, 54 + 10), false},
        {"a GIF", "GIF89a" + std::string(60, '\0'), false},
        {"an empty file", "", false},
    };
    for (const auto& c : cases) {
        CAPTURE(c.what);
        std::string error;
        auto header = ReadImageHeader(c.bytes, error);
        CHECK(header.has_value() == c.ok);
        // Widths are checked only for accepted headers: 16 for the PNG, 4 for the BMP.
        if (header && c.ok)
            CHECK(header->width == (header->format == ImageFormat::Png ? 16 : 4));
    }
}
