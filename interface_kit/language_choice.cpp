/*
 * Finds the language files of the Translation folder, picks the start-up language among them and
 * builds the language list of the options dialog. ScanLanguageFiles fills three parallel global
 * lists. ListedLanguages turns those lists back into LanguageFile records for the rules in
 * language_codes, which ChooseLanguageWith applies together with the forced value from the
 * registry; the result goes to gLanguageName and gLanguageLCID. ListedLanguages and
 * LanguageMenuEntries read only the lists, so a scan must come first for either to see any
 * language.
 */
#include "interface_kit/language_choice.h"

#include <windows.h>

#include "core/debug_log.h"
#include "core/environment.h"
#include "core/files.h"
#include "core/product.h"
#include "core/registry.h"
#include "core/win_handles.h"

// The three lists grow and shrink together, and index i in each describes the same file.
std::vector<std::wstring> gLanguageLCIDs;
std::vector<std::wstring> gLanguageFiles;
std::vector<std::wstring> gLanguageCodes;

namespace {

constexpr wchar_t kForcedLanguageValue[] = L"ForceLanguage_LCID";

std::wstring OptionsKey() {
    return std::wstring(kProductKey) + L"\\Options";
}

// GetLocaleInfoW counts the terminating null in its result, so that character is dropped. A result
// of 0 (failure) or 1 (an empty name) gives an empty string.
std::wstring LocaleText(LCID lcid, LCTYPE type) {
    wchar_t buffer[128] = {};
    const int length = GetLocaleInfoW(lcid, type, buffer, static_cast<int>(std::size(buffer)));
    return length > 1 ? std::wstring(buffer, static_cast<size_t>(length - 1)) : std::wstring();
}

// The ISO name, else the first two letters of the abbreviated name, else empty.
std::wstring LocaleName(LCID lcid, LCTYPE iso, LCTYPE abbreviated) {
    std::wstring name = LocaleText(lcid, iso);
    if (name.empty())
        name = LocaleText(lcid, abbreviated).substr(0, 2);
    return name;
}

// The first file matching the mask in the folder, or empty.
std::wstring FirstMatch(const std::wstring& folder, const std::wstring& mask) {
    WIN32_FIND_DATAW data = {};
    UniqueFind find(FindFirstFileW((folder + mask).c_str(), &data));
    if (!find)
        return {};
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            return folder + data.cFileName;
    } while (FindNextFileW(find.Get(), &data));
    return {};
}

// Candidates in order: <base>.png in Translation, <code>.png and <code>.bmp in Flags,
// <language>-<language>.bmp, then any <language>-*.bmp. For code "en-gb" the language is "en", so
// Flags\en-en.bmp is tried before a wildcard match such as Flags\en-zz.bmp; a code with no dash is
// its own language part.
std::wstring FlagFile(const std::wstring& base, const std::wstring& code) {
    const std::wstring flags = gProgramFolder + L"\\Flags\\";
    const std::wstring language = code.substr(0, code.find(L'-'));
    const std::wstring candidates[] = {
        gProgramFolder + L"\\Translation\\" + base + L".png",
        flags + code + L".png",
        flags + code + L".bmp",
        flags + language + L"-" + language + L".bmp",
    };
    for (const std::wstring& candidate : candidates) {
        if (FileExists(candidate))
            return candidate;
    }
    return FirstMatch(flags, language + L"-*.bmp");
}

}  // namespace

std::wstring LCIDToLocaleCode(std::uint32_t lcid) {
    return JoinLocaleCode(LocaleText(lcid, LOCALE_SISO639LANGNAME),
                          LocaleText(lcid, LOCALE_SISO3166CTRYNAME));
}

std::wstring LocaleCodeWithFallbacks(std::uint32_t lcid) {
    return JoinLocaleCode(LocaleName(lcid, LOCALE_SISO639LANGNAME, LOCALE_SABBREVLANGNAME),
                          LocaleName(lcid, LOCALE_SISO3166CTRYNAME, LOCALE_SABBREVCTRYNAME));
}

std::wstring GetUserLanguageCode() {
    return LocaleName(LOCALE_USER_DEFAULT, LOCALE_SISO639LANGNAME, LOCALE_SABBREVLANGNAME);
}

std::wstring GetUserCountryCode() {
    return LocaleName(LOCALE_USER_DEFAULT, LOCALE_SISO3166CTRYNAME, LOCALE_SABBREVCTRYNAME);
}

std::wstring GetLanguageDisplayName(std::uint32_t langId) {
    wchar_t buffer[256] = {};
    // VerLanguageNameW returns the number of characters written without the terminating null, or 0
    // on failure.
    const DWORD length = VerLanguageNameW(langId, buffer, static_cast<DWORD>(std::size(buffer)));
    return length > 0 ? std::wstring(buffer, length) : std::wstring();
}

