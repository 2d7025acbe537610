/*
 * Wraps the system's common dialogs. Each function fills the Win32 structure from the caller's
 * values and runs the modal dialog. A false return, such as a cancel, becomes an empty optional.
 * Open and save share one helper and differ only in the function called and its flags.
 */
#include "platform/forms/common_dialogs.h"

#include <commdlg.h>

#include <algorithm>
#include <vector>

namespace {

std::optional<std::wstring> RunFileDialog(HWND owner, const FileDialogOptions& o, bool save) {
    // The filter's '|' separators become the NUL separators the dialog wants.
    std::wstring filter = o.filter;
    std::replace(filter.begin(), filter.end(), L'|', L'\0');
    // With the implicit terminator this gives the double NUL ending the list needs: "Text|*.txt"
    // becomes "Text\0*.txt\0\0".
    filter.push_back(L'\0');
    // The buffer is zero-filled, so a copied initial name is always NUL-terminated.
    std::vector<wchar_t> path(32768, L'\0');
    // A longer initial name is truncated so the last slot stays NUL.
    std::copy_n(o.fileName.begin(), std::min(o.fileName.size(), path.size() - 1), path.begin());
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner;
    // An empty filter passes null, meaning no file type list, rather than an empty list.
    ofn.lpstrFilter = o.filter.empty() ? nullptr : filter.c_str();
    ofn.lpstrFile = path.data();
    ofn.nMaxFile = static_cast<DWORD>(path.size());
    ofn.lpstrTitle = o.title.empty() ? nullptr : o.title.c_str();
    ofn.lpstrInitialDir = o.initialFolder.empty() ? nullptr : o.initialFolder.c_str();
    ofn.lpstrDefExt = o.defaultExtension.empty() ? nullptr : o.defaultExtension.c_str();
    // OFN_NOCHANGEDIR keeps the process's current directory from following the user's browsing.
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR |
                (save ? OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST : OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
    BOOL ok = save ? ::GetSaveFileNameW(&ofn) : ::GetOpenFileNameW(&ofn);
    if (!ok)
        return std::nullopt;
    // Construction stops at the first NUL, which yields the single chosen path.
    return std::wstring(path.data());
}

}  // namespace

std::optional<std::wstring> ShowOpenDialog(HWND owner, const FileDialogOptions& options) {
    return RunFileDialog(owner, options, false);
}

std::optional<std::wstring> ShowSaveDialog(HWND owner, const FileDialogOptions& options) {
    return RunFileDialog(owner, options, true);
}

std::optional<COLORREF> ShowColorDialog(HWND owner, COLORREF initial) {
    // Static, so the custom colours persist between calls for the whole process and are shared by
    // every caller.
    static COLORREF custom[16] = {};
    CHOOSECOLORW cc = {};
    cc.lStructSize = sizeof(cc);
    cc.hwndOwner = owner;
    cc.rgbResult = initial;
    cc.lpCustColors = custom;
    // CC_RGBINIT preselects initial; CC_FULLOPEN opens with the custom colour panel expanded.
    cc.Flags = CC_RGBINIT | CC_FULLOPEN;
    if (!::ChooseColorW(&cc))
        return std::nullopt;
    return cc.rgbResult;
}

std::optional<Font> ShowFontDialog(HWND owner, const Font& initial) {
    LOGFONTW lf = {};
    lf.lfHeight = initial.height;
    lf.lfWeight = initial.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = initial.italic;
    lf.lfUnderline = initial.underline;
    lf.lfStrikeOut = initial.strikeOut;
    // The face name is cut to LF_FACESIZE - 1 characters plus the terminator.
    lstrcpynW(lf.lfFaceName, initial.name.c_str(), LF_FACESIZE);
    CHOOSEFONTW cf = {};
    cf.lStructSize = sizeof(cf);
    cf.hwndOwner = owner;
    cf.lpLogFont = &lf;
    cf.rgbColors = initial.color;
    cf.Flags = CF_INITTOLOGFONTSTRUCT | CF_EFFECTS | CF_SCREENFONTS;
    if (!::ChooseFontW(&cf))
        return std::nullopt;
    Font f;
    f.name = lf.lfFaceName;
    f.height = lf.lfHeight;
    // Only weights of FW_BOLD (700) or more count as bold, so a semibold 600 comes back as not
    // bold.
    f.bold = lf.lfWeight >= FW_BOLD;
    f.italic = lf.lfItalic != 0;
    f.underline = lf.lfUnderline != 0;
    f.strikeOut = lf.lfStrikeOut != 0;
    // The colour is returned because CF_EFFECTS lets the user pick it.
    f.color = cf.rgbColors;
    return f;
}
