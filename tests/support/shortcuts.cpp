// tests/support/shortcuts.cpp — MakeShortcut through IShellLinkW and IPersistFile.
#include "tests/support/shortcuts.h"

#include <windows.h>

#include <shlobj.h>
#include <shobjidl.h>

#include "core/com_ptr.h"

// When csidl is not -1, the link points at that special folder's item id list; otherwise it points
// at the path in target.
bool MakeShortcut(const std::wstring& linkPath, const std::wstring& target, int csidl) {
    ComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(link.Put()))))
        return false;
    if (csidl != -1) {
        PIDLIST_ABSOLUTE items = nullptr;
        if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &items)))
            return false;
        const HRESULT set = link->SetIDList(items);
        // The caller owns the list from SHGetSpecialFolderLocation, so it is freed whether
        // SetIDList succeeded or not.
        CoTaskMemFree(items);
        if (FAILED(set))
            return false;
    } else if (FAILED(link->SetPath(target.c_str()))) {
        return false;
    }
    // As gives null when the link lacks IPersistFile. Save with TRUE makes linkPath the file's
    // current name.
    ComPtr<IPersistFile> file = link.As<IPersistFile>();
    return file && SUCCEEDED(file->Save(linkPath.c_str(), TRUE));
}
