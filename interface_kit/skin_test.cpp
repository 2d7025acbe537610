/*
 * Tests loading skins from folders, choosing the active skin from a stored name, and the skin list
 * and selector built on them. Skin::Load reads a skin folder, with the default skin's folder as
 * the fallback for values and pictures. ChooseSkinFolder and LoadSkinChoiceFrom map a stored
 * UseSkin name to a folder under gProgramFolder and set the globals gSkinFolder and gSkin.
 * SkinsFixture builds a temporary program folder and restores both globals afterwards. Tests that
 * set gSkin reset it to an empty Skin so later cases do not see it.
 */
#include "interface_kit/skin.h"

#include <doctest/doctest.h>

#include <cstdlib>
#include <string>

#include "core/environment.h"
#include "core/registry.h"
#include "interface_kit/skin_catalogue.h"
#include "interface_kit/skin_selector.h"
#include "platform/forms/canvas.h"
#include "platform/forms/list_box.h"
#include "platform/forms/test_pump.h"
#include "tests/support/fixtures.h"

namespace {

// CX_SKINS_FOLDER_W is placed between wide literals, so the concatenation forms one wide path to
// the shipped default skin.
const std::wstring kDefaultSkin = L"" CX_SKINS_FOLDER_W L"\\default";

bool CopyTestFile(const std::wstring& from, const std::wstring& to) {
    // With FALSE, CopyFileW overwrites an existing target. The result is true only when the copy
    // succeeded.
    return ::CopyFileW(from.c_str(), to.c_str(), FALSE) != FALSE;
}

// A program folder with skins\default (the shipped one's skin.ini), skins\Dark and skins\Empty (no
// skin.ini).
struct SkinsFixture {
    TempFolder program;
    // Members are initialised in declaration order before the constructor body runs, so these
    // copies hold the globals as they were before the fixture changed them.
    std::wstring savedProgramFolder = gProgramFolder;
    std::wstring savedSkinFolder = gSkinFolder;
    SkinsFixture() {
        // Parents come before children in the list, because CreateDirectoryW makes only the last
        // folder of a path.
        for (const wchar_t* name : {L"skins", L"skins\\default", L"skins\\Dark", L"skins\\Empty"})
            ::CreateDirectoryW(program.File(name).c_str(), nullptr);
        CopyTestFile(kDefaultSkin + L"\\skin.ini", program.File(L"skins\\default\\skin.ini"));
        CopyTestFile(kDefaultSkin + L"\\preview_small.png",
                     program.File(L"skins\\default\\preview_small.png"));
        // Dark gets a skin.ini with only a Display1 line. Empty gets none, which keeps it out of
        // the list.
        WriteTestFile(program.File(L"skins\\Dark\\skin.ini"), "[SkinInfo]\r\nDisplay1=Dunkel\r\n");
        gProgramFolder = program.Path();
    }
    ~SkinsFixture() {
        gProgramFolder = savedProgramFolder;
        // gSkinFolder is restored as well, because LoadSkinChoiceFrom and the tests themselves
        // change it.
        gSkinFolder = savedSkinFolder;
    }
};

}  // namespace

