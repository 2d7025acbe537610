// shell/start_page_rules.cpp — the start page's window-free rules.
#include "shell/start_page_rules.h"

#include "core/environment_rules.h"
#include "core/number_text.h"
#include "core/strings.h"
#include "core/trim.h"

// Rounds to the nearest quotient, with ties going to the even one, for a non-negative a and a
// positive b. For example, 5/2 gives q = 2 and r = 1; the tie keeps the even 2. 7/2 goes to 4, and
// 1536/1024 (q = 1, r = 512) goes to 2.
std::int64_t RoundedDivide(std::int64_t a, std::int64_t b) noexcept {
    std::int64_t q = a / b;
    const std::int64_t r = a % b;
    if (2 * r > b || (2 * r == b && (q % 2) != 0))
        ++q;
    return q;
}

// Zero gives "0" with the singular unit. Below 10240 the exact count is shown in bytes, below
// 10485760 it is rounded to KB, and above that to MB. For example, 10239 gives "10239" bytes,
// 10240 gives "10" KB and 15728640 gives "15" MB.
ByteCountParts SplitByteCount(std::int64_t value) {
    if (value == 0)
        return {L"0", ByteUnit::Byte};
    if (value < 10240)
        return {std::to_wstring(value), ByteUnit::Bytes};
    if (value < 10485760)
        return {std::to_wstring(RoundedDivide(value, 1024)), ByteUnit::KB};
    return {std::to_wstring(RoundedDivide(value, 1048576)), ByteUnit::MB};
}

