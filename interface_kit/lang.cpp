/*
 * Implements TLang's key-based lookups on two LangList members. Translation holds
 * section.component texts with their line breaks stored as "%CRLF"; Index holds a
 * "kind,width,version" value for each key. Every accessor builds its key with LangKey, so lookups
 * fold case the way LangList does. Get_StringW and Add_StringW convert line breaks in opposite
 * directions, so a text that is added and then read back returns with CR LF breaks.
 */
#include "interface_kit/lang.h"

#include "interface_kit/lang_rules.h"

std::unique_ptr<TLang> gLang;

// Example: ("Form_DC", "Label_Info") gives "Form_DC.Label_Info"; a dot inside sectionId simply
// becomes part of the key.
std::wstring LangKey(std::wstring_view sectionId, std::wstring_view component) {
    std::wstring key(sectionId);
    key += L'.';
    key += component;
    return key;
}

std::wstring TLang::Get_StringW(std::wstring_view sectionId, std::wstring_view component) {
    const auto stored = Translation.Find(LangKey(sectionId, component));
    // A key that is present with an empty value is counted and returned exactly like an absent
    // key; only exists_StringW tells the two apart.
    if (!stored || stored->empty()) {
        ++MissingItemsInTranslation;
        return {};
    }
    return DecodeLineBreaks(*stored);
}

bool TLang::exists_StringW(std::wstring_view sectionId, std::wstring_view component) const {
    return Translation.IndexOfName(LangKey(sectionId, component)) >= 0;
}

std::int32_t TLang::GetStringWIndex(std::wstring_view sectionId, std::wstring_view component) const {
    return Translation.IndexOfName(LangKey(sectionId, component));
}

void TLang::Add_StringW(std::wstring_view sectionId,
                        std::wstring_view componentName,
                        std::wstring_view text) {
    Translation.Set(LangKey(sectionId, componentName), EncodeLineBreaks(text));
}

void TLang::Read_FromIndex(std::wstring_view sectionId,
                           std::wstring_view componentName,
                           bool& html,
                           std::int32_t& maxWidth,
                           std::wstring& version) const {
    const auto value = Index.Find(LangKey(sectionId, componentName));
    // Without an index line the caller's preset values survive, which Get_Components relies on by
    // presetting width 0.
    if (!value)
        return;
    IndexEntry entry = ParseIndexValue(*value);
    html = entry.html;
    maxWidth = entry.maxWidth;
    version = std::move(entry.version);
}

void TLang::Save_ToIndex(std::wstring_view sectionId,
                         std::wstring_view componentName,
                         bool html,
                         std::int32_t maxWidth,
                         std::wstring_view version) {
    // The "MESSAGEHTML_" test is case-sensitive, unlike key lookup.
    const IndexEntry entry{html || componentName.find(L"MESSAGEHTML_") != std::wstring_view::npos, maxWidth,
                           std::wstring(version)};
    Index.Set(LangKey(sectionId, componentName), FormatIndexValue(entry));
}