TEST_CASE("a damaged skin: the default skin's values and pictures stand in, or blanks") {
    TempFolder skin;
    std::string garbage = "\x89PNG\r\n\x1a\n";
    for (int i = 0; i < 300; ++i)
        garbage += static_cast<char>(i * 31);
    REQUIRE(WriteTestFile(skin.File(L"skin.ini"), garbage));
    // A picture of the wrong size where the navigation button's hover picture belongs.
    REQUIRE(CopyTestFile(kDefaultSkin + L"\\preview_small.png", skin.File(L"menu_hover.png")));
    REQUIRE(WriteTestFile(skin.File(L"menu_active.png"), "not a picture"));

    const Skin loaded = Skin::Load(skin.Path(), kDefaultSkin);
    CHECK(ReadControlBarColors(loaded.Values()).FontColor == 0x40342B);
    CHECK(ReadNaviColors(loaded.Values()).Normal == 0xFFFFFFFF);

    CHECK(loaded.HasPicture(L"menu_hover.png"));
    // When a size is asked for, a picture of another size is replaced by the default skin's
    // picture.
    const Bitmap32 hover = loaded.Picture(L"menu_hover.png", 181, 40);
    CHECK(hover.Width() == 181);  // the default skin's, not the misfit
    CHECK(AlphaOf(hover.At(90, 20)) > 0);
    CHECK(loaded.Picture(L"menu_active.png", 181, 40).Width() == 181);  // undecodable: the default's
    CHECK(loaded.Picture(L"bg_controlbar.bmp").Height() == 70);         // missing: the default's
    // A picture found in neither skin gives a fully transparent blank of the requested size.
    // Without a size, it gives an empty bitmap, as checked below.
    const Bitmap32 blank = loaded.Picture(L"no_such_picture.png", 30, 20);
    CHECK(blank.Width() == 30);
    CHECK(blank.Height() == 20);
    CHECK(AlphaOf(blank.At(15, 10)) == 0);
    CHECK(loaded.Picture(L"no_such_picture.png").Empty());

    // A skin folder without any skin.ini reads the default's values.
    TempFolder empty;
    CHECK(ReadInfoBarColors(Skin::Load(empty.Path(), kDefaultSkin).Values()).FontColor == 0x40342Bu);
    std::wstring name;
    int size = 0, r = 0, g = 0, b = 0;
    // This overload of ReadSkinFont takes no SkinValues and reads from gSkin, so gSkin is set
    // first and reset at the end.
    gSkin = Skin::Load(empty.Path(), kDefaultSkin);
    ReadSkinFont(L"MainNavi_Buttons_Font", name, size, r, g, b);
    CHECK(name == L"Tahoma");
    CHECK(size == 13);
    // -1 means neither skin sets R for this font.
    CHECK(r == -1);
    gSkin = Skin();
}

TEST_CASE("choosing the skin folder from the stored name") {
    SkinsFixture f;
    const std::wstring skins = f.program.Path() + L"\\skins\\";
    struct Case {
        const wchar_t* useSkin;
        const wchar_t* folder;
    };
    // Names match folders without regard to case. A folder without skin.ini, a missing folder and
    // any name with path steps all lead to default, even one that would resolve back to Dark.
    const Case cases[] = {
        {L"", L"default"},       {L"Default", L"default"},        {L"DEFAULT", L"default"},
        {L"Dark", L"Dark"},      {L"Empty", L"default"},          {L"Missing", L"default"},
        {L"..\\..", L"default"}, {L"Dark\\..\\Dark", L"default"},
    };
    for (const Case& c : cases) {
        // Only the length of the name is captured, which still tells the failing case apart.
        CAPTURE(std::wstring(c.useSkin).size());
        CHECK(ChooseSkinFolder(f.program.Path(), c.useSkin) == skins + c.folder);
    }

    ScratchKey key;
    std::wstring folder;
    // With no UseSkin value under the scratch key, the default folder is chosen.
    CHECK(LoadSkinChoiceFrom(key.Root(), key.Path(), folder) == skins + L"default");
    RegWriteString(key.Root(), key.Path(), L"UseSkin", L"Dark");
    CHECK(LoadSkinChoiceFrom(key.Root(), key.Path(), folder) == skins + L"Dark");
    // LoadSkinChoiceFrom also stores the chosen folder in gSkinFolder and in its out argument, and
    // loads gSkin.
    CHECK(gSkinFolder == folder);
    // The choice is loaded: what the chosen skin lacks, the default's values give (the bars'
    // colours; without them every skinned bar is painted black).
    CHECK(ReadInfoBarColors(gSkin.Values()).ColorFrom != 0);
    // Display1 comes from Dark's own skin.ini, while the bar colours checked above come from the
    // fallback.
    CHECK(gSkin.Values().Text(L"SkinInfo", L"Display1") == L"Dunkel");
    gSkin = Skin();
}

