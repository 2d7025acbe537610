// file_tools/link_checker_rules.cpp — the link checker's rules that need no system.
#include "file_tools/link_checker_rules.h"

#include "core/strings.h"

namespace {

// Three-way comparison using only operator<: -1, 1, or 0 when neither is less.
template <class T>
int Order(const T& a, const T& b) {
    return a < b ? -1 : b < a ? 1 : 0;
}

// Invalid is tested first, so a row that is both invalid and skipped ranks 0 with the invalid
// rows.
int StatusRank(const TTreeData_LNK& row) {
    return !row.Valid ? 0 : row.Skipped ? 2 : 1;
}

}  // namespace

std::wstring LinkRowName(std::wstring_view linkPath) {
    // Only backslashes split the path; a path without one is taken whole as the name.
    const std::size_t slash = linkPath.find_last_of(L'\\');
    std::wstring name(slash == std::wstring_view::npos ? linkPath : linkPath.substr(slash + 1));
    // The suffix is matched case-insensitively, so "Editor.LNK" gives "Editor", and ".lnk" alone
    // gives an empty name.
    if (name.size() >= 4 && UpperAscii(std::wstring_view(name).substr(name.size() - 4)) == L".LNK")
        name.resize(name.size() - 4);
    return name;
}

LinkVerdict JudgeLinkTarget(const std::wstring& target, bool isShellItem, const LinkTargetTests& tests) {
    if (isShellItem)
        return {true, false};
    if (target.empty())
        return {false, false};
    if (tests.onlyLocalHardDisks) {
        if (target.starts_with(L"\\\\"))
            return {true, true};  // a network path: not ours to wake
        // Only the "X:\" form is checked against localDrives; relative paths or "C:" without a
        // backslash fall through to the existence test.
        if (target.size() >= 3 && target[1] == L':' && target[2] == L'\\' &&
            UpperAscii(tests.localDrives).find(UpperAscii(target.substr(0, 1))) == std::wstring::npos)
            return {true, true};
    }
    // A missing exists hook counts every path as absent.
    const auto exists = [&](const std::wstring& path) { return tests.exists && tests.exists(path); };
    if (tests.wow64) {
        const std::wstring upper = UpperCase(target);
        const std::wstring x86 = L"\\PROGRAM FILES (X86)\\";
        // "C:\Program Files (x86)\Moved\m.exe" is tried as "C:\Program Files\Moved\m.exe"; only
        // the first occurrence is swapped.
        if (const std::size_t at = upper.find(x86); at != std::wstring::npos) {
            std::wstring native = target;
            native.replace(at, x86.size(), L"\\Program Files\\");
            if (exists(native))
                return {true, false};
        }
    }
    if (exists(target))
        return {true, false};
    if (tests.wow64)
        return {tests.existsUnredirected && tests.existsUnredirected(target), false};
    return {false, false};
}

bool LinkRowShown(const TTreeData_LNK& row, int filterIndex, std::wstring_view text) {
    switch (filterIndex) {
        case 1:
            if (row.Valid)
                return false;
            break;
        case 2:
            if (!row.Valid)
                return false;
            break;
        // Index 2 above keeps skipped rows, because they keep Valid true; any index outside 1 .. 3
        // applies no state filter.
        case 3:
            if (!row.Skipped)
                return false;
            break;
        default:
            break;
    }
    if (text.empty())
        return true;
    const std::wstring upper = UpperCase(text);
    return UpperCase(row.Name).find(upper) != std::wstring::npos ||
           UpperCase(row.Target).find(upper) != std::wstring::npos;
}

int CompareLinkRows(const TTreeData_LNK& a, const TTreeData_LNK& b, int column) {
    switch (column) {
        case 0:
            return Order(StatusRank(a), StatusRank(b));
        case 1:
            // Ordinal, case-sensitive name order, so "Beta" sorts before "alpha".
            return a.Name.compare(b.Name) < 0 ? -1 : a.Name == b.Name ? 0 : 1;
        case 2:
            return Order(UpperCase(a.Target), UpperCase(b.Target));
        case 3:
            return Order(a.Location, b.Location);
        default:
            return 0;
    }
}
