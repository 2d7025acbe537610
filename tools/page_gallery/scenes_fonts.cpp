// tools/page_gallery/scenes_fonts.cpp — the font manager with real fonts: Debian's DejaVu and Liberation
// families and Wine's own faces, registered under a gallery key and loaded for this process so every
// row draws its sample.
#include <windows.h>

#include <string>

#include "core/registry.h"
#include "customization/fonts_page.h"
#include "tools/page_gallery/gallery_scenes.h"

GALLERY_SCENE(L"TForm_FONTS", [](Form& form, ShellServices&, const std::wstring& work) {
    auto* page = dynamic_cast<TForm_FONTS*>(&form);
    if (!page)
        return;
    page->VeskThreadTimer_Starter.Enabled = false;
    const std::wstring key = L"Software\\CX2016 Gallery\\FONTS";
    // The gallery key is deleted first, so it holds only the fonts registered in this run.
    RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
    const std::wstring folders[] = {L"Z:\\usr\\share\\fonts\\truetype\\dejavu",
                                    L"Z:\\usr\\share\\fonts\\truetype\\liberation",
                                    L"Z:\\usr\\share\\wine\\fonts"};
    for (const std::wstring& folder : folders) {
        WIN32_FIND_DATAW found{};
        HANDLE find = FindFirstFileW((folder + L"\\*.ttf").c_str(), &found);
        // A folder that does not exist or has no .ttf files is skipped.
        if (find == INVALID_HANDLE_VALUE)
            continue;
        do {
            const std::wstring file = folder + L"\\" + found.cFileName;
            std::wstring name = found.cFileName;
            // The four characters of ".ttf" are dropped and each dash becomes a space. For
            // example, "DejaVuSerif-Italic.ttf" becomes "DejaVuSerif Italic", the row selected
            // below.
            name = name.substr(0, name.size() - 4);
            for (std::size_t dash = name.find(L'-'); dash != std::wstring::npos; dash = name.find(L'-'))
                name[dash] = L' ';
            // FR_PRIVATE loads the font for this process only. Each row can draw its sample
            // without installing the font system-wide.
            AddFontResourceExW(file.c_str(), FR_PRIVATE, nullptr);
            // Each value is named after the font with " (TrueType)" appended and holds the font
            // file's full path.
            RegWriteString(HKEY_CURRENT_USER, key, name + L" (TrueType)", file);
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }
    // One bitmap font entry is added, and it gives only a file name as its data.
    RegWriteString(HKEY_CURRENT_USER, key, L"MS Sans Serif 8,10,12,14,18,24", L"sserife.fon");
    FontsPageSetup setup;
    setup.root = HKEY_CURRENT_USER;
    setup.key = key;
    setup.backupFolder = work + L"\\fonts_backups";
    page->UseSetup(setup);
    // The screen font list is cleared before the refresh, so the rows come from the gallery key.
    page->ScreenFonts.clear();
    page->AdvToolBarButton_RefreshClick();
    // The "DejaVuSerif Italic" row, if present, becomes the only selected row and is focused. The
    // change handler then updates the page.
    for (auto* node = page->Rows.GetFirst(); node; node = page->Rows.GetNext(node)) {
        if (node->Data.Name == L"DejaVuSerif Italic") {
            page->Rows.ClearSelection();
            page->Rows.SetSelected(node, true);
            page->Rows.SetFocusedNode(node);
            break;
        }
    }
    page->VirtualDrawTree_FontsChange();
});