TEST_CASE("the skin list: installed skins, the active one selected, the choice stored") {
    SkinsFixture f;
    // Empty has no skin.ini, so it is not listed.
    CHECK(ListInstalledSkins(f.program.Path()) == std::vector<std::wstring>{L"Dark", L"default"});

    // The active folder is given in other case and must still select the Dark entry.
    gSkinFolder = f.program.Path() + L"\\skins\\DARK";
    ListBox list(nullptr, L"ListBox_Skins");
    FillSkinList(list);
    REQUIRE(list.Count() == 2);
    CHECK(list.ItemIndex() == 0);

    ScratchKey key;
    // The selected entry's name is written as UseSkin. The following call with an empty list
    // removes the value.
    SaveSkinChoiceTo(key.Root(), key.Path(), list);
    CHECK(RegReadString(key.Root(), key.Path(), L"UseSkin") == L"Dark");
    ListBox none(nullptr, L"ListBox_None");
    SaveSkinChoiceTo(key.Root(), key.Path(), none);
    CHECK_FALSE(RegValueExists(key.Root(), key.Path(), L"UseSkin"));

    // Drawing an entry: the preview at (4, 4), the title and lines from x = 140.
    HDC dc = ::CreateCompatibleDC(nullptr);
    BITMAPINFO info = {};
    // The negative height makes a top-down DIB, so row y starts at pixels[y * 400].
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 400, -92, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ::SelectObject(dc, bitmap);
    {
        Canvas canvas(dc);
        canvas.SetFont(Font{});
        // Item 1 is "default", drawn into the whole 400 x 92 bitmap.
        DrawSkinListItem(list, canvas, {1, {0, 0, 400, 92}, false, false});  // "default"
    }
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    auto at = [&](int x, int y) { return pixels[y * 400 + x] & 0xFFFFFF; };
    // GetSysColor returns 0x00BBGGRR, while the DIB's 32-bit pixels read as 0x00RRGGBB. Swapping
    // the outer bytes turns 0x00F0E0D0 into 0xD0E0F0.
    const std::uint32_t window =
        0xFFFFFF & ((::GetSysColor(COLOR_WINDOW) & 0xFF) << 16 | (::GetSysColor(COLOR_WINDOW) & 0xFF00) |
                    (::GetSysColor(COLOR_WINDOW) >> 16 & 0xFF));
    int previewPixels = 0, textPixels = 0;
    // The preview area is 128 x 84 = 10752 pixels, so more than 5000 of them must differ from the
    // window colour.
    for (int y = 4; y < 88; ++y)
        for (int x = 4; x < 132; ++x)
            previewPixels += at(x, y) != window ? 1 : 0;
    for (int y = 20; y < 66; ++y)
        for (int x = 140; x < 400; ++x)
            textPixels += at(x, y) != window ? 1 : 0;
    CHECK(previewPixels > 5000);
    CHECK(textPixels > 100);
    ::DeleteDC(dc);
    ::DeleteObject(bitmap);
}

TEST_CASE("the skin selector lists the skins, shows their banner, and does nothing when exporting texts") {
    SkinsFixture f;
    CopyTestFile(kDefaultSkin + L"\\head_logo.bmp", f.program.File(L"skins\\default\\head_logo.bmp"));
    gSkinFolder = f.program.Path() + L"\\skins\\default";
    {
        // With "-save" the form sets up nothing: no list entries and no logo.
        TForm_SkinSelector exporting(L"-save");
        CHECK(exporting.ListBox_Skins.Count() == 0);
        CHECK(exporting.Image_Logo.Picture().Empty());
    }
    TForm_SkinSelector selector(L"");
    CHECK(selector.ListBox_Skins.Count() == 2);
    // The list is Dark then default, and gSkinFolder points at default.
    CHECK(selector.ListBox_Skins.ItemIndex() == 1);  // "default"
    CHECK(selector.Image_Logo.Picture().Width() == 300);
    CHECK(selector.HTMLabel_FirstStart.Tag == 1);
    // Setting CX_SHOW_MS shows the form for that many milliseconds. A non-numeric value gives 0.
    if (const char* ms = std::getenv("CX_SHOW_MS")) {
        selector.Show();
        PumpFor(static_cast<DWORD>(std::atoi(ms)));
    }
}
