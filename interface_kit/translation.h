// interface_kit/translation.h — the three entry points of translation: the start-up load, the
// translation of one form and the export of one form's texts, all on gLang.
#pragma once

#include <optional>
#include <string>

#include "interface_kit/lang.h"
#include "interface_kit/translatable.h"

// folder + "\" + language + ".nlang3" and folder + "\index.txt".
struct LanguageFilePair {
    std::wstring translationFile;
    std::wstring indexFile;
};
// Nullopt when `language` is not a plain file base name (empty, or with a path separator, a drive
// colon, a wildcard or a leading "."): the pair must stay inside `folder`.
[[nodiscard]] std::optional<LanguageFilePair> LanguageFiles(const std::wstring& folder,
                                                            const std::wstring& language);

// Loads the pair into gLang (creating it when both files exist) and fills the message table once.
// A missing, unreadable or damaged file leaves the built-in texts in force; it is logged, never
// thrown.
void LoadLanguage(const std::wstring& folder, const std::wstring& language) noexcept;
// Translates the form and everything it owns; loads the pair first when no engine exists yet.
void TranslateForm(const std::wstring& folder, const std::wstring& language, Translatable& form) noexcept;
// Harvests the form's texts into the pair and rewrites both files (export mode); gLang is left
// empty so that the next translation reads the pair afresh. False when nothing could be written.
bool SaveFormTranslation(const std::wstring& folder,
                         const std::wstring& language,
                         const Translatable& form,
                         const std::wstring& version) noexcept;
