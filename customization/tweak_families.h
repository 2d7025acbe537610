// customization/tweak_families.h — the tweaking page's settings as tables: per family the rows of
// the row engine with the sheet each control sits on and its built-in (German) captions. The page
// builds its controls from these items; the few settings that are files, commands or system calls
// are handled by the page itself. Pure.
#pragma once

#include <string>
#include <vector>

#include "customization/setting_rows.h"

// Windows versions as the rows name them (major * 100 + minor).
inline constexpr int kWinXPMax = 599;  // "major 5 and below"
inline constexpr int kVista = 600;
inline constexpr int kWin7 = 601;
inline constexpr int kWin8 = 602;

enum class ItemLook {
    Auto,          // Check: a check box; Choice: radio buttons; Number: spin edit; Text: edit
    CheckNumber,   // a check box (unchecked = state 0) with a spin edit for the number
    ChoiceNumber,  // radio buttons for the states and one for the number with its spin edit
    DriveMask,     // 26 check boxes A: .. Z:, bit i of the number; `inverted`: checked = bit clear
    TypeList,      // Outlook's attachment types: one check box per type, checked = blocked
    Presets,       // Text: a list of fixed texts (`stateCaptions`, `presets`) before the edit; the
                   // first entry (an empty preset) lets the user type, the others fill the edit
    CheckText,     // Text: a check box (`checkCaption`) before the edit; unchecked stores an empty text
    JoinedRadio,   // Check: one more radio button in the group of the row before it; checked = state 1
};

struct TweakItem {
    int sheet = 0;                            // index of the tab sheet (Part of the page frame)
    SettingRow row;                           // row.id is the control's name
    std::wstring caption;                     // check box caption, or the label before a number or text
    std::vector<std::wstring> stateCaptions;  // radio buttons (Choice / ChoiceNumber)
    std::wstring unit;                        // text after a spin edit
    ItemLook look = ItemLook::Auto;
    std::wstring sameControlAs;  // a second row shown by another row's check box
    bool inverted = false;
    std::vector<std::wstring> presets;  // Presets: the text of each entry
    std::wstring presetLabel;           // Presets: the list's label
    std::wstring checkCaption;          // CheckText: the box's caption
    std::wstring emptyWith;             // Text: stored empty while this other row's text is empty
    // Check: a shell object (its parsing name, "::{CLSID}") whose name and small icon the box shows,
    // the caption and this icon ("file,index") when the shell has none; such boxes are sorted by name.
    std::wstring shellObject;
    std::wstring fallbackIcon;
};

struct TweakFamily {
    std::wstring name;  // GET_INFOS_<name>
    std::vector<TweakItem> items;
};

// What the tables depend on besides the Windows version (the page finds it on the machine).
struct TweakContext {
    bool wow64Twins = false;  // 64-bit Windows: some values also under "Software\Wow6432Node"
    std::wstring ieVersionText = L"MSIE 7.0";  // the user agent's default parts
    std::wstring platformText = L"Windows NT 6.1";
    std::wstring officeVersion;   // "16.0" .. "10.0"; empty: no Office, its rows are unavailable
    std::wstring outlookVersion;  // likewise for Outlook
    std::wstring windowsFolder = L"C:\\Windows";
    // Outlook Express's first identity: its key below HKEY_CURRENT_USER; empty: none, its rows are
    // unavailable.
    std::wstring oeIdentityKey;
};

// The families in the page's order of reading and writing.
[[nodiscard]] std::vector<TweakFamily> TweakFamilies(const TweakContext& context = {});

// Outlook's released attachment types (a ";" list): the whole items, trimmed, in upper case.
[[nodiscard]] std::vector<std::wstring> SplitReleasedTypes(const std::wstring& stored);
// The list to store when the listed types `blocked[i]` (checked) stay blocked: the stored text when it
// releases the same listed types; else the released listed types in list order, then the stored items
// that are not in the list (another program's releases are kept).
[[nodiscard]] std::wstring JoinReleasedTypes(const std::vector<std::wstring>& list,
                                             const std::vector<bool>& blocked,
                                             const std::wstring& stored);
// The 43 extensions of the attachment list, in its order.
[[nodiscard]] const std::vector<std::wstring>& OutlookAttachmentTypes();
