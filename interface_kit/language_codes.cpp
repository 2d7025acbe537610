/*
 * Holds the language rules that make no system calls. They map locale codes to LCIDs through a
 * fixed table, read an LCID and locale code out of a language file name, choose the start-up
 * language and the help file, and build the product web link with its query values percent-encoded
 * as UTF-8. Case is ignored through Lower, which lowers ASCII and the Latin-1 capitals. Callers
 * pass in whatever depends on the system, such as the LCID-to-code function and the file-exists
 * test.
 */
#include "interface_kit/language_codes.h"
#include "core/trim.h"

#include <array>
#include <utility>

namespace {

// One row of the table; several codes may share an LCID, as nl and nl-nl do.
struct LocaleRow {
    std::wstring_view code;
    std::uint16_t lcid;
};

// Locale codes as older language lists wrote them ("in", "ji", "sz" stand as they are).
constexpr std::array<LocaleRow, 127> kLocaleRows = {{
    {L"af", 1078},     {L"sq", 1052},     {L"ar-sa", 1025},  {L"ar-iq", 2049},  {L"ar-eg", 3073},
    {L"ar-ly", 4097},  {L"ar-dz", 5121},  {L"ar-ma", 6145},  {L"ar-tn", 7169},  {L"ar-om", 8193},
    {L"ar-ye", 9217},  {L"ar-sy", 10241}, {L"ar-jo", 11265}, {L"ar-lb", 12289}, {L"ar-kw", 13313},
    {L"ar-ae", 14337}, {L"ar-bh", 15361}, {L"ar-qa", 16385}, {L"hy", 1067},     {L"eu", 1069},
    {L"bg", 1026},     {L"be", 1059},     {L"ca", 1027},     {L"zh-tw", 1028},  {L"zh-cn", 2052},
    {L"zh-hk", 3076},  {L"zh-sg", 4100},  {L"hr", 1050},     {L"cs", 1029},     {L"da", 1030},
    {L"nl", 1043},     {L"nl-nl", 1043},  {L"nl-be", 2067},  {L"en", 9},        {L"en-us", 1033},
    {L"en-gb", 2057},  {L"en-au", 3081},  {L"en-ca", 4105},  {L"en-nz", 5129},  {L"en-ie", 6153},
    {L"en-za", 7177},  {L"en-jm", 8201},  {L"en-bz", 10249}, {L"en-tt", 11273}, {L"et", 1061},
    {L"fo", 1080},     {L"fa", 1065},     {L"fi", 1035},     {L"fr", 1036},     {L"fr-be", 2060},
    {L"fr-ca", 3084},  {L"fr-ch", 4108},  {L"fr-lu", 5132},  {L"mk", 1071},     {L"gd", 1084},
    {L"gd-ie", 2108},  {L"de", 1031},     {L"de-ch", 2055},  {L"de-at", 3079},  {L"de-lu", 4103},
    {L"de-li", 5127},  {L"el", 1032},     {L"he", 1037},     {L"hi", 1081},     {L"hu", 1038},
    {L"is", 1039},     {L"in", 1057},     {L"it", 1040},     {L"it-ch", 2064},  {L"ja", 1041},
    {L"ko", 1042},     {L"lv", 1062},     {L"lt", 1063},     {L"ms", 1086},     {L"mt", 1082},
    {L"no", 1044},     {L"nn-no", 2068},  {L"pl", 1045},     {L"pt-br", 1046},  {L"pt", 2070},
    {L"rm", 1047},     {L"ro", 1048},     {L"ro-mo", 2072},  {L"ru", 1049},     {L"ru-mo", 2073},
    {L"sz", 1083},     {L"sr", 3098},     {L"sk", 1051},     {L"sb", 1070},     {L"es", 1034},
    {L"es-mx", 2058},  {L"es-gt", 4106},  {L"es-cr", 5130},  {L"es-pa", 6154},  {L"es-do", 7178},
    {L"es-ve", 8202},  {L"es-co", 9226},  {L"es-pe", 10250}, {L"es-ar", 11274}, {L"es-ec", 12298},
    {L"es-cl", 13322}, {L"es-uy", 14346}, {L"es-py", 15370}, {L"es-bo", 16394}, {L"es-sv", 17418},
    {L"es-hn", 18442}, {L"es-ni", 19466}, {L"es-pr", 20490}, {L"sx", 1072},     {L"sv", 1053},
    {L"sv-fi", 2077},  {L"th", 1054},     {L"ts", 1073},     {L"tn", 1074},     {L"tr", 1055},
    {L"uk", 1058},     {L"ur", 1056},     {L"ve", 1075},     {L"vi", 1066},     {L"xh", 1076},
    {L"ji", 1085},     {L"zu", 1077},     {L"ge", 1079},     {L"ka-ge", 1079},  {L"sl", 1060},
    {L"sl-si", 1060},  {L"kk-kz", 1087},
}};

// Lowers ASCII capitals and the Latin-1 capitals from 0xC0 to 0xDE, except 0xD7, which is not a
// letter; every other character is returned unchanged.
wchar_t LowerChar(wchar_t c) {
    if (c >= L'A' && c <= L'Z')
        return static_cast<wchar_t>(c - L'A' + L'a');
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<wchar_t>(c + 0x20);
    return c;
}

std::wstring Lower(std::wstring_view text) {
    std::wstring lower(text);
    for (wchar_t& c : lower)
        c = LowerChar(c);
    return lower;
}

// The size check comes first so that unequal lengths need no lowering; lowering never changes a
// length.
bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() && Lower(a) == Lower(b);
}

