// interface_kit/skin_catalogue.cpp — the skin choice, the list of installed skins and its drawing.
#include "interface_kit/skin_catalogue.h"

#include <algorithm>

#include "core/environment.h"
#include "core/file_walks.h"
#include "core/product.h"
#include "core/registry.h"
#include "core/strings.h"
#include "interface_kit/skin.h"
#include "interface_kit/skin_settings.h"
#include "platform/forms/canvas.h"
#include "platform/forms/list_box.h"
#include "platform/graphics/image_decode.h"

namespace {

const wchar_t kUseSkin[] = L"UseSkin";

std::wstring OptionsKey() {
    return std::wstring(kProductKey) + L"\\Options";
}

// Only a file named skin.ini counts; a directory of that name does not.
bool SkinIniExists(const std::wstring& skinFolder) {
    const DWORD attributes = ::GetFileAttributesW((skinFolder + L"\\skin.ini").c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Without regard to letter case, so "Default" and "DEFAULT" are the same name.
bool SameText(const std::wstring& a, const std::wstring& b) {
    return ::lstrcmpiW(a.c_str(), b.c_str()) == 0;
}

// A stored name is one folder below skins\, nothing that climbs out of it.
bool PlainFolderName(const std::wstring& name) {
    // For example "..\x", "a/b" and "C:x" are all refused.
    return name.find_first_of(L"\\/:") == std::wstring::npos && name != L"." && name != L"..";
}

std::wstring SkinFolderOf(const std::wstring& name) {
    return gProgramFolder + L"\\skins\\" + name;
}

}  // namespace

std::wstring ChooseSkinFolder(const std::wstring& programFolder, const std::wstring& useSkin) {
    const std::wstring skins = programFolder + L"\\skins\\";
    // Every failed condition ends at the default skin. For example "Blue" gives skins\Blue only
    // when skins\Blue\skin.ini is a file. "default" in any letter case goes straight to
    // skins\default without checking its skin.ini.
    if (!useSkin.empty() && !SameText(useSkin, L"DEFAULT") && PlainFolderName(useSkin) &&
        SkinIniExists(skins + useSkin))
        return skins + useSkin;
    return skins + L"default";
}

std::wstring LoadSkinChoiceFrom(HKEY root, const std::wstring& optionsKey, std::wstring& skinFolder) {
    // Whatever the registry holds passes through ChooseSkinFolder, so a stale or malformed name
    // still yields an existing skin or the default.
    gSkinFolder = ChooseSkinFolder(gProgramFolder, RegReadString(root, optionsKey, kUseSkin));
    skinFolder = gSkinFolder;
    LoadSkin();  // the chosen skin's values and pictures, for every control that is skinned later
    return gSkinFolder;
}

std::wstring LoadSkinChoice(std::wstring& skinFolder) {
    return LoadSkinChoiceFrom(HKEY_LOCAL_MACHINE, OptionsKey(), skinFolder);
}

std::vector<std::wstring> ListInstalledSkins(const std::wstring& programFolder) {
    std::vector<std::wstring> folders;
    ListSubfolders(programFolder + L"\\skins\\", folders);
    // Folders without a skin.ini file are not offered, the same test ChooseSkinFolder applies to a
    // stored name.
    std::erase_if(folders, [&](const std::wstring& name) {
        return !SkinIniExists(programFolder + L"\\skins\\" + name);
    });
    std::sort(folders.begin(), folders.end(), [](const std::wstring& a, const std::wstring& b) {
        return ::lstrcmpiW(a.c_str(), b.c_str()) < 0;
    });
    return folders;
}

void FillSkinList(ListBox& list) {
    // The active skin is matched by its folder's last path part, compared below without regard to
    // case.
    const std::wstring current = ExtractAfterLast(gSkinFolder, L"\\");
    list.Clear();
    for (const std::wstring& name : ListInstalledSkins(gProgramFolder)) {
        const int index = list.AddItem(name);
        if (SameText(name, current))
            list.SetItemIndex(index);
    }
}

void DrawSkinListItem(ListBox& list, Canvas& canvas, const DrawItemArgs& item) {
    // Item indexes outside the list draw nothing.
    if (item.index < 0 || item.index >= list.Count())
        return;
    const std::wstring& name = list.Item(item.index);
    const Rect& r = item.rect;
    canvas.FillRect(r, item.selected ? ::GetSysColor(COLOR_HIGHLIGHT) : ::GetSysColor(COLOR_WINDOW));
    const COLORREF text =
        item.selected ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : ::GetSysColor(COLOR_WINDOWTEXT);
    const std::wstring folder = SkinFolderOf(name);
    // The skin.ini is read and parsed anew on every draw; without a DisplayName the folder name is
    // shown.
    const SkinInfo info = ReadSkinInfo(SkinIni::Parse(ReadSkinIniText(folder + L"\\skin.ini")), name);
    canvas.TextOut(r.left + 140, r.top + 20, info.DisplayName, text);
    canvas.TextOut(r.left + 140, r.top + 36, info.Display1, text);
    canvas.TextOut(r.left + 140, r.top + 52, info.Display2, text);
    const std::wstring preview = folder + L"\\preview_small.png";
    // Without a preview file the entry shows its text only; a preview that loads empty is not
    // drawn.
    if (::GetFileAttributesW(preview.c_str()) != INVALID_FILE_ATTRIBUTES) {
        const Bitmap32 picture = LoadPictureOrBlank(preview);
        if (!picture.Empty())
            canvas.Draw(r.left + 4, r.top + 4, picture);
    }
}

void SaveSkinChoiceTo(HKEY root, const std::wstring& optionsKey, const ListBox& list) {
    // Deleted first, so a list without a valid selection removes the stored choice instead of
    // leaving the old one.
    RegDeleteValue(root, optionsKey, kUseSkin);
    const int index = list.ItemIndex();
    if (list.Count() > 0 && index >= 0 && index < list.Count())
        RegWriteString(root, optionsKey, kUseSkin, list.Item(index));
}

void SaveSkinChoice(const ListBox& list) {
    SaveSkinChoiceTo(HKEY_LOCAL_MACHINE, OptionsKey(), list);
}
