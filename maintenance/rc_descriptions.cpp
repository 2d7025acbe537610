// maintenance/rc_descriptions.cpp — sentence, detail line and icon per finding kind.
#include "maintenance/rc_descriptions.h"

#include <array>

#include "core/placeholder.h"
#include "core/registry.h"
#include "interface_kit/messages.h"
#include "maintenance/rc_rules.h"

namespace {

// Chooses which field of the finding becomes the detail line.
enum class Detail {
    None,
    Folder,
    FullPath,
    AdditionalInfo,
    DisplayName,
    MissingKey,
    Fixed,
};

// kind is matched against GroupIndex; icon becomes imageIndex; message is the key passed to the
// message lookup.
struct KindRow {
    int kind;
    int icon;
    std::wstring_view message;
    Detail detail;
    std::wstring_view fixed;  // the detail text for Detail::Fixed
};

// The table is searched in order, and the first row with a matching kind wins. Kinds missing from
// it, such as 19, get empty texts. Kinds 42 to 44 share one sentence and differ only in the fixed
// detail text.
constexpr std::array<KindRow, 35> kKinds = {{
    {1, 1, L"MESSAGE_RC_DESC_GROUP_SHARED", Detail::Folder, {}},
    {2, 2, L"MESSAGE_RC_DESC_GROUP_HELP", Detail::Folder, {}},
    {3, 3, L"MESSAGE_RC_DESC_GROUP_APPPATH", Detail::Folder, {}},
    {4, 4, L"MESSAGE_RC_DESC_GROUP_FONTS", Detail::Folder, {}},
    {5, 5, L"MESSAGE_RC_DESC_MEDIA", Detail::FullPath, {}},
    {6, 6, L"MESSAGE_RC_DESC_GROUP_STARTMENU", Detail::AdditionalInfo, {}},
    {7, 8, L"MESSAGE_RC_DESC_GROUP_EMPTYOPENWITH", Detail::None, {}},
    {8, 9, L"MESSAGE_RC_DESC_USERASSIST", Detail::FullPath, {}},
    {9, 10, L"MESSAGE_RC_DESC_GROUP_LOSTMRU", Detail::Folder, {}},
    {10, 10, L"MESSAGE_RC_DESC_GROUP_SHARED", Detail::FullPath, {}},
    {11, 20, L"MESSAGE_RC_DESC_GROUP_INVALIDOPENWITH", Detail::None, {}},
    {12, 21, L"MESSAGE_RC_DESC_GROUP_EMPTYSOFTWAREKEY", Detail::DisplayName, {}},
    {13, 22, L"MESSAGE_RC_DESC_GROUP_HELP_ZEROBYTES", Detail::Folder, {}},
    {14, 3, L"MESSAGE_RC_DESC_GROUP_APPPATH_EMPTY", Detail::None, {}},
    {15, 23, L"MESSAGE_RC_DESC_GROUP_MMC", Detail::FullPath, {}},
    {16, 21, L"MESSAGE_RC_DESC_GROUP_EMPTY_UNINSTALLKEY", Detail::DisplayName, {}},
    {17, 0, L"MESSAGE_RC_DESC_GROUP_MRU_PAINT", Detail::FullPath, {}},
    {18, 0, L"MESSAGE_RC_DESC_GROUP_MRU_WORDPAD", Detail::FullPath, {}},
    {20, 7, L"MESSAGE_RC_DESC_GROUP_INSTALLERPATH", Detail::DisplayName, {}},
    {21, 7, L"MESSAGE_RC_DESC_GROUP_INSTALLERARP", Detail::FullPath, {}},
    {22, 24, L"MESSAGE_RC_DESC_GROUP_UNINSTALLKEYS_INSTALLPATH", Detail::FullPath, {}},
    {30, 11, L"MESSAGE_RC_DESC_GROUP_FILEFORMAT2", Detail::FullPath, {}},
    {31, 12, L"MESSAGE_RC_DESC_GROUP_FILEFORMAT3", Detail::None, {}},
    {32, 13, L"MESSAGE_RC_DESC_GROUP_FILEFORMAT", Detail::MissingKey, {}},
    {33, 14, L"MESSAGE_RC_DESC_GROUP_FILEFORMAT4", Detail::FullPath, {}},
    {34, 11, L"MESSAGE_RC_DESC_GROUP_FILEFORMAT_APPLICATIONS", Detail::FullPath, {}},
    {40, 16, L"MESSAGE_RC_DESC_COMOLE2", Detail::FullPath, {}},
    {41, 15, L"MESSAGE_RC_DESC_ICONS", Detail::FullPath, {}},
    {42, 18, L"MESSAGE_RC_DESC_GROUP_EMPTYSUBKEY", Detail::Fixed, L"InprocServer32"},
    {43, 17, L"MESSAGE_RC_DESC_GROUP_EMPTYSUBKEY", Detail::Fixed, L"ToolboxBitmap32"},
    {44, 18, L"MESSAGE_RC_DESC_GROUP_EMPTYSUBKEY", Detail::Fixed, L"InprocServer"},
    {46, 19, L"MESSAGE_RC_DESC_GROUP_INTERFACE_TYPELIB_INVALID", Detail::AdditionalInfo, {}},
    {50, 18, L"MESSAGE_RC_DESC_GROUP_TYPELIB_EMPTY_HELPDIR", Detail::AdditionalInfo, {}},
    {51, 19, L"MESSAGE_RC_DESC_GROUP_INTERFACE_TYPELIB_INVALID", Detail::AdditionalInfo, {}},
    {60, 0, L"MESSAGE_RC_DESC_GROUP_FIREWALL_RULEWRONG", Detail::FullPath, {}},
}};

std::wstring DetailText(const KindRow& row, const TTreeData_RegCleaner& data) {
    switch (row.detail) {
        case Detail::None:
            return {};
        case Detail::Folder:
            return data.Folder;
        case Detail::FullPath:
            return data.FullPath;
        case Detail::AdditionalInfo:
            return data.AdditionalInfo;
        case Detail::DisplayName:
            return data.DisplayName;
        case Detail::MissingKey:
            return data.MissingKey;
        case Detail::Fixed:
            return std::wstring(row.fixed);
    }
    // Reached only for a value outside the listed enumerators.
    return {};
}

// The placeholders in the order they are filled; "%Value" only in the sentence. The full-key
// placeholder comes after "%MissingKey" and before "%Value" so that neither eats its text.
std::wstring FillPlaceholders(std::wstring text, const TTreeData_RegCleaner& data, bool withValue) {
    text = FillPlaceholder(text, L"%DisplayName", data.DisplayName);
    text = FillPlaceholder(text, L"%FullPath", data.FullPath);
    text = FillPlaceholder(text, L"%Filename", data.Filename);
    text = FillPlaceholder(text, L"%Folder", data.Folder);
    text = FillPlaceholder(text, L"%MissingKey", data.MissingKey);
    // Built as the root key's name, a backslash, then Key.
    text = FillPlaceholder(text, L"%FullKey", RegRootKeyName(data.RootKey) + L"\\" + data.Key);
    text = FillPlaceholder(text, L"%Key", data.Key);
    // The detail line is filled with withValue false, so a "%Value" there stays as written.
    if (withValue)
        text = FillPlaceholder(text, L"%Value", data.Value);
    return text;
}

}  // namespace

