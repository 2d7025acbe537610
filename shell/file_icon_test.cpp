// Tests of the icons the list pages take out of program files.
#include "shell/file_icon.h"

#include <windows.h>

#include <doctest/doctest.h>

#include <algorithm>
#include <string>

namespace {

// The system folder plus the file name; the folder is read into a MAX_PATH buffer.
std::wstring SystemFile(const wchar_t* name) {
    wchar_t folder[MAX_PATH] = {};
    GetSystemDirectoryW(folder, MAX_PATH);
    return std::wstring(folder) + L"\\" + name;
}

}  // namespace

TEST_CASE("file icon: a library's icon in either size; nothing for no file, a bare %1 or a missing file") {
    struct Case {
        std::wstring file;
        int index;
        bool large;
        int size;  // 0: an empty picture
    };
    // shell32.dll is used for an existing library; index 100000 asks for an icon beyond the ones
    // it holds.
    const Case cases[] = {
        {SystemFile(L"shell32.dll"), 0, true, 32},
        {SystemFile(L"shell32.dll"), 0, false, 16},
        {SystemFile(L"shell32.dll"), 100000, true, 0},  // no such icon
        {L"", 0, true, 0},
        {L"%1", 0, true, 0},
        {SystemFile(L"no-such-library.dll"), 0, false, 0},
    };
    for (const Case& c : cases) {
        CAPTURE(c.file);
        CAPTURE(c.index);
        const Bitmap32 icon = FileIcon(c.file, c.index, c.large);
        CHECK(icon.Width() == c.size);
        CHECK(icon.Height() == c.size);
        // At least one pixel must have non-zero alpha, so an empty transparent square of the right
        // size fails.
        if (c.size > 0)  // drawn, not a blank square
            CHECK(std::any_of(icon.Pixels().begin(), icon.Pixels().end(),
                              [](Argb p) { return AlphaOf(p) != 0; }));
    }
}
