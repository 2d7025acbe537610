// tools/page_gallery/scenes_undelete.cpp — the undeleter page after a search of two FAT images
// made here (drives C and D of the picture), a few rows checked and a folder filter set.
#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "file_tools/undeleter_page.h"
#include "file_tools/undeleter_test_image.h"
#include "platform/forms/application.h"
#include "tools/page_gallery/gallery_scenes.h"

namespace {

// Each byte comes from a linear congruential step on seed, so the same seed always yields the same
// bytes and the images are identical from run to run.
std::string Filler(std::size_t count, unsigned seed) {
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i) {
        // Unsigned arithmetic wraps modulo 2^32, so this overflow is well defined.
        seed = seed * 1103515245u + 12345u;
        // The char cast keeps only bits 16 to 23 of the new state.
        bytes[i] = static_cast<char>(seed >> 16);
    }
    return bytes;
}

// If GetTempPathW fails, temp stays zeroed and the result is the bare file name, relative to the
// current directory.
std::wstring ImagePath(wchar_t letter) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    return std::wstring(temp) + L"cx_gallery_undelete_" + letter + L".img";
}

// Returns whether the stream is still good after truncating and writing; callers here ignore the
// result.
bool WriteImage(wchar_t letter, const std::vector<FatTestFile>& files) {
    const std::vector<std::uint8_t> image = MakeFatTestImage(files);
    std::ofstream out(ImagePath(letter).c_str(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    return static_cast<bool>(out);
}

// Both images are written before the page is built, so the volumeRoot lookups below find existing
// files.
std::unique_ptr<Form> MakeImagePage(ShellServices* shell) {
    WriteImage(L'C', {
                         {L"Dokumente", L"Bewerbung Mustermann 2016.docx", Filler(24500, 1)},
                         {L"Dokumente", L"Steuererklärung 2015.pdf", Filler(61200, 2), true, 40},
                         {L"Dokumente", L"Notizen.txt", Filler(1800, 3)},
                         {L"Dokumente", L"Vertrag Wohnung.pdf", Filler(38000, 4)},
                         {L"Bilder", L"Urlaub Ostsee 001.jpg", Filler(142000, 5)},
                         {L"Bilder", L"Urlaub Ostsee 002.jpg", Filler(131000, 6), true, 12},
                         {L"Bilder", L"Geburtstag Oma.png", Filler(88000, 7)},
                         {L"Bilder", L"Scan_0041.tif", Filler(97000, 8), true, 190},
                         {L"Musik", L"Demo Aufnahme.mp3", Filler(210000, 9)},
                         {L"$RECYCLE.BIN", L"$RZ3K9QX.xlsx", Filler(15800, 10)},
                         {L"$RECYCLE.BIN", L"$R7HL2PA.lnk", Filler(900, 11)},
                         {L"", L"Präsentation Q3.pptx", Filler(176000, 12)},
                         {L"", L"setup.log", Filler(4100, 13)},
                         {L"", L"Einkaufsliste.txt", "Milch, Brot, Käse", false},
                     });
    WriteImage(L'D', {{L"Projekte", L"Angebot Kunde A.docx", Filler(30000, 14)}});
    UndeletePageSource source;
    // Each drive letter resolves to its temp image file, so the page reads these images instead of
    // real volumes.
    source.volumeRoot = [](wchar_t letter) { return ImagePath(letter); };
    source.driveItems = [] { return std::vector<std::wstring>{L"C: [System]", L"D: [Daten]"}; };
    source.driveType = [](const std::wstring&) { return 3u; };
    source.driveSpace = [](wchar_t, std::int64_t& freeBytes, std::int64_t& totalBytes) {
        // Free and total are set equal, so every drive reports no used space.
        freeBytes = totalBytes = 1474560;
        return true;
    };
    // The folder prompt answers with an empty path and the stats counter does nothing, so neither
    // acts outside the page.
    source.askFolder = [](const std::wstring&) { return std::wstring{}; };
    source.statsAddToCounter = [](const std::wstring&, std::int64_t) {};
    auto page = MakePage<TForm_UNDELETE>(shell, std::move(source));
    page->StartArguments.clear();
    return page;
}

}  // namespace

GALLERY_SCENE(
    L"TForm_UNDELETE",
    [](Form& form, ShellServices&, const std::wstring&) {
        // The static_cast relies on this scene being registered with MakeImagePage, which always
        // builds a TForm_UNDELETE.
        auto& page = static_cast<TForm_UNDELETE&>(form);
        page.AdvToolBarButton_RefreshClick();
        // Lets queued messages from the refresh be handled before the rows are walked.
        App().ProcessMessages();
        // Two documents and a picture checked, the first picture selected.
        int index = 0;
        // ForEach visits rows in order, so rows 0, 2 and 4 are checked and row 4 is also selected.
        page.Rows().ForEach([&](UndeleteTree::Node& node) {
            if (index == 0 || index == 2 || index == 4)
                page.Rows().SetCheckState(&node, CheckState::Checked);
            if (index == 4)
                page.Rows().SetSelected(&node, true);
            ++index;
        });
        page.VirtualDrawTree_Undeleter.SortTree(0, SortDirection::Ascending);
        page.Update_Labels(0, 0);
        // Handles the messages queued by the sort and label update before the scene returns.
        App().ProcessMessages();
    },
    MakeImagePage);