namespace {

// Each pass uppercases the whole text again and erases the first match at the position found in
// that copy. A match formed by an erase is therefore removed as well.
void RemoveAllNoCase(std::wstring& text, std::wstring_view what) {
    const std::wstring upperWhat = UpperAscii(what);
    for (;;) {
        const std::size_t at = UpperAscii(text).find(upperWhat);
        if (at == std::wstring::npos)
            return;
        text.erase(at, what.size());
    }
}

bool EndsWith(std::wstring_view text, std::wstring_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

// Drops everything from the first '@', removes the marks in any case, collapses doubled spaces and
// trims. For example, "Name(R) Chip(TM) 5 CPU @ 3.20GHz" becomes "Name Chip 5 CPU".
std::wstring CleanProcessorName(std::wstring_view registryText) {
    std::wstring name(registryText);
    if (const std::size_t at = name.find(L'@'); at != std::wstring::npos)
        name.erase(at);
    for (std::wstring_view mark : {L"(R)", L"(C)", L"(TM)"})
        RemoveAllNoCase(name, mark);
    // Every pair of spaces becomes one, in a single pass.
    std::wstring single;
    // A run of three spaces becomes two, because after a skipped space the following one is only
    // checked against its own next character.
    for (std::size_t i = 0; i < name.size(); ++i) {
        single += name[i];
        if (name[i] == L' ' && i + 1 < name.size() && name[i + 1] == L' ')
            ++i;
    }
    return Trim(single);
}

// Converts to whole megabytes, truncating, before the snapping done by SnapToMultiple.
std::wstring MemoryLine(std::uint64_t totalPhysicalBytes) {
    const auto mb = static_cast<std::int64_t>(totalPhysicalBytes / 1048576);
    return std::to_wstring(SnapToMultiple(64, 256, mb)) + L" MB RAM";
}

// Builds HTML lines joined by "<br>". The processor line appears only when the registry text is
// not empty, while the video card and mainboard lines are always added, even when empty.
std::wstring SystemSummary(std::uint64_t totalPhysicalBytes,
                           std::wstring_view processorRegistryText,
                           std::wstring_view videoCard,
                           std::wstring_view mainboard) {
    std::wstring text = MemoryLine(totalPhysicalBytes);
    if (!processorRegistryText.empty())
        text += L"<br>" + CleanProcessorName(processorRegistryText);
    text += L"<br>";
    text += videoCard;
    text += L"<br>";
    text += mainboard;
    return text;
}

// "SATA DEVICE" is tested first because it also ends with "ATA DEVICE"; the shorter cut would
// leave the "S" behind. The case of the model is ignored through the uppercased copy.
std::wstring DriveDisplayName(std::wstring_view model) {
    std::wstring name = Trim(model);
    const std::wstring upper = UpperAscii(name);
    if (EndsWith(upper, L"SATA DEVICE"))
        name.erase(name.size() - 11);
    else if (EndsWith(upper, L"ATA DEVICE") || EndsWith(upper, L"IDE DEVICE"))
        name.erase(name.size() - 10);
    return name;
}

// Zero or less, including -1, shows "  n/a" with its two leading spaces.
std::wstring DriveTemperatureText(std::int32_t celsius) {
    if (celsius > 0)
        return std::to_wstring(celsius) + L" \u00B0C";
    return L"  n/a";
}

// Any failed attribute means red. Otherwise a temperature above 54 means yellow, so 55 is yellow
// and 54 green.
DriveStatus DriveHealthStatus(std::int32_t attributesFailed, std::int32_t celsius) {
    if (attributesFailed > 0)
        return kDriveRed;
    if (celsius != -1 && celsius > 54)
        return kDriveYellow;
    return kDriveGreen;
}

// An empty text only when both sizes are -1; otherwise gigabytes from 1 GB up, and megabytes below
// that.
std::wstring DriveSizeText(std::int32_t sizeGB, std::int64_t sizeMB) {
    if (sizeGB == -1 && sizeMB == -1)
        return {};
    if (sizeGB >= 1)
        return std::to_wstring(sizeGB) + L" GB";
    return std::to_wstring(sizeMB) + L" MB";
}

// No drives give only the noDrives text and no icons. Up to three drives get two lines each with
// an icon step of 26, and four or more get one line each with a step of 13. The icons stop at six,
// while the HTML lists every drive.
DriveSection BuildDriveSection(const std::vector<DriveFacts>& drives,
                               const DriveSectionTexts& texts,
                               const std::function<std::wstring(const std::wstring&)>& fitName) {
    DriveSection section;
    if (drives.empty()) {
        section.html = texts.noDrives;
        return section;
    }
    const bool twoLines = drives.size() <= 3;
    section.iconStep = twoLines ? 26 : 13;
    for (const DriveFacts& drive : drives) {
        if (section.icons.size() < 6)
            section.icons.push_back(DriveHealthStatus(drive.attributesFailed, drive.temperature));
        std::wstring name = DriveDisplayName(drive.model);
        if (fitName)
            name = fitName(name);
        section.html += name + L"<IND x=\"190\">" + DriveTemperatureText(drive.temperature) + L"<br>";
        if (twoLines) {
            std::wstring letters;
            // The partition letters are joined by commas, for example C and D give "C,D"; none at
            // all gives texts.none.
            for (wchar_t letter : drive.partitions) {
                if (!letters.empty())
                    letters += L',';
                letters += letter;
            }
            if (letters.empty())
                letters = texts.none;
            section.html += texts.size + L": " + DriveSizeText(drive.sizeGB, drive.sizeMB) + L" ; " +
                            texts.partitions + L": " + letters + L"<br>";
        }
    }
    return section;
}

// The checks run in this order, so finished optimizing wins over any scan flags, and leftovers
// pick the incomplete state. A done scan that is not running, with optimizing not started and a
// total of 0, gives ResultsNothing. A mix matching none of these gives Other.
OverviewState PickOverviewState(const OverviewFlags& f, std::int64_t total) {
    if (f.optimizeDone && f.optimizeLeftovers)
        return OverviewState::OptimizedIncomplete;
    if (f.optimizeDone)
        return OverviewState::Optimized;
    if (f.optimizeStarted && f.optimizeRunning)
        return OverviewState::Optimizing;
    if (!f.scanStarted && !f.scanRunning && !f.scanDone)
        return OverviewState::NotSearched;
    if (f.scanStarted && f.scanRunning && !f.scanDone)
        return OverviewState::Searching;
    if (!f.optimizeStarted && !f.scanRunning && f.scanDone)
        return total < 1 ? OverviewState::ResultsNothing : OverviewState::ResultsFound;
    return OverviewState::Other;
}

// Only the ids SM and ST, in any case, are joined with the uppercased name, for example "sm" and
// "Foo" give "SM_FOO".
std::wstring SuggestionKey(std::wstring_view id, std::wstring_view name) {
    const std::wstring upperId = UpperAscii(id);
    if (upperId == L"SM" || upperId == L"ST")
        return upperId + L"_" + UpperAscii(name);
    return upperId;
}

// True when any of the three prefixes appears anywhere in the id, case-insensitively.
bool IsCleanerSuggestionId(std::wstring_view id) {
    const std::wstring upper = UpperAscii(id);
    return upper.find(L"IC_") != std::wstring::npos || upper.find(L"DC_") != std::wstring::npos ||
           upper.find(L"RC_") != std::wstring::npos;
}

// A missing line needs the fix, and so does a value that does not parse or lies below the wanted
// count.
bool FirefoxConnectionsNeedFix(bool lineFound, std::wstring_view value) {
    if (!lineFound)
        return true;
    const std::optional<std::int32_t> number = ParseInt32(Trim(UpperAscii(value)));
    return !number || *number < kFirefoxConnectionsWanted;
}

// Builds a preference line of the form user_pref("key", N); from the two constants.
std::wstring FirefoxConnectionsLine() {
    return L"user_pref(\"" + std::wstring(kFirefoxConnectionsKey) + L"\", " +
           std::to_wstring(kFirefoxConnectionsWanted) + L");";
}

// Drops backslash, slash, dollar, double quote, ampersand, percent, question mark and period, for
// example "a.b/c" becomes "abc".
std::wstring CleanTaskName(std::wstring_view name) {
    std::wstring cleaned;
    for (wchar_t c : name)
        if (std::wstring_view(L"\\/$\"&%?.").find(c) == std::wstring_view::npos)
            cleaned += c;
    return cleaned;
}
