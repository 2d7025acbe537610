// tools/page_gallery/scenes_customization_fa.cpp — the file associator page with real data: Wine's own
// extension registrations (copied from the classes root with their classes) plus a few fixtures of
// every kind (a missing program, a type without anything, a "%1" command), one row edited and one
// marked for removal; and its edit dialog on a row.
#include <windows.h>

#include <string>

#include "core/environment.h"
#include "core/reg_key.h"
#include "core/registry.h"
#include "customization/file_associator_page.h"
#include "interface_kit/stripe_skinner.h"
#include "tools/page_gallery/gallery_scenes.h"

namespace {

// Root of the copied classes in HKEY_CURRENT_USER, standing in for the classes root.
const std::wstring kBase = L"Software\\CX2016 Gallery\\FA";

void CopyClassKey(const std::wstring& name) {
    auto from = OpenKey(HKEY_CLASSES_ROOT, name, RegAccessRead());
    if (!from)
        return;
    // A missing source or target leaves nothing copied; CopyKeyTree's result is ignored.
    auto to = OpenOrCreateKey(HKEY_CURRENT_USER, kBase + L"\\" + name);
    if (to)
        (void)CopyKeyTree(*from, *to);
}

// Wine's extensions with their classes, and the fixtures.
void FillClasses(const std::wstring& work) {
    RegDeleteTreeW(HKEY_CURRENT_USER, kBase.c_str());
    std::vector<std::wstring> names;
    // Lists every subkey of the root; the loop keeps only the extensions, the names starting with
    // a dot.
    RegEnumSubKeys(HKEY_CLASSES_ROOT, L"", names);
    for (const std::wstring& name : names) {
        if (name.empty() || name[0] != L'.')
            continue;
        CopyClassKey(name);
        const std::wstring type = RegReadString(HKEY_CLASSES_ROOT, name, L"");
        // The class named by an extension's default value is copied too. A class that several
        // extensions share is already present on the second one and is not copied again. An
        // extension with no default value brings no class.
        if (!type.empty() && !RegKeyExists(HKEY_CURRENT_USER, kBase + L"\\" + type))
            CopyClassKey(type);
    }
    // Fixtures follow. The .cxproj command names a program under the scratch folder that this
    // scene never creates. .cxdata has a working command and an icon, and .self's command runs the
    // opened file itself.
    auto set = [](const std::wstring& key, const std::wstring& text) {
        RegWriteString(HKEY_CURRENT_USER, kBase + L"\\" + key, L"", text);
    };
    set(L".cxproj", L"CX.Project");
    set(L"CX.Project", L"Project file");
    set(L"CX.Project\\shell\\open\\command", L"\"" + work + L"\\Removed Tool\\projedit.exe\" \"%1\"");
    set(L".cxdata", L"CX.Data");
    set(L"CX.Data", L"Data file");
    set(L"CX.Data\\shell\\open\\command", L"\"" + gSystemFolder + L"\\notepad.exe\" \"%1\"");
    set(L"CX.Data\\DefaultIcon", gSystemFolder + L"\\shell32.dll,70");
    // An extension key with no value and no class.
    RegCreateKey(HKEY_CURRENT_USER, kBase + L"\\.orphan");
    set(L".self", L"CX.Self");
    set(L"CX.Self", L"Self-running package");
    set(L"CX.Self\\shell\\open\\command", L"\"%1\" %*");
}

}  // namespace

GALLERY_SCENE(L"TForm_FA", [](Form& form, ShellServices&, const std::wstring& work) {
    auto* page = dynamic_cast<TForm_FA*>(&form);
    if (!page)
        return;
    // The starter timer is stopped, so the only load is the refresh on the copied data.
    page->VeskThreadTimer_Starter.Enabled = false;
    FillClasses(work);
    FileAssociatorPageSetup setup;
    setup.place = {HKEY_CURRENT_USER, kBase};
    setup.backupFolder = work + L"\\fa_backups";
    page->UseSetup(setup);
    page->AdvToolBarButton_RefreshClick();
    TFileAssociator::Node* data = nullptr;
    TFileAssociator::Node* other = nullptr;
    // Extensions are compared without their dot. The last cxdata row found is kept, but only the
    // first cxproj row.
    for (auto* node = page->Rows.GetFirst(); node; node = page->Rows.GetNext(node)) {
        if (node->Data.Display_Endung == L"cxdata")
            data = node;
        else if (!other && node->Data.Display_Endung == L"cxproj")
            other = node;
    }
    if (other) {
        // Marked for removal and counted in the page's change counter, so the picture shows a
        // pending change.
        other->Data.RemoveThis = true;
        ++page->FA->Changed;
    }
    if (data) {
        page->Rows.SetSelected(data, true);
        page->Rows.SetFocusedNode(data);
        // Replaces the edit dialog with a fixed answer, a write.exe command that keeps the row's
        // icon file, so EditClick changes the row without waiting on a user.
        page->AskEdit = [](const TTreeData_FA& row) {
            return std::optional<TForm_FA::EditResult>(TForm_FA::EditResult{
                L"\"" + gWindowsFolder + L"\\write.exe\" \"%1\"", row.IconFile_FullString});
        };
        page->AdvGlowButton_EditClick();
        // Scrolled into view so the edited row is in the picture.
        page->VirtualDrawTree_FA.ScrollIntoView(data, true);
    }
    // The selection-change handler runs once more, after the removal mark and the edit.
    page->VirtualDrawTree_FAChange();
});

GALLERY_SCENE(L"TForm_FA_Edit", [](Form& form, ShellServices&, const std::wstring&) {
    auto* dialog = dynamic_cast<TForm_FA_Edit*>(&form);
    if (!dialog)
        return;
    // The icon is set only when a stripe skinner exists. The other fields are filled as if the
    // dialog had been opened on a text-file row.
    if (gStripeSkinner)
        dialog->Image_Icon.SetPicture(gStripeSkinner->GetOnePngImage(48, 10, false, 1.0f));
    dialog->Label_Endung.SetCaption(L".txt");
    dialog->Label_Format.SetCaption(L"Text Document");
    dialog->Edit_Command.SetText(L"\"" + gSystemFolder + L"\\notepad.exe\" \"%1\"");
    dialog->Edit_IconFile.SetText(gSystemFolder + L"\\shell32.dll,70");
});
