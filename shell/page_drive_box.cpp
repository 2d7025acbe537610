// shell/page_drive_box.cpp — the drive box and drive source of the drive-reading pages.
#include "shell/page_drive_box.h"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cwctype>

#include "core/environment.h"
#include "core/files.h"
#include "interface_kit/stripe_skinner.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/panel.h"
#include "platform/graphics/image_decode.h"
#include "platform/rich_controls/html_label.h"

namespace {

// The values GetDriveTypeW returns for network, CD-ROM and RAM-disk drives; IsLocalDriveWithMedium
// rejects all three.
constexpr unsigned kRemote = 4, kCdRom = 5, kRamDisk = 6;
// Shared by PlaceFirstReadingHint and CentreFirstReadingHint, so the panel's size and its centring
// stay in step.
constexpr int kHintWidth = 420, kHintHeight = 200;

// Both box items and passed letters go through this, so letters compare without regard to case.
wchar_t UpperLetter(wchar_t letter) {
    return static_cast<wchar_t>(std::towupper(letter));
}

}  // namespace

std::vector<std::wstring> MachineDriveItems() {
    std::vector<std::wstring> items;
    const DWORD mask = GetLogicalDrives();
    // Bit i of the mask marks drive 'A'+i: bit 0 is A, bit 2 is C.
    for (int i = 0; i < 26; ++i) {
        if (!(mask & (1u << i)))
            continue;
        const std::wstring root{static_cast<wchar_t>(L'A' + i), L':', L'\\'};
        wchar_t label[MAX_PATH + 1] = {};
        // The volume is queried through "X:\", but the item keeps only "X:".
        std::wstring item = root.substr(0, 2);
        // The label is appended only when the query succeeds and returns a non-empty label, as in
        // "C: [System]"; otherwise the item stays "C:".
        if (GetVolumeInformationW(root.c_str(), label, MAX_PATH, nullptr, nullptr, nullptr, nullptr, 0) &&
            label[0])
            item += L" [" + std::wstring(label) + L"]";
        items.push_back(item);
    }
    return items;
}

std::vector<std::wstring> ProgramStartArguments() {
    std::vector<std::wstring> result;
    int count = 0;
    if (LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count)) {
        // Index 0 is the program itself and is skipped; when parsing fails, the result stays
        // empty.
        for (int i = 1; i < count; ++i)
            result.emplace_back(args[i]);
        LocalFree(args);
    }
    return result;
}

// Fills only the empty members, so anything a test set beforehand is kept.
void UseMachineDrives(DrivePageSource& source) {
    if (source.libraryPath.empty())
        source.libraryPath = gProgramFolder + L"\\undelete.dll";
    if (!source.driveItems)
        source.driveItems = MachineDriveItems;
    if (!source.driveType)
        source.driveType = [](const std::wstring& root) { return GetDriveTypeW(root.c_str()); };
    if (!source.driveSpace)
        source.driveSpace = [](wchar_t letter, std::int64_t& freeBytes, std::int64_t& totalBytes) {
            return GetDriveSpace(letter, freeBytes, totalBytes);
        };
}

bool IsLocalDriveWithMedium(const DrivePageSource& source, wchar_t letter) {
    letter = UpperLetter(letter);
    const unsigned type = source.driveType(std::wstring{letter, L':', L'\\'});
    if (type == kRemote || type == kCdRom || type == kRamDisk)
        return false;
    std::int64_t freeBytes = 0, totalBytes = 0;
    // A drive whose space query fails, or reports a total of 0 bytes, counts as having no medium.
    return source.driveSpace(letter, freeBytes, totalBytes) && totalBytes > 0;
}

void FillLocalDriveBox(ComboBox& box, const DrivePageSource& source, bool skipDriveA) {
    // Cleared first so that a refill never duplicates items; when no drive qualifies, no item is
    // chosen.
    box.Clear();
    for (const std::wstring& item : source.driveItems()) {
        if (item.empty() || (skipDriveA && UpperLetter(item[0]) == L'A'))
            continue;
        if (IsLocalDriveWithMedium(source, item[0]))
            box.AddItem(item);
    }
    if (box.Count() > 0)
        box.SetItemIndex(0);
}

std::wstring ChosenDriveLetter(const ComboBox& box) {
    const int index = box.ItemIndex();
    // An index out of range, or an empty item, yields an empty string rather than reading past the
    // box.
    if (index < 0 || index >= box.Count() || box.Item(index).empty())
        return {};
    return std::wstring(1, UpperLetter(box.Item(index)[0]));
}

bool ChooseDriveLetter(ComboBox& box, wchar_t letter) {
    letter = UpperLetter(letter);
    for (int i = 0; i < box.Count(); ++i) {
        // Chooses the first matching item; without a match, the current choice is left as it was.
        if (!box.Item(i).empty() && UpperLetter(box.Item(i)[0]) == letter) {
            box.SetItemIndex(i);
            return true;
        }
    }
    return false;
}

std::wstring DriveBoxLetters(const ComboBox& box) {
    std::wstring letters;
    for (int i = 0; i < box.Count(); ++i)
        if (!box.Item(i).empty())
            letters.push_back(UpperLetter(box.Item(i)[0]));
    return letters;
}

void PlaceFirstReadingHint(WinControl& page,
                           Panel& panel,
                           Image& picture,
                           HtmlLabel& text,
                           std::wstring_view html) {
    panel.SetParent(&page);
    panel.SetColor(RGB(255, 255, 255));
    panel.SetBounds(0, 0, kHintWidth, kHintHeight);
    picture.SetParent(&panel);
    // The picture fills the top 128 pixels. The text starts 8 pixels below it at y 136, inset 40
    // pixels, and ends at 196, inside the panel's 200.
    picture.SetBounds(0, 0, kHintWidth, 128);
    picture.Center = true;
    text.SetParent(&panel);
    text.Tag = 1;
    text.SetBounds(40, 136, kHintWidth - 40, 60);
    text.SetHTMLText(std::wstring(html));
}

void CentreFirstReadingHint(const Form& page, Panel& panel) {
    const auto client = page.ClientSize();
    // Clamping at 0 pins the panel to the top-left corner when the client area is smaller than the
    // hint. For a width of 300, 150 − 210 = −60 becomes 0.
    panel.SetBounds(std::max(0, client.width / 2 - kHintWidth / 2),
                    std::max(0, client.height / 2 - kHintHeight / 2), kHintWidth, kHintHeight);
}

void ShowFirstReadingPicture(Image& picture, const TStripeSkinner& stripe, int cell) {
    Bitmap32 placeholder = LoadPictureOrBlank(gProgramFolder + L"\\skins\\BIG_PleaseDoSomething.png");
    Bitmap32 fromStripe;
    // The stripe cell is used only when the PNG yields an empty picture and the copy succeeds;
    // otherwise the blank result is set as is.
    if (placeholder.Empty() && stripe.CopyToPicture(128, fromStripe, cell, false, 1.0f))
        placeholder = fromStripe;
    picture.SetPicture(placeholder);
}
