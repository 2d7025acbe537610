/*
 * Shows the shell's folder browser and returns the chosen file-system path. Both public calls
 * share `Browse` and differ only in the flags passed.
 */
#include "core/folder_picker.h"

#include <shlobj.h>

namespace {
// BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_NEWDIALOGSTYLE, as the browser's flags.
constexpr UINT kPickerFlags = 0x51;
constexpr UINT kNoNewFolderButton = 0x200;

// On BFFM_INITIALIZED it selects `data`; TRUE tells the browser that `data` is a path string, not
// an item list.
int CALLBACK SelectInitialFolder(HWND window, UINT message, LPARAM, LPARAM data) {
    if (message == BFFM_INITIALIZED && data)
        SendMessageW(window, BFFM_SETSELECTIONW, TRUE, data);
    return 0;
}

bool IsVistaOrLater() {
    // The major version is the low byte of the low word of GetVersion's result.
    return LOBYTE(LOWORD(GetVersion())) >= 6;
}

std::wstring Browse(const std::wstring& title, const std::wstring& initialFolder, HWND owner, UINT flags) {
    BROWSEINFOW info = {};
    info.hwndOwner = owner;
    info.lpszTitle = title.c_str();
    info.ulFlags = flags;
    if (!initialFolder.empty()) {
        info.lpfn = SelectInitialFolder;
        // The string's buffer stays valid because `Browse` holds the reference until the modal
        // browser returns.
        info.lParam = reinterpret_cast<LPARAM>(initialFolder.c_str());
    }
    PIDLIST_ABSOLUTE item = SHBrowseForFolderW(&info);
    if (!item)
        return {};
    wchar_t path[MAX_PATH + 1] = {};
    const bool isFolder = SHGetPathFromIDListW(item, path);
    // The item list from the browser is freed on both paths.
    CoTaskMemFree(item);
    // The path conversion fails for items without a file-system path, which then give an empty
    // result.
    return isFolder ? std::wstring(path) : std::wstring();
}
}  // namespace

std::wstring BrowseForExistingFolder(const std::wstring& title,
                                     const std::wstring& initialFolder,
                                     HWND owner) {
    return Browse(title, initialFolder, owner, kPickerFlags | (IsVistaOrLater() ? kNoNewFolderButton : 0));
}

std::wstring BrowseForFolder(const std::wstring& title, const std::wstring& initialFolder, HWND owner) {
    return Browse(title, initialFolder, owner, kPickerFlags);
}
