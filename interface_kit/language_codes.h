// interface_kit/language_codes.h — the language choice's pure rules: the locale-code table, what
// a language file's name says, the order in which a language is chosen, the help file's fallbacks
// and the web link's address.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The table's LCID for a locale code compared in lower case ("de", "de-ch", "en-us"); 0 when the
// table has no such code. The table follows an older list of codes: "en" is 9, "pt" is 2070.
[[nodiscard]] std::uint16_t LocaleCodeToLCID(std::wstring_view code);

// What the name of a language file says.
struct LanguageFile {
    std::wstring base;  // lower case, up to the first "." ("deutsch_de-ch")
    std::wstring code;  // after the first "_" of the base, or the base ("de-ch")
    std::uint32_t lcid = 0;
};
// Reads a file name such as "de-de.nlang3", "deutsch_de-ch.nlang3" or "1033.nlang3". A code that
// is a decimal number other than 0 is the LCID itself; `lcidToCode` then gives the code. Nullopt
// when no LCID follows from the name (the file is not offered).
[[nodiscard]] std::optional<LanguageFile> ParseLanguageFileName(
    std::wstring_view fileName,
    const std::function<std::wstring(std::uint32_t)>& lcidToCode);

// What decides the choice besides the listed files.
struct LanguageChoiceFacts {
    std::optional<std::wstring> forced;  // the stored forced language, when there is one
    std::wstring userLanguage;           // ISO 639 name of the user's locale, lower case
    std::wstring userCountry;            // ISO 3166 name, lower case; may be empty
    std::uint16_t systemLanguage = 0;    // the system's default language identifier
};
struct LanguageChoice {
    int index = -1;           // into the listed files; -1: none chosen
    bool dropForced = false;  // the forced language names no listed file: delete it
};
// In this order: the forced language when listed; the user's language and country; the user's
// language alone; de-de (else de) on a Swiss or Austrian German system; else the first listed
// language whose code begins with "en". Names and codes compare without regard to case.
[[nodiscard]] LanguageChoice ChooseLanguageFrom(const std::vector<LanguageFile>& files,
                                                const LanguageChoiceFacts& facts);

// The compiled help file to open: <program>\Translation\<language>.chm; when that is missing, the
// last listed English ("EN-" in the base) language whose help file exists; else
// <program>\Translation\help.chm. Empty when none of them exists.
[[nodiscard]] std::wstring ChooseHelpFile(const std::wstring& programFolder,
                                          const std::wstring& languageName,
                                          const std::vector<LanguageFile>& files,
                                          const std::function<bool(const std::wstring&)>& fileExists);
// The topic inside a help file: file + "::/" + topic + ".htm".
[[nodiscard]] std::wstring HelpTopicPath(const std::wstring& helpFile, std::wstring_view topic);

// A locale code from its parts: language "-" country, lower-cased and trimmed.
[[nodiscard]] std::wstring JoinLocaleCode(std::wstring_view language, std::wstring_view country);

// The link redirector's address: http://<host>/linktarget/?product=..&version=..&edition=..
// &syslang=..&lang=..&target=.. . Values are percent-escaped where they hold anything but letters,
// digits and "-._~", so a value can never add a key of its own.
struct ProductLinkParts {
    std::wstring host;
    std::wstring product;
    std::wstring version;
    std::wstring edition;
    std::wstring systemLanguage;
    std::wstring language;
    std::wstring target;
};
[[nodiscard]] std::wstring ProductLinkUrl(const ProductLinkParts& parts);
