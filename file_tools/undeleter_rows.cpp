// file_tools/undeleter_rows.cpp — the undeleter's row rules (no windows).
#include "file_tools/undeleter_rows.h"

#include <cmath>

namespace {
// Only a to z are raised, so every case-insensitive comparison below holds for ASCII letters only.
std::wstring AsciiUpper(std::wstring_view text) {
    std::wstring upper(text);
    for (wchar_t& c : upper) {
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    }
    return upper;
}

wchar_t AsciiLowerChar(wchar_t c) {
    return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// Needs nothing but operator<; two values are equal when neither is less than the other.
template <class T>
int Order(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The rounded value is printed with no decimals, so 10.5 becomes "10" and 11.5 becomes "12".
std::wstring RoundedText(double value) {
    return std::to_wstring(static_cast<long long>(std::nearbyint(value)));  // default mode: halves to even
}
}  // namespace

// Rejects thumbs.db by name, then any path containing one of three folder names anywhere, then
// zero-byte or lost (condition 4) entries when those filters are on, then non-recycle paths in
// recycler-only mode.
bool IsListedDeletedFile(const std::wstring& path,
                         const std::wstring& trimmedName,
                         std::uint64_t size,
                         std::int32_t condition,
                         const UndeleterFilters& filters) {
    if (AsciiUpper(trimmedName) == L"THUMBS.DB")
        return false;
    const std::wstring upperPath = AsciiUpper(path);
    for (const wchar_t* skipped :
         {L"{ALL DELETED FILES}", L"SYSTEM VOLUME INFORMATION", L"TEMPORARY INTERNET FILES"}) {
        if (upperPath.find(skipped) != std::wstring::npos)
            return false;
    }
    if (filters.DontShowZeroBytes && size == 0)
        return false;
    if (filters.DontShowLost && condition == 4)
        return false;
    // ":\RECYCLE" covers RECYCLER and RECYCLED; both markers need the folder to sit directly under
    // a drive root.
    if (filters.RecyclerFilesOnly && upperPath.find(L":\\RECYCLE") == std::wstring::npos &&
        upperPath.find(L":\\$RECYCLE") == std::wstring::npos)
        return false;
    return true;
}

// Lower-cased text after the last dot: "report 2016.docx" gives "docx", a name without a dot or
// with a trailing dot gives "".
std::wstring RowExtension(std::wstring_view name) {
    const std::size_t point = name.rfind(L'.');
    if (point == std::wstring_view::npos)
        return {};
    std::wstring extension(name.substr(point + 1));
    for (wchar_t& c : extension)
        c = AsciiLowerChar(c);
    return extension;
}

// Returns -1, 0 or 1 for the sort column: 0 is the path and 1 the extension, both ignoring ASCII
// case; 2 is the size and 3 the condition; any other column ties.
int CompareUndeleteRows(const TTreeData_Undelete& a, const TTreeData_Undelete& b, int column) {
    switch (column) {
        case 0:
            return AsciiUpper(a.FullPath).compare(AsciiUpper(b.FullPath)) < 0
                       ? -1
                       : (AsciiUpper(a.FullPath) == AsciiUpper(b.FullPath) ? 0 : 1);
        case 1: {
            const int c = AsciiUpper(a.Extension).compare(AsciiUpper(b.Extension));
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        case 2:
            return Order(a.Size, b.Size);
        case 3:
            return Order(a.Condition, b.Condition);
        default:
            return 0;
    }
}

// Below 10240 bytes the plain count without a unit; below 10 MB rounded KB (10240 gives "10 KB");
// otherwise rounded MB (10485760 gives "10 MB").
std::wstring UndeleteSizeText(std::uint64_t size) {
    if (size < 10240)
        return std::to_wstring(size);
    if (size < 10485760)
        return RoundedText(static_cast<double>(size) / 1024.0) + L" KB";
    return RoundedText(static_cast<double>(size) / 1048576.0) + L" MB";
}

// Path must start with folder (ignoring case), folder must end in a backslash, and every part
// after it must be non-empty, not "." or "..", and free of ':' and '/'. For example
// "D:\out\a\..\b" and "D:\out\a\" both fail.
bool LiesBelowFolder(const std::wstring& path, const std::wstring& folder) {
    if (folder.empty() || folder.back() != L'\\' || path.size() <= folder.size() ||
        AsciiUpper(path.substr(0, folder.size())) != AsciiUpper(folder))
        return false;
    std::size_t start = folder.size();
    // After the last part, start becomes size + 1, which ends the loop.
    while (start <= path.size()) {
        std::size_t end = path.find(L'\\', start);
        if (end == std::wstring::npos)
            end = path.size();
        const std::wstring_view part(path.data() + start, end - start);
        if (part.empty() || part == L"." || part == L".." || part.find(L':') != std::wstring_view::npos ||
            part.find(L'/') != std::wstring_view::npos)
            return false;
        start = end + 1;
    }
    return true;
}

// Spaces and tabs are trimmed from the target, and an empty result gives no target.
std::optional<RestoreTarget> RestoreTargetFor(const std::wstring& fullPath,
                                              const std::wstring& targetFolder,
                                              bool ignoreFolderStructure) {
    std::wstring folder = targetFolder;
    while (!folder.empty() && (folder.front() == L' ' || folder.front() == L'\t'))
        folder.erase(folder.begin());
    while (!folder.empty() && (folder.back() == L' ' || folder.back() == L'\t'))
        folder.pop_back();
    if (folder.empty())
        return std::nullopt;
    if (folder.back() != L'\\')
        folder.push_back(L'\\');
    RestoreTarget target;
    // Only the file name is kept; target.folder drops the trailing backslash unless the folder is
    // a root such as "D:\".
    if (ignoreFolderStructure) {
        const std::size_t slash = fullPath.rfind(L'\\');
        target.file = folder + fullPath.substr(slash == std::wstring::npos ? 0 : slash + 1);
        target.folder = folder.size() > 3 ? folder.substr(0, folder.size() - 1) : folder;
    } else {
        // A path of three characters or fewer, such as "Q:\", has no name after the drive prefix.
        if (fullPath.size() < 4)
            return std::nullopt;
        // Drops the "Q:\" prefix: "Q:\Photos\holiday.jpg" into "D:\out" gives
        // "D:\out\Photos\holiday.jpg".
        target.file = folder + fullPath.substr(3);
        // A recycle-bin folder right below a drive-root target is dropped.
        for (const auto& [marker, length] : {std::pair<const wchar_t*, std::size_t>{L":\\RECYCLER\\", 9},
                                             {L":\\RECYCLED\\", 9},
                                             {L":\\$RECYCLE.BIN\\", 13}}) {
            // With target "D:\", "D:\$RECYCLE.BIN\$RQ1.txt" loses the 13 characters from index 2
            // ("\$RECYCLE.BIN") and becomes "D:\$RQ1.txt".
            if (AsciiUpper(target.file).find(marker) != std::wstring::npos && target.file.size() > 3 + length)
                target.file.erase(2, length);
        }
        // Everything before the last backslash: "D:\$RQ1.txt" gives "D:".
        target.folder = target.file.substr(0, target.file.rfind(L'\\'));
    }
    // A result whose parts would be "..", empty, or contain ':' gives no target, so no file is
    // written outside the chosen folder.
    if (!LiesBelowFolder(target.file, folder))
        return std::nullopt;
    return target;
}
