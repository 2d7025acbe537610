// interface_kit/skin_catalogue.h — which skins are installed (subfolders of <program>\skins with a
// skin.ini), which one is active, the owner-drawn list that offers them and the stored choice.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class Canvas;
class ListBox;
struct DrawItemArgs;

// <programFolder>\skins\<useSkin> when that folder holds a skin.ini and useSkin is neither empty
// nor "default" in any letter case; else <programFolder>\skins\default.
std::wstring ChooseSkinFolder(const std::wstring& programFolder, const std::wstring& useSkin);
// Reads UseSkin under root\optionsKey, sets gSkinFolder by ChooseSkinFolder and returns it.
std::wstring LoadSkinChoiceFrom(HKEY root, const std::wstring& optionsKey, std::wstring& skinFolder);
// The product's own place: HKLM\<product key>\Options.
std::wstring LoadSkinChoice(std::wstring& skinFolder);

// The folder names of the installed skins, sorted without regard to case.
std::vector<std::wstring> ListInstalledSkins(const std::wstring& programFolder);
// Fills the list with the installed skins and selects the active one (gSkinFolder's last part).
void FillSkinList(ListBox& list);
// The owner-draw body of such a list (item height 92): preview at (4, 4), the skin's display name
// at (140, 20) and its two lines at (140, 36) and (140, 52).
void DrawSkinListItem(ListBox& list, Canvas& canvas, const DrawItemArgs& item);
// Deletes UseSkin, then writes the selected entry, if any.
void SaveSkinChoiceTo(HKEY root, const std::wstring& optionsKey, const ListBox& list);
void SaveSkinChoice(const ListBox& list);
