// maintenance/ic_findings_order.cpp — the findings' column order.
#include "maintenance/ic_findings_order.h"

namespace {

// Orders two findings for a column. Display and Details are compared character by character after
// upper-casing only ASCII a to z, so other characters compare by code. Size compares numerically,
// and any other column gives 0.
wchar_t Upper(wchar_t c) {
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

int CompareUpper(const std::wstring& a, const std::wstring& b) {
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i) {
        const wchar_t x = Upper(a[i]), y = Upper(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    // When one text is a prefix of the other, the shorter sorts first: "ab" comes before "abc".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

int CompareFindings(const TTreeData_IC& a, const TTreeData_IC& b, int column) {
    switch (column) {
        case 0:
            return CompareUpper(a.Display, b.Display);
        case 1:
            return CompareUpper(a.Details, b.Details);
        case 2:
            return a.Size == b.Size ? 0 : (a.Size < b.Size ? -1 : 1);
        default:
            return 0;
    }
}