// A decimal number other than 0 of at most nine digits.
std::optional<std::uint32_t> PositiveDecimal(std::wstring_view text) {
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    std::uint32_t value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - L'0');
    }
    return value == 0 ? std::nullopt : std::optional<std::uint32_t>(value);
}

// Letters, digits and "-._~" are copied as they are. Every other character is written as the
// percent-escaped bytes of its UTF-8 form: a space becomes %20, and ö (0xF6) becomes 0xC0|3 and
// 0x80|0x36, which is %C3%B6.
void AppendEscaped(std::wstring& url, std::wstring_view value) {
    static constexpr wchar_t kHex[] = L"0123456789ABCDEF";
    auto escapeByte = [&url](unsigned byte) {
        url += L'%';
        url += kHex[(byte >> 4) & 0xF];
        url += kHex[byte & 0xF];
    };
    for (size_t i = 0; i < value.size(); ++i) {
        const wchar_t c = value[i];
        if ((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'-' ||
            c == L'.' || c == L'_' || c == L'~') {
            url += c;
            continue;
        }
        // UTF-8 of the character; a surrogate pair of UTF-16 is one character.
        auto code = static_cast<std::uint32_t>(c);
        // A high surrogate followed by a low one is combined into one code point above 0xFFFF and
        // encoded in four bytes. A lone surrogate is encoded as it stands, in three bytes.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < value.size()) {
            const auto low = static_cast<std::uint32_t>(value[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if (code < 0x80) {
            escapeByte(code);
        } else if (code < 0x800) {
            escapeByte(0xC0 | (code >> 6));
            escapeByte(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            escapeByte(0xE0 | (code >> 12));
            escapeByte(0x80 | ((code >> 6) & 0x3F));
            escapeByte(0x80 | (code & 0x3F));
        } else {
            escapeByte(0xF0 | (code >> 18));
            escapeByte(0x80 | ((code >> 12) & 0x3F));
            escapeByte(0x80 | ((code >> 6) & 0x3F));
            escapeByte(0x80 | (code & 0x3F));
        }
    }
}

}  // namespace

// The code must match a row exactly after lowering, and the first matching row wins; an unknown
// code gives 0.
std::uint16_t LocaleCodeToLCID(std::wstring_view code) {
    const std::wstring lower = Lower(code);
    for (const LocaleRow& row : kLocaleRows) {
        if (row.code == lower)
            return row.lcid;
    }
    return 0;
}

std::optional<LanguageFile> ParseLanguageFileName(
    std::wstring_view fileName,
    const std::function<std::wstring(std::uint32_t)>& lcidToCode) {
    // The base is the lowered name up to its first dot. The code is the part after the first
    // underscore, or the whole base when there is none.
    const std::wstring name = Lower(fileName);
    LanguageFile file;
    file.base = name.substr(0, name.find(L'.'));
    const size_t underscore = file.base.find(L'_');
    file.code = underscore == std::wstring::npos ? file.base : file.base.substr(underscore + 1);
    // A numeric code such as "1033" is taken as the LCID itself. The code then comes from
    // lcidToCode, or stays empty when no function is given.
    if (const auto number = PositiveDecimal(file.code)) {
        file.lcid = *number;
        file.code = lcidToCode ? lcidToCode(*number) : std::wstring();
        return file;
    }
    const size_t dash = file.code.find(L'-');
    const std::wstring language = file.code.substr(0, dash);
    if (language.empty())
        return std::nullopt;
    // Three lookups run in turn: the full code, the language alone, then language-language.
    // "de-de" has no row, so it falls through to "de" and gets 1031, while "deutsch_de-ch" finds
    // "de-ch" at once.
    std::uint16_t lcid = 0;
    if (dash != std::wstring::npos)
        lcid = LocaleCodeToLCID(language + L"-" + file.code.substr(dash + 1));
    if (lcid == 0)
        lcid = LocaleCodeToLCID(language);
    if (lcid == 0)
        lcid = LocaleCodeToLCID(language + L"-" + language);
    // A name whose code none of the lookups knows is not treated as a language file.
    if (lcid == 0)
        return std::nullopt;
    file.lcid = lcid;
    return file;
}

LanguageChoice ChooseLanguageFrom(const std::vector<LanguageFile>& files, const LanguageChoiceFacts& facts) {
    LanguageChoice choice;
    auto indexWhere = [&files](auto&& matches) {
        for (size_t i = 0; i < files.size(); ++i) {
            if (matches(files[i]))
                return static_cast<int>(i);
        }
        return -1;
    };
    // The English fallback is the first listed file whose code begins with "en", or -1 when there
    // is none.
    const int english = indexWhere([](const LanguageFile& f) { return Lower(f.code).starts_with(L"en"); });
    // A forced name found among the base names wins outright, with nothing to drop. A forced name
    // that is not found is marked for removal and the choice goes on.
    if (facts.forced) {
        const int forced =
            indexWhere([&](const LanguageFile& f) { return EqualsNoCase(f.base, *facts.forced); });
        if (forced >= 0)
            return {forced, false};
        choice.dropForced = true;
    }
    // The user's language joined with the country is tried before the language alone. Empty codes
    // are skipped, so with no user language this step finds nothing.
    const std::wstring userCode =
        facts.userCountry.empty() ? facts.userLanguage : facts.userLanguage + L"-" + facts.userCountry;
    for (const std::wstring& code : {userCode, facts.userLanguage}) {
        if (code.empty())
            continue;
        const int found = indexWhere([&](const LanguageFile& f) { return EqualsNoCase(f.code, code); });
        if (found >= 0) {
            choice.index = found;
            return choice;
        }
    }
    // For either of these two system languages, a de-de file, or else a de file, is taken before
    // the English fallback.
    if (facts.systemLanguage == 0x0807 || facts.systemLanguage == 0x0C07) {
        for (std::wstring_view code : {L"de-de", L"de"}) {
            const int found = indexWhere([&](const LanguageFile& f) { return EqualsNoCase(f.code, code); });
            if (found >= 0) {
                choice.index = found;
                return choice;
            }
        }
    }
    // The index may be -1 when no file is English, and dropForced keeps any value set above.
    choice.index = english;
    return choice;
}

std::wstring ChooseHelpFile(const std::wstring& programFolder,
                            const std::wstring& languageName,
                            const std::vector<LanguageFile>& files,
                            const std::function<bool(const std::wstring&)>& fileExists) {
    // The chosen language's own file comes first, but this step is skipped when no language is
    // chosen.
    const std::wstring folder = programFolder + L"\\Translation\\";
    std::wstring help = folder + languageName + L".chm";
    if (!languageName.empty() && fileExists(help))
        return help;
    // Another English help file: the last listed one that is there.
    std::wstring english;
    // Every listed base that contains EN-, in any case, is tried. Each find overwrites the
    // previous one, so the last one present wins.
    for (const LanguageFile& file : files) {
        std::wstring upper = file.base;
        for (wchar_t& c : upper)
            c = (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
        if (upper.find(L"EN-") != std::wstring::npos && fileExists(folder + file.base + L".chm"))
            english = folder + file.base + L".chm";
    }
    if (!english.empty())
        return english;
    // help.chm is the last resort; the result is empty when even that file is missing.
    help = folder + L"help.chm";
    return fileExists(help) ? help : std::wstring();
}

std::wstring HelpTopicPath(const std::wstring& helpFile, std::wstring_view topic) {
    // For example "help.chm" with topic "main" gives "help.chm::/main.htm".
    return helpFile + L"::/" + std::wstring(topic) + L".htm";
}

std::wstring JoinLocaleCode(std::wstring_view language, std::wstring_view country) {
    // The two parts are joined with a dash, trimmed and then lowered, so "DE" and "CH" give
    // "de-ch".
    return Lower(Trim(std::wstring(language) + L"-" + std::wstring(country)));
}

std::wstring ProductLinkUrl(const ProductLinkParts& parts) {
    // Each of the six keys is written in this fixed order even when its value is empty. Only the
    // values are escaped; the host is inserted as it stands.
    std::wstring url = L"http://" + parts.host + L"/linktarget/";
    const std::pair<std::wstring_view, const std::wstring*> query[] = {
        {L"?product=", &parts.product},        {L"&version=", &parts.version}, {L"&edition=", &parts.edition},
        {L"&syslang=", &parts.systemLanguage}, {L"&lang=", &parts.language},   {L"&target=", &parts.target},
    };
    for (const auto& [key, value] : query) {
        url += key;
        AppendEscaped(url, *value);
    }
    return url;
}
