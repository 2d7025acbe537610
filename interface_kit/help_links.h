// interface_kit/help_links.h — the help file of the chosen language, the maker's web links and
// the translated captions of the Explorer context-menu entries.
#pragma once

#include <windows.h>

#include <string>

// Configuration of the build: where the link redirector lives and how it names this product.
inline constexpr wchar_t kLinkRedirectorHost[] = L"links.pellior.example";
inline constexpr wchar_t kLinkProductId[] = L"cx2016";

// The help file for gLanguageName with its fallbacks; empty when no help file exists.
[[nodiscard]] std::wstring CurrentHelpFile();
// Opens <help file>::/<topic>.htm in HTML Help ("main", "tasks" or a module key in lower case);
// without any help file a message box names the missing file.
void ShowHelpTopic(const std::wstring& topic);

// Language and country of gLanguageLCID, lower case ("de-de"): the program's language in web
// requests.
[[nodiscard]] std::wstring GetLanguageLocaleCode();
// The redirector's address for a link target, with the product's edition and languages.
[[nodiscard]] std::wstring ProductLinkFor(const std::wstring& target);
// Opens ProductLinkFor(target) in the default browser.
void OpenProductLink(const std::wstring& target);

// Writes the nine context-menu captions from the message table under the product key's
// "contextmenus" subkey, and renames the Recycle Bin's two verbs where they exist.
void WriteContextMenuCaptions();
// The same under root\captionsKey, with the Recycle Bin verbs looked for under
// verbsRoot\verbsKey ("CX_FileWiper", "CX_Undeleter").
void WriteContextMenuCaptionsTo(HKEY root,
                                const std::wstring& captionsKey,
                                HKEY verbsRoot,
                                const std::wstring& verbsKey);