void ScanLanguageFiles(const std::wstring& folder) {
    // The lists are cleared before the search, so a folder that cannot be searched leaves all
    // three empty.
    gLanguageLCIDs.clear();
    gLanguageFiles.clear();
    gLanguageCodes.clear();
    std::wstring pattern = folder;
    if (pattern.empty() || pattern.back() != L'\\')
        pattern += L'\\';
    pattern += L"*.nlang3";
    WIN32_FIND_DATAW data = {};
    UniqueFind find(FindFirstFileW(pattern.c_str(), &data));
    if (!find)
        return;
    do {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        // A name that is just a decimal number gets its code from the system's names for that
        // LCID.
        const auto file = ParseLanguageFileName(data.cFileName, LCIDToLocaleCode);
        if (!file)
            continue;
        gLanguageLCIDs.push_back(std::to_wstring(file->lcid));
        gLanguageFiles.push_back(file->base);
        gLanguageCodes.push_back(file->code);
    } while (FindNextFileW(find.Get(), &data));
}

std::vector<LanguageFile> ListedLanguages() {
    std::vector<LanguageFile> files;
    for (size_t i = 0; i < gLanguageFiles.size(); ++i) {
        LanguageFile file{gLanguageFiles[i], gLanguageCodes[i], 0};
        try {
            // LCID text that does not parse becomes 0.
            file.lcid = static_cast<std::uint32_t>(std::stoul(gLanguageLCIDs[i]));
        } catch (...) {
            file.lcid = 0;
        }
        files.push_back(std::move(file));
    }
    return files;
}

void ChooseLanguageWith(const std::wstring& translationFolder,
                        HKEY root,
                        const std::wstring& optionsKey,
                        const LanguageChoiceFacts& facts) {
    ScanLanguageFiles(translationFolder);
    LanguageChoiceFacts all = facts;
    // A value stored in the registry replaces any forced language already in the given facts.
    if (RegValueExists(root, optionsKey, kForcedLanguageValue))
        all.forced = RegReadString(root, optionsKey, kForcedLanguageValue);
    const std::vector<LanguageFile> files = ListedLanguages();
    const LanguageChoice choice = ChooseLanguageFrom(files, all);
    // A forced name that matches no listed file is deleted, so later start-ups fall back to the
    // user's locale.
    if (choice.dropForced)
        RegDeleteValue(root, optionsKey, kForcedLanguageValue);
    // With no match and no English file the index is negative, and the previous language globals
    // are kept.
    if (choice.index >= 0) {
        gLanguageName = files[static_cast<size_t>(choice.index)].base;
        gLanguageLCID = static_cast<int>(files[static_cast<size_t>(choice.index)].lcid);
    }
    DebugLog(L"language: \"" + gLanguageName + L"\" (" + std::to_wstring(gLanguageLCID) + L")");
}

void ChooseLanguage() {
    // Only ASCII letters are lowered here; ChooseLanguageFrom compares codes without regard to
    // case anyway.
    auto lower = [](std::wstring text) {
        for (wchar_t& c : text)
            c = (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
        return text;
    };
    const LanguageChoiceFacts facts{std::nullopt, lower(GetUserLanguageCode()), lower(GetUserCountryCode()),
                                    GetSystemDefaultLangID()};
    ChooseLanguageWith(gProgramFolder + L"\\Translation", HKEY_LOCAL_MACHINE, OptionsKey(), facts);
}

void SetForcedLanguageIn(HKEY root, const std::wstring& optionsKey, const std::wstring& name) {
    RegWriteString(root, optionsKey, kForcedLanguageValue, name);
}

void SetForcedLanguage(const std::wstring& name) {
    SetForcedLanguageIn(HKEY_LOCAL_MACHINE, OptionsKey(), name);
}

std::vector<LanguageMenuEntry> LanguageMenuEntries() {
    std::vector<LanguageMenuEntry> entries;
    const std::vector<LanguageFile> files = ListedLanguages();
    for (size_t i = 0; i < files.size(); ++i) {
        const LanguageFile& file = files[i];
        LanguageMenuEntry entry;
        // A file whose LCID is 0 has no system display name, so its base name is shown instead.
        entry.caption =
            file.lcid == 0 ? L"Unknown Language (" + file.base + L")" : GetLanguageDisplayName(file.lcid);
        entry.helpContext = static_cast<int>(i) + 1;
        // When gLanguageLCID is zero nothing is ticked, not even a file whose LCID is 0.
        entry.checked = gLanguageLCID != 0 && file.lcid == static_cast<std::uint32_t>(gLanguageLCID);
        entry.flagFile = FlagFile(file.base, file.code);
        entries.push_back(std::move(entry));
    }
    return entries;
}