std::wstring RcDefaultMessage(std::wstring_view key) {
    // Passes an empty fallback for a key that has no message.
    return MessageOr(key, L"");
}

void Get_ItemDescription_and_Icon(const TTreeData_RegCleaner& data,
                                  int& imageIndex,
                                  std::wstring& text1,
                                  std::wstring& text2,
                                  const RcMessageLookup& messages) {
    // Linear search of the table; the loop returns at the first row whose kind matches.
    for (const KindRow& row : kKinds) {
        if (row.kind != data.GroupIndex)
            continue;
        imageIndex = row.icon;
        // The caller's lookup is used when it is set; otherwise the default messages are.
        std::wstring sentence = messages ? messages(row.message) : RcDefaultMessage(row.message);
        text1 = FillPlaceholders(std::move(sentence), data, true);
        // The detail text goes through the same substitution, so a field holding a placeholder is
        // filled as well.
        text2 = FillPlaceholders(DetailText(row, data), data, false);
        return;
    }
    // For an unknown kind both texts are cleared and imageIndex is left as the caller had it.
    text1.clear();
    text2.clear();
}

RcDescription DescribeFinding(const TTreeData_RegCleaner& data, const RcMessageLookup& messages) {
    RcDescription description;
    description.text1 = data.DisplayName;
    Get_ItemDescription_and_Icon(data, description.imageIndex, description.text1, description.text2,
                                 messages);
    return description;
}

std::wstring FitWithEllipsis(const std::wstring& text,
                             int available,
                             const std::function<int(std::wstring_view)>& width) {
    // Text that fits is returned unchanged, with no ellipsis.
    if (width(text) <= available)
        return text;
    static constexpr std::wstring_view kEllipsis = L"...";
    // If even "..." does not fit, the result is empty rather than a cut-off ellipsis.
    if (width(kEllipsis) > available)
        return {};
    // Longest beginning that fits with the ellipsis: binary search over the length.
    size_t low = 0;
    // Invariant: a prefix of length low plus "..." always fits, and no prefix longer than high
    // does. This assumes width grows with the length.
    size_t high = text.size();
    while (low < high) {
        // Rounding up keeps mid above low, so the loop ends. Example with one unit per character,
        // "abcdef" and available 5: mid 3 fails and high becomes 2, mid 1 fits and low becomes 1,
        // mid 2 fits, giving "ab...".
        const size_t mid = (low + high + 1) / 2;
        if (width(text.substr(0, mid) + std::wstring(kEllipsis)) <= available)
            low = mid;
        else
            high = mid - 1;
    }
    return text.substr(0, low) + std::wstring(kEllipsis);
}
