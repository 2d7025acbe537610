// tools/page_gallery/scenes_disk_space.cpp — the disk space explorer page after a real analysis: drive
// D of the gallery is a generated tree of documents, music, pictures, videos and programs (files of
// their real sizes, written sparse) in the gallery's temporary folder, read through undelete.dll.
#include <windows.h>

#include <memory>
#include <string>

#include "analysis/disk_space_page.h"
#include "core/environment.h"
#include "platform/forms/application.h"
#include "tests/support/fixtures.h"
#include "tools/page_gallery/gallery_scenes.h"

namespace {

// A file of `size` bytes without writing them (sparse where the file system allows).
void MakeSizedFile(const std::wstring& path, std::int64_t size) {
    // The folder is everything before the last backslash of the path.
    const std::wstring folder = path.substr(0, path.find_last_of(L'\\'));
    // Each ancestor folder is created in turn, since CreateDirectoryW makes only one level. The
    // search starts at index 3 to skip the backslash of the drive root. For example, a path under
    // C:\Temp\cx creates C:\Temp first, then C:\Temp\cx. The last pass, with npos, creates the
    // whole folder and then stops. Folders that already exist just make the call fail.
    for (std::size_t at = folder.find(L'\\', 3);; at = folder.find(L'\\', at + 1)) {
        CreateDirectoryW(folder.substr(0, at).c_str(), nullptr);
        if (at == std::wstring::npos)
            break;
    }
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A file that cannot be created is skipped without notice.
    if (file == INVALID_HANDLE_VALUE)
        return;
    LARGE_INTEGER end;
    end.QuadPart = size;
    // Moving the pointer to size and setting the end there gives the file its length without
    // writing any bytes.
    if (SetFilePointerEx(file, end, nullptr, FILE_BEGIN))
        SetEndOfFile(file);
    CloseHandle(file);
}

std::wstring GalleryDrive() {
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    const std::wstring root = std::wstring(temp) + L"cx_gallery_disk_space";
    // The tree from an earlier run is removed, so the analysis sees only the items below.
    RemoveTree(root);
    struct Item {
        const wchar_t* path;
        std::int64_t size;
    };
    // kMb is one MiB as a 64-bit value. Products like 3920 * kMb, about 3.8 GiB, are therefore
    // computed in 64 bits.
    constexpr std::int64_t kMb = 1 << 20;
    const Item items[] = {
        {L"Videos\\Holiday 2015.mp4", 1730 * kMb},
        {L"Videos\\Wedding\\Ceremony.avi", 2410 * kMb},
        {L"Videos\\Wedding\\Party.avi", 1985 * kMb},
        {L"Music\\Jazz\\Take Five.mp3", 7 * kMb},
        {L"Music\\Jazz\\So What.mp3", 9 * kMb},
        {L"Music\\Classic\\Symphony No. 9.wav", 612 * kMb},
        {L"Music\\Classic\\Four Seasons.ogg", 48 * kMb},
        {L"Pictures\\2014\\IMG_0001.jpg", 4 * kMb},
        {L"Pictures\\2014\\IMG_0002.jpg", 5 * kMb},
        {L"Pictures\\2015\\Panorama.tif", 312 * kMb},
        {L"Pictures\\Scans\\passport.png", 3 * kMb},
        {L"Documents\\Tax 2015.xls", 2 * kMb},
        {L"Documents\\Letters\\Application.doc", 180 * 1024},
        {L"Documents\\Letters\\Landlord.rtf", 44 * 1024},
        {L"Documents\\Manuals\\Camera.pdf", 26 * kMb},
        {L"Programs\\Tools\\setup.exe", 154 * kMb},
        {L"Programs\\Tools\\helper.dll", 3 * kMb},
        {L"Programs\\Games\\game.dat", 3920 * kMb},
        {L"Backup\\mail-archive.zip", 1240 * kMb},
        {L"Backup\\photos-2013.rar", 860 * kMb},
        {L"pagefile.tmp", 1024 * kMb},
        {L"readme.txt", 2 * 1024},
    };
    // The generated tree holds 22 files in nested folders such as Videos\Wedding.
    for (const Item& item : items)
        MakeSizedFile(root + L"\\" + item.path, item.size);
    return root;
}

std::unique_ptr<Form> MakeGalleryDiskSpace(ShellServices* shell) {
    const std::wstring drive = GalleryDrive();
    DiskSpacePageSource source;
    source.driveItems = [] { return std::vector<std::wstring>{L"C: [Windows]", L"D: [Data]"}; };
    // Every drive reports type 3, which GetDriveType uses for a fixed disk.
    source.driveType = [](const std::wstring&) { return 3u; };
    source.driveSpace = [](wchar_t, std::int64_t& freeBytes, std::int64_t& totalBytes) {
        totalBytes = std::int64_t{500} << 30;
        freeBytes = std::int64_t{180} << 30;
        return true;
    };
    // Every drive letter maps to the generated folder, so analysing D reads that tree.
    source.volumeRoot = [drive](wchar_t) { return drive + L"\\"; };
    // Opening a path from the page does nothing in the gallery.
    source.openPath = [](const std::wstring&) {};
    auto page = std::make_unique<TForm_DSP>(shell, std::move(source));
    // The start arguments are cleared before DoCreate and FinishCreation, so creation sees none.
    page->StartArguments.clear();
    page->DoCreate();
    page->FinishCreation();
    return page;
}

}  // namespace

GALLERY_SCENE(
    L"TForm_DSP",
    [](Form& form, ShellServices&, const std::wstring&) {
        auto* page = dynamic_cast<TForm_DSP*>(&form);
        if (!page)
            return;
        // FormShow runs first. Then drive D is chosen and its analysis is started. Pending
        // messages are processed, so the results reach the page.
        page->FormShow();
        page->SelectDrive(L'D');
        page->AdvToolBarButton_AnalyseClick();
        App().ProcessMessages();
    },
    &MakeGalleryDiskSpace);
