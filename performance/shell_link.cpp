/*
 * Reads, repoints and creates Windows shortcut files through the shell's COM link object. Each
 * public function opens its own COM apartment and builds a LinkObject. It then either loads an
 * existing shortcut through the IPersistFile side or starts with an empty link, and works on the
 * IShellLinkW side. Any change is saved through IPersistFile again. A failing COM step ends the
 * call with false, and nothing is kept between calls.
 */
#include "performance/shell_link.h"

#include <windows.h>

#include <objbase.h>
#include <objidl.h>
#include <shlguid.h>
#include <shobjidl.h>

#include "core/com_ptr.h"

namespace {
// An IShellLinkW with its file interface, loaded from `path` when asked.
struct LinkObject {
    ComPtr<IShellLinkW> link;
    ComPtr<IPersistFile> file;

    // Makes the in-process shell link object and asks it for IPersistFile; true only when both
    // pointers are set, so callers may use either one afterwards.
    bool Create() {
        if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                    reinterpret_cast<void**>(link.Put()))))
            return false;
        file = link.As<IPersistFile>();
        return static_cast<bool>(file);
    }
    bool Load(const std::wstring& path) {
        // Create must run first because Load goes through the file interface; the shortcut is
        // opened for reading without denying others any access.
        return Create() && SUCCEEDED(file->Load(path.c_str(), STGM_READ | STGM_SHARE_DENY_NONE));
    }
};
}  // namespace

bool ReadShortcutTarget(const std::wstring& shortcut, std::wstring& target) {
    // Declared before `object`, so the link object is released while COM is still up.
    ComApartment apartment;
    LinkObject object;
    if (!object.Load(shortcut))
        return false;
    // Shortcut targets may exceed MAX_PATH; the shell link keeps at most 32,767 characters.
    std::wstring buffer(32768, L'\0');
    // SLGP_RAWPATH returns the path as stored, with environment variables left unexpanded.
    if (FAILED(object.link->GetPath(buffer.data(), static_cast<int>(buffer.size()), nullptr, SLGP_RAWPATH)))
        return false;
    // GetPath writes a terminated string into the oversized buffer; cutting at wcslen drops the
    // unused zeros.
    buffer.resize(wcslen(buffer.c_str()));
    target = std::move(buffer);
    return true;
}

bool SetShortcutTarget(const std::wstring& shortcut, const std::wstring& target) {
    ComApartment apartment;
    LinkObject object;
    if (!object.Load(shortcut))
        return false;
    // Save with a null name writes back to the file that Load opened.
    return SUCCEEDED(object.link->SetPath(target.c_str())) && SUCCEEDED(object.file->Save(nullptr, TRUE));
}

bool CreateShortcut(const std::wstring& shortcut, const std::wstring& target, const std::wstring& arguments) {
    ComApartment apartment;
    LinkObject object;
    if (!object.Create())
        return false;
    // Nothing was loaded, so Save is given the shortcut's path; the chain stops at the first
    // failing step, and no file is written if SetPath or SetArguments fails.
    return SUCCEEDED(object.link->SetPath(target.c_str())) &&
           SUCCEEDED(object.link->SetArguments(arguments.c_str())) &&
           SUCCEEDED(object.file->Save(shortcut.c_str(), TRUE));
}
