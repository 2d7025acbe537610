/*
 * Connects the form kit to the TLang engine held in gLang. It turns a language name into a file
 * pair, loads that pair, applies it to a form, and exports a form's texts back into the pair.
 * LoadLanguage and TranslateForm create gLang only when both files of the pair exist, and both
 * call FillMessageTable afterwards. SaveFormTranslation works on a private TLang and clears gLang
 * so that the next translation rereads the written files. Each entry point catches every exception
 * and logs it, so a failure leaves the built-in or design texts in place.
 */
#include "interface_kit/translation.h"

#include <windows.h>

#include "core/debug_log.h"
#include "core/files.h"
#include "interface_kit/messages.h"

namespace {

// Milliseconds since `start` by the performance counter (present from Windows XP on).
long long ElapsedMs(const LARGE_INTEGER& start) {
    LARGE_INTEGER now = {};
    LARGE_INTEGER frequency = {};
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    // The frequency is checked for zero before the division. The count difference is multiplied by
    // 1000 before dividing, so spans under a second are not truncated to 0.
    return frequency.QuadPart > 0 ? (now.QuadPart - start.QuadPart) * 1000 / frequency.QuadPart : 0;
}

LARGE_INTEGER Now() {
    LARGE_INTEGER now = {};
    QueryPerformanceCounter(&now);
    return now;
}

// A fresh engine with the pair loaded, or null (logged) when a file of the pair cannot be read.
std::unique_ptr<TLang> LoadedEngine(const LanguageFilePair& pair) {
    auto lang = std::make_unique<TLang>();
    if (!lang->Load_Translation(pair.translationFile, pair.indexFile)) {
        DebugLog(L"language files unusable, the built-in texts stay: " + pair.translationFile);
        return nullptr;
    }
    return lang;
}

}  // namespace

std::optional<LanguageFilePair> LanguageFiles(const std::wstring& folder, const std::wstring& language) {
    if (language.empty() || language.front() == L'.' ||
        language.find_first_of(L"\\/:*?\"<>|") != std::wstring::npos)
        return std::nullopt;
    // For example, folder C:\p\Translation and language deutsch_de-ch give
    // C:\p\Translation\deutsch_de-ch.nlang3 and C:\p\Translation\index.txt.
    return LanguageFilePair{folder + L"\\" + language + L".nlang3", folder + L"\\index.txt"};
}

void LoadLanguage(const std::wstring& folder, const std::wstring& language) noexcept {
    try {
        const LARGE_INTEGER start = Now();
        const auto pair = LanguageFiles(folder, language);
        if (!pair)
            return;
        if (gLang) {
            // An existing engine is reloaded in place. A failed reload is only logged, and the
            // message table is still filled below.
            if (!gLang->Load_Translation(pair->translationFile, pair->indexFile))
                DebugLog(L"language files partly unusable: " + pair->translationFile);
        } else if (FileExists(pair->translationFile) && FileExists(pair->indexFile)) {
            gLang = LoadedEngine(*pair);
            if (!gLang)
                return;
        } else {
            return;
        }
        // This is reached only after a load was attempted, so a missing pair never touches the
        // message table.
        FillMessageTable();
        DebugLog(L"LOAD_INTERNAL_ONLY took " + std::to_wstring(ElapsedMs(start)) + L" ms");
    } catch (...) {
        DebugLog(L"LoadLanguage failed; the built-in texts stay");
    }
}

void TranslateForm(const std::wstring& folder, const std::wstring& language, Translatable& form) noexcept {
    try {
        const LARGE_INTEGER start = Now();
        if (!gLang) {
            const auto pair = LanguageFiles(folder, language);
            if (!pair || !FileExists(pair->translationFile) || !FileExists(pair->indexFile))
                return;
            gLang = LoadedEngine(*pair);
            if (!gLang)
                return;
        }
        // The form's own name serves as the section, so the form's caption is looked up under a
        // key such as Form_A.Form_A.
        gLang->Set_Components(form.ComponentName(), form);
        FillMessageTable();
        DebugLog(L"LOAD_TRANSLATION_TO_FORM \"" + form.ClassName() + L"\" took " +
                 std::to_wstring(ElapsedMs(start)) + L" ms");
    } catch (...) {
        DebugLog(L"TranslateForm failed; the form keeps its design texts");
    }
}

bool SaveFormTranslation(const std::wstring& folder,
                         const std::wstring& language,
                         const Translatable& form,
                         const std::wstring& version) noexcept {
    try {
        // gLang is dropped before the export so that the next TranslateForm reloads the rewritten
        // pair instead of using texts read earlier.
        gLang.reset();
        const auto pair = LanguageFiles(folder, language);
        if (!pair) {
            DebugLog(L"not a language name: " + language);
            return false;
        }
        // A private engine reads the current pair, so texts exported earlier for other forms are
        // kept and this form's texts are added to them.
        TLang lang;
        if (!lang.Load_Translation(pair->translationFile, pair->indexFile)) {
            // Rewriting now would replace texts that could not be read: keep the files as they are.
            DebugLog(L"export skipped, the language files cannot be read: " + pair->translationFile);
            return false;
        }
        lang.Get_Components(form.ComponentName(), form, version);
        return lang.Save_Translation(pair->translationFile, pair->indexFile);
    } catch (...) {
        DebugLog(L"SaveFormTranslation failed");
        return false;
    }
}
