// shell/page_drive_box.h — what the pages that read a whole drive through the volume reading engine
// share: where they get their drives from (the machine's own, or what a test or the gallery gives),
// the drive box of local drives with a medium, the chosen letter, and the program's start switches
// that name what to read first.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class ComboBox;
class Form;
class HtmlLabel;
class Image;
class Panel;
class TStripeSkinner;
class WinControl;

// What a drive-reading page reads of the machine; empty members take the machine's own
// (UseMachineDrives).
struct DrivePageSource {
    std::wstring libraryPath;                                     // undelete.dll beside the program
    std::function<std::vector<std::wstring>()> driveItems;        // the drive box, "C: [label]"
    std::function<unsigned(const std::wstring& root)> driveType;  // GetDriveTypeW
    std::function<bool(wchar_t letter, std::int64_t& freeBytes, std::int64_t& totalBytes)> driveSpace;
    std::function<std::wstring(wchar_t letter)> volumeRoot;  // what is read for a letter: "X:\"
};

// Fills the empty members but `volumeRoot` with the machine's own: undelete.dll in the program
// folder, the logical drives, GetDriveTypeW and the drive's space.
void UseMachineDrives(DrivePageSource& source);
// The machine's drives as the box lists them: "C:", with " [label]" when the volume has one.
[[nodiscard]] std::vector<std::wstring> MachineDriveItems();
// The program's command-line arguments after its own name.
[[nodiscard]] std::vector<std::wstring> ProgramStartArguments();

// Whether `letter` is a local drive with a medium: not a network, optical or RAM drive, and with a
// size above 0.
[[nodiscard]] bool IsLocalDriveWithMedium(const DrivePageSource& source, wchar_t letter);
// Refills `box` with the source's items that are local drives with a medium (A: left out when
// `skipDriveA`) and chooses the first.
void FillLocalDriveBox(ComboBox& box, const DrivePageSource& source, bool skipDriveA);
// The chosen item's letter ("C", upper case); empty without a choice.
[[nodiscard]] std::wstring ChosenDriveLetter(const ComboBox& box);
// Chooses the item of `letter` (any case); false when the box has none.
bool ChooseDriveLetter(ComboBox& box, wchar_t letter);
// The letters of every item, in the box's order ("CD").
[[nodiscard]] std::wstring DriveBoxLetters(const ComboBox& box);

// The hint over a drive-reading page's list until its first reading: a white panel of 420 by 200
// pixels with a picture above the translated text `html` (Tag 1).
void PlaceFirstReadingHint(WinControl& page,
                           Panel& panel,
                           Image& picture,
                           HtmlLabel& text,
                           std::wstring_view html);
// Centres the hint in the page's client area.
void CentreFirstReadingHint(const Form& page, Panel& panel);
// The hint's picture: the skin folder's BIG_PleaseDoSomething.png, else the stripe's 128-pixel cell
// `cell`.
void ShowFirstReadingPicture(Image& picture, const TStripeSkinner& stripe, int cell);
