// customization/tweak_families.cpp — the families in the page's order, and Outlook's list of attachment
// types with its stored form. The tables themselves are in tweak_families_*.cpp.
#include "customization/tweak_families.h"

#include <algorithm>
#include <cwctype>

#include "core/trim.h"
#include "customization/tweak_family_items.h"

// The order of this list is the order of the families; only the tables that read the context
// receive it.
std::vector<TweakFamily> TweakFamilies(const TweakContext& context) {
    using namespace tweak_tables;
    return {MediaPlayer(),
            Logon(),
            Office(context),
            OutlookExpress(context),
            InternetExplorer(context),
            Devices(),
            Drives(),
            System(),
            Explorer(),
            Vista(),
            Input(),
            Newer(context),
            Win8(),
            Firefox()};
}

const std::vector<std::wstring>& OutlookAttachmentTypes() {
    // Built once on the first call and then shared. The extensions are lower case, which is fine
    // because the comparisons below upper-case both sides.
    static const std::vector<std::wstring> types = {
        L"ade", L"adp", L"asx", L"bas", L"bat", L"chm", L"cmd", L"com", L"cpl", L"crt", L"exe",
        L"hlp", L"hta", L"inf", L"ins", L"isp", L"js",  L"jse", L"lnk", L"mda", L"mdb", L"mde",
        L"mdz", L"msc", L"msi", L"msp", L"mst", L"pcd", L"pif", L"prf", L"reg", L"scf", L"scr",
        L"sct", L"shb", L"shs", L"url", L"vb",  L"vbe", L"vbs", L"wsc", L"wsf", L"wsh"};
    return types;
}

namespace {

// Upper-cases one character at a time with towupper, so the result follows the current C locale.
std::wstring Upper(std::wstring text) {
    for (wchar_t& ch : text)
        ch = static_cast<wchar_t>(std::towupper(ch));
    return text;
}

}  // namespace

// Splits on semicolons, trims and upper-cases each item, and drops empty ones. The loop runs while
// start is at most the size, so the text after the last semicolon is read too; an empty string
// yields no items. Example: "exe; ;Bat;" gives EXE and BAT.
std::vector<std::wstring> SplitReleasedTypes(const std::wstring& stored) {
    std::vector<std::wstring> items;
    size_t start = 0;
    while (start <= stored.size()) {
        size_t end = stored.find(L';', start);
        if (end == std::wstring::npos)
            end = stored.size();
        std::wstring item = Upper(Trim(std::wstring_view(stored).substr(start, end - start)));
        if (!item.empty())
            items.push_back(std::move(item));
        start = end + 1;
    }
    return items;
}

std::wstring JoinReleasedTypes(const std::vector<std::wstring>& list,
                               const std::vector<bool>& blocked,
                               const std::wstring& stored) {
    const std::vector<std::wstring> storedItems = SplitReleasedTypes(stored);
    auto storedHas = [&](const std::wstring& item) {
        return std::find(storedItems.begin(), storedItems.end(), Upper(item)) != storedItems.end();
    };
    auto inList = [&](const std::wstring& item) {
        return std::any_of(list.begin(), list.end(), [&](const std::wstring& l) { return Upper(l) == item; });
    };
    // A list type counts as released when its blocked flag is false; a missing flag counts as
    // blocked. If every list type's released state already matches the stored text, the stored
    // text is returned unchanged, keeping its spelling and order.
    bool same = true;
    for (size_t i = 0; i < list.size(); ++i)
        same = same && (i < blocked.size() && !blocked[i]) == storedHas(list[i]);
    if (same)
        return stored;
    // Otherwise the text is rebuilt: released list types in list order and spelling, then the
    // stored items that are not in the list, upper-cased. Example: list exe, bat with blocked
    // false, true and stored "BAT;foo" gives "exe;FOO".
    std::wstring text;
    for (size_t i = 0; i < list.size(); ++i)
        if (i < blocked.size() && !blocked[i])
            text += (text.empty() ? L"" : L";") + list[i];
    for (const std::wstring& item : storedItems)
        if (!inList(item))
            text += (text.empty() ? L"" : L";") + item;
    return text;
}
