// interface_kit/language_choice.h — which language the program speaks: the language files found
// in the Translation folder, the start-up choice among them, the forced language of the options
// and the entries of the options dialog's language list.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "interface_kit/language_codes.h"

// The available languages, entry i of each list describing the same file, in the order the
// directory search returned them: LCID as decimal text, base name (lower case), locale code.
extern std::vector<std::wstring> gLanguageLCIDs;
extern std::vector<std::wstring> gLanguageFiles;
extern std::vector<std::wstring> gLanguageCodes;

// The system's ISO 639 and ISO 3166 names of the LCID joined by "-", lower case ("de-de").
[[nodiscard]] std::wstring LCIDToLocaleCode(std::uint32_t lcid);
// The user's default locale: ISO 639 language name, ISO 3166 country name; the first two letters
// of the abbreviated names where the system has no ISO name; empty when neither exists.
[[nodiscard]] std::wstring GetUserLanguageCode();
[[nodiscard]] std::wstring GetUserCountryCode();
// The locale code of an LCID for web requests: language and country as above, each falling back
// to the first two letters of its abbreviated name, lower case and trimmed.
[[nodiscard]] std::wstring LocaleCodeWithFallbacks(std::uint32_t lcid);
// The system's display name of a language; empty when it has none.
[[nodiscard]] std::wstring GetLanguageDisplayName(std::uint32_t langId);

// Fills the three lists from <folder>\*.nlang3 (directories left out; a file whose name yields no
// LCID is not listed).
void ScanLanguageFiles(const std::wstring& folder);
// The listed languages as the pure rules take them.
[[nodiscard]] std::vector<LanguageFile> ListedLanguages();

// The start-up choice for the program folder: sets gLanguageName and gLanguageLCID.
void ChooseLanguage();
// The same with every input given: the Translation folder, where the forced language is stored
// (value ForceLanguage_LCID under root\optionsKey) and the user's and system's languages.
void ChooseLanguageWith(const std::wstring& translationFolder,
                        HKEY root,
                        const std::wstring& optionsKey,
                        const LanguageChoiceFacts& facts);
// Stores the language the options dialog selected (a file's base name).
void SetForcedLanguage(const std::wstring& name);
void SetForcedLanguageIn(HKEY root, const std::wstring& optionsKey, const std::wstring& name);

// One entry of the language list: caption, HelpContext (list index + 1), ticked for the chosen
// language, and the flag picture (empty when there is none).
struct LanguageMenuEntry {
    std::wstring caption;
    int helpContext = 0;
    bool checked = false;
    std::wstring flagFile;
};
[[nodiscard]] std::vector<LanguageMenuEntry> LanguageMenuEntries();
