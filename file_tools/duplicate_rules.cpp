// file_tools/duplicate_rules.cpp — the duplicate finder's rules that need no file system.
#include "file_tools/duplicate_rules.h"

#include "core/strings.h"

// Walks text and mask together; at a '*' it records where the star and the text stood, and on a
// later mismatch retries with the star swallowing one more character. Example "AXXXBXXB" against
// "A*B": the B at index 4 reaches the mask's end with text left over, so the star keeps growing
// until the final B completes the match.
bool WildcardMatch(std::wstring_view text, std::wstring_view mask) {
    // Greedy match with one back-tracking point per '*': linear in practice, no recursion.
    std::size_t t = 0, m = 0;
    std::size_t starMask = std::wstring_view::npos, starText = 0;
    while (t < text.size()) {
        if (m < mask.size() && (mask[m] == L'?' || mask[m] == text[t])) {
            ++t;
            ++m;
        } else if (m < mask.size() && mask[m] == L'*') {
            starMask = m++;
            starText = t;
        } else if (starMask != std::wstring_view::npos) {
            m = starMask + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    // The text is used up, so only trailing stars may remain: "" against "*" and "ABC" against
    // "***" match, while "X" against "" already failed in the loop.
    while (m < mask.size() && mask[m] == L'*')
        ++m;
    return m == mask.size();
}

bool FolderNotExcepted(std::wstring_view folder, const std::vector<std::wstring>& exceptionsUpped) {
    if (exceptionsUpped.empty())
        return true;
    const std::wstring upper = UpperCase(folder);
    for (const std::wstring& exception : exceptionsUpped) {
        // The exception may sit anywhere in the upper-cased path, so folders below an excepted one
        // are skipped too. An empty entry is passed over because find would match it at position 0
        // in every path.
        if (!exception.empty() && upper.find(exception) != std::wstring::npos)
            return false;
    }
    return true;
}

bool DuplicateRulesReadNames(const DuplicateSearchSettings& settings) {
    // This must name exactly the lists that SkipDuplicateCandidate compares upperName against, or
    // callers that pass an empty name would get different answers.
    return !settings.includeMasks.empty() || !settings.excludeMasks.empty() ||
           !settings.fileExceptions.empty();
}

DuplicateSkip SkipDuplicateCandidate(const DuplicateSearchSettings& settings,
                                     std::uint32_t attributes,
                                     std::wstring_view upperName,
                                     std::uint64_t size) {
    // The rules run in this order and the first hit is reported, so a read-only file that also
    // fails the masks yields WriteProtected.
    if (settings.ignoreWriteProtected && (attributes & kAttributeReadOnly))
        return DuplicateSkip::WriteProtected;
    if (settings.ignoreSysFiles && (attributes & kAttributeSystem))
        return DuplicateSkip::SystemFile;
    if (settings.ignoreZeroByteFiles && size == 0)
        return DuplicateSkip::ZeroBytes;
    if (!settings.includeMasks.empty()) {
        bool included = false;
        // One matching include mask is enough; once included is true, the || skips matching the
        // rest.
        for (const std::wstring& mask : settings.includeMasks)
            included = included || WildcardMatch(upperName, mask);
        if (!included)
            return DuplicateSkip::NotIncluded;
    }
    for (const std::wstring& mask : settings.excludeMasks) {
        if (WildcardMatch(upperName, mask))
            return DuplicateSkip::Excluded;
    }
    for (const std::wstring& name : settings.fileExceptions) {
        if (upperName == name)
            return DuplicateSkip::ExceptedName;
    }
    return DuplicateSkip::None;
}

DuplicateKey MakeDuplicateKey(const DuplicateSearchSettings& settings,
                              std::wstring_view name,
                              std::uint64_t size) {
    // The name is copied as given and not upper-cased. With compareSize off every size becomes 0,
    // so same-named files of any size share one key.
    return {std::wstring(name), settings.compareSize ? size : 0};
}
