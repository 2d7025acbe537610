// tools/page_gallery/scenes_customization_cm.cpp — the context-menu manager page with real data: Wine's
// own namespace extensions and handlers (copied from the classes root) plus handlers of every kind
// registered on system libraries (both kinds, switched on and off, the Recycle Bin, the 32-bit branch),
// one row switched off by the user and not yet applied.
#include <windows.h>

#include <string>
#include <vector>

#include "core/environment.h"
#include "core/reg_key.h"
#include "core/registry.h"
#include "customization/context_menu_page.h"
#include "tools/page_gallery/gallery_scenes.h"

namespace {

// Everything the scene writes lies below this key of HKEY_CURRENT_USER. Its Classes subkey stands
// in for the classes root, and Blocked holds the page's blocked list.
const std::wstring kBase = L"Software\\CX2016 Gallery\\CM";

void CopyKey(const std::wstring& name) {
    // A key missing from the classes root is skipped. CopyKeyTree's result is ignored, so the copy
    // holds whatever could be copied.
    auto from = OpenKey(HKEY_CLASSES_ROOT, name, RegAccessRead());
    if (!from)
        return;
    if (auto to = OpenOrCreateKey(HKEY_CURRENT_USER, kBase + L"\\Classes\\" + name))
        (void)CopyKeyTree(*from, *to);
}

void FillClasses() {
    // The old data is deleted first, so each run starts from the same state.
    RegDeleteTreeW(HKEY_CURRENT_USER, kBase.c_str());
    std::vector<std::wstring> ids;
    RegEnumSubKeys(HKEY_CLASSES_ROOT, L"CLSID", ids);
    // Only class ids with a ShellFolder subkey are copied, each with its whole tree.
    for (const std::wstring& id : ids) {
        if (RegKeyExists(HKEY_CLASSES_ROOT, L"CLSID\\" + id + L"\\ShellFolder"))
            CopyKey(L"CLSID\\" + id);
    }
    // The handler lists of these five classes are copied wherever the classes root has them.
    for (const wchar_t* name : {L"*", L"Directory", L"Folder", L"Drive", L"AllFilesystemObjects"}) {
        if (RegKeyExists(HKEY_CLASSES_ROOT, std::wstring(name) + L"\\shellex\\ContextMenuHandlers"))
            CopyKey(std::wstring(name) + L"\\shellex\\ContextMenuHandlers");
    }
    // Writes the default value of a key below kBase\Classes.
    auto set = [](const std::wstring& key, const std::wstring& text) {
        RegWriteString(HKEY_CURRENT_USER, kBase + L"\\Classes\\" + key, L"", text);
    };
    struct Handler {
        const wchar_t* parent;
        const wchar_t* name;  // empty: a key named by the class id
        const wchar_t* title;
        const wchar_t* file;
        bool off;
    };
    // Each row becomes a class id with its title and an InProcServer32 path in the system folder,
    // plus an entry under its parent's ContextMenuHandlers. The WOW6432Node parent is the 32-bit
    // branch, read because wow64 is set below.
    const Handler handlers[] = {
        {L"*", L"Open With", L"Open With", L"shell32.dll", false},
        {L"*", L"", L"Send To Menu", L"shell32.dll", false},
        {L"*", L"Compressor", L"Archive Extension", L"zipfldr.dll", true},
        {L"Directory", L"Sharing", L"Sharing Menu", L"ntshrui.dll", false},
        {L"Directory", L"", L"Folder Tools", L"shdocvw.dll", true},
        {L"Folder", L"Library", L"Library Location", L"shell32.dll", false},
        {L"Drive", L"Encryption", L"Drive Encryption", L"fveui.dll", false},
        {L"AllFilesystemObjects", L"Copy As Path", L"Copy as Path", L"windows.storage.dll", false},
        {L"txtfile", L"Print Helper", L"Print Helper", L"mshtml.dll", false},
        {L"CLSID\\{645FF040-5081-101B-9F08-00AA002F954E}", L"", L"Recycle Bin Cleaner", L"shell32.dll",
         false},
        {L"WOW6432Node\\*", L"Legacy Packer", L"Legacy Packer", L"comctl32.dll", false},
    };
    int number = 0;
    for (const Handler& h : handlers) {
        wchar_t id[64];
        // Gives each row an id of its own from its position. Example: the fourth row, number 3,
        // gets {C0FFEE03-2016-4C58-9000-000000000003}.
        std::swprintf(id, 64, L"{C0FFEE%02d-2016-4C58-9000-0000000000%02d}", number, number);
        ++number;
        set(std::wstring(L"CLSID\\") + id, h.title);
        set(std::wstring(L"CLSID\\") + id + L"\\InProcServer32", gSystemFolder + L"\\" + h.file);
        const std::wstring handlersKey = std::wstring(h.parent) + L"\\shellex\\ContextMenuHandlers\\";
        // A named entry holds the id as its default value; an unnamed one is a key named by the id
        // itself. Rows marked off put a ? before the id in either case.
        if (*h.name)
            set(handlersKey + h.name, (h.off ? L"?" : L"") + std::wstring(id));
        else
            RegCreateKey(HKEY_CURRENT_USER, kBase + L"\\Classes\\" + handlersKey + (h.off ? L"?" : L"") + id);
    }
}

}  // namespace

GALLERY_SCENE(L"TForm_CM", [](Form& form, ShellServices&, const std::wstring& work) {
    auto* page = dynamic_cast<TForm_CM*>(&form);
    if (!page)
        return;
    // The starter timer is stopped, so the page loads only through the refresh after UseSetup.
    page->VeskThreadTimer_Starter.Enabled = false;
    FillClasses();
    ContextMenuPageSetup setup;
    // Every place points into the copied data, and backups go to the run's scratch folder, which
    // is removed afterwards.
    setup.places.classes = {HKEY_CURRENT_USER, kBase + L"\\Classes"};
    setup.places.blockedRoot = HKEY_CURRENT_USER;
    setup.places.blockedKey = kBase + L"\\Blocked";
    setup.places.wow64 = true;
    setup.backupFolder = work + L"\\cm_backups";
    page->UseSetup(setup);
    page->AdvToolBarButton_RefreshClick();
    // The first row named Sharing is selected and focused. The change handler runs so the page
    // takes up the selection, and the row is switched off without applying, which leaves a pending
    // change in the picture.
    for (auto* node = page->Rows.GetFirst(); node; node = page->Rows.GetNext(node)) {
        if (node->Data.Display_Name == L"Sharing") {
            page->Rows.SetSelected(node, true);
            page->Rows.SetFocusedNode(node);
            page->VirtualDrawTree_CM2Change();
            page->AdvGlowButton_DeactivateClick();
            break;
        }
    }
});
