/*
 * Help, web links and Explorer menu captions in the program's language. CurrentHelpFile picks the
 * language's help file, and ShowHelpTopic opens a topic in it through HtmlHelpW, loaded once from
 * hhctrl.ocx. ProductLinkFor gathers host, product, version, edition and both language codes into
 * ProductLinkParts for ProductLinkUrl, and OpenProductLink hands the resulting URL to the shell.
 * WriteContextMenuCaptionsTo stores the translated context-menu captions under the product key and
 * renames the two verbs under kRecycleBinShell where they exist.
 */
#include "interface_kit/help_links.h"

#include <shellapi.h>

#include "core/debug_log.h"
#include "core/environment.h"
#include "core/files.h"
#include "core/product.h"
#include "core/registry.h"
#include "core/wow64.h"
#include "interface_kit/language_choice.h"
#include "interface_kit/language_codes.h"
#include "interface_kit/messages.h"

namespace {

constexpr wchar_t kRecycleBinShell[] = L"CLSID\\{645FF040-5081-101B-9F08-00AA002F954E}\\shell";

// HTML Help lives in hhctrl.ocx, bound at run time. The module stays loaded for the rest of the
// run: the help window it opens belongs to it.
using HtmlHelpWFunction = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);
HtmlHelpWFunction HtmlHelpEntry() {
    // A function-local static, so the library is loaded once, even with concurrent callers. A
    // failed load caches null, and later calls do not retry.
    static const HtmlHelpWFunction entry = [] {
        HMODULE module = LoadLibraryW(L"hhctrl.ocx");
        return module ? reinterpret_cast<HtmlHelpWFunction>(
                            reinterpret_cast<void*>(GetProcAddress(module, "HtmlHelpW")))
                      : nullptr;
    }();
    return entry;
}

}  // namespace

std::wstring CurrentHelpFile() {
    // FileExists lets ChooseHelpFile test its candidates on disk. An empty result means that none
    // was found.
    return ChooseHelpFile(gProgramFolder, gLanguageName, ListedLanguages(), FileExists);
}

void ShowHelpTopic(const std::wstring& topic) {
    // Help opens files under the System folder's view of the file system.
    if (gIsWow64)
        EnableWow64Redirection();
    const std::wstring helpFile = CurrentHelpFile();
    if (helpFile.empty()) {
        // The message always names the same help.chm path, whatever the language.
        const std::wstring missing = gProgramFolder + L"\\Translation\\help.chm";
        const std::wstring text =
            L"Unable to locate helpfile\r\n" + missing + L"\r\nPlease reinstall application.";
        MessageBoxW(nullptr, text.c_str(), gProductTitle.c_str(), MB_ICONINFORMATION | MB_OK);
        return;
    }
    const std::wstring path = HelpTopicPath(helpFile, topic);
    // Without the entry point the topic is only logged, and no help is shown.
    if (HtmlHelpWFunction htmlHelp = HtmlHelpEntry())
        htmlHelp(nullptr, path.c_str(), 0 /* HH_DISPLAY_TOPIC */, 0);
    else
        DebugLog(L"HTML Help is not available for " + path);
}

std::wstring GetLanguageLocaleCode() {
    // LCID 0 gives "-" rather than a locale code.
    return gLanguageLCID == 0 ? std::wstring(L"-")
                              : LocaleCodeWithFallbacks(static_cast<LCID>(gLanguageLCID));
}

std::wstring ProductLinkFor(const std::wstring& target) {
    ProductLinkParts parts;
    parts.host = kLinkRedirectorHost;
    parts.product = kLinkProductId;
    parts.version = kProductVersion;
    parts.edition = RegReadString(HKEY_LOCAL_MACHINE, kProductKey, L"Edition");
    parts.systemLanguage = LocaleCodeWithFallbacks(LOCALE_USER_DEFAULT);
    parts.language = GetLanguageLocaleCode();
    parts.target = target;
    return ProductLinkUrl(parts);
}

void OpenProductLink(const std::wstring& target) {
    const std::wstring url = ProductLinkFor(target);
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecuteW reports success with values above 32; smaller values are error codes and are
    // logged with the URL.
    if (result <= 32)
        DebugLog(L"cannot open " + url + L" (" + std::to_wstring(result) + L")");
}

void WriteContextMenuCaptionsTo(HKEY root,
                                const std::wstring& captionsKey,
                                HKEY verbsRoot,
                                const std::wstring& verbsKey) {
    const std::pair<const wchar_t*, const std::wstring*> captions[] = {
        {L"CONTEXTMENU_DEFRAG", &MESSAGE_CONTEXTMENU_DEFRAG_CX8},
        {L"CONTEXTMENU_DL", &MESSAGE_CONTEXTMENU_DL_CX8},
        {L"CONTEXTMENU_SHREDDER", &MESSAGE_CONTEXTMENU_SHREDDER_CX8},
        {L"CONTEXTMENU_ENCRYPT", &MESSAGE_CONTEXTMENU_ENCRYPT_CX8},
        {L"CONTEXTMENU_DECRYPT", &MESSAGE_CONTEXTMENU_DECRYPT_CX8},
        {L"CONTEXTMENU_SPLIT", &MESSAGE_CONTEXTMENU_SPLIT_CX8},
        {L"CONTEXTMENU_JOIN", &MESSAGE_CONTEXTMENU_JOIN_CX8},
        {L"CONTEXTMENU_RECYCLE_FW", &MESSAGE_CONTEXTMENU_SHREDDER_RECYCLE},
        {L"CONTEXTMENU_RECYCLE_UNDELETE", &MESSAGE_CONTEXTMENU_UNDELETER_RECYCLE},
    };
    // All nine captions are written every time, whether or not the values changed.
    for (const auto& [name, text] : captions)
        RegWriteString(root, captionsKey, name, *text);
    // The verbs themselves belong to the Explorer integration: only existing ones are renamed.
    const std::pair<const wchar_t*, const std::wstring*> verbs[] = {
        {L"\\CX_FileWiper", &MESSAGE_CONTEXTMENU_SHREDDER_RECYCLE},
        {L"\\CX_Undeleter", &MESSAGE_CONTEXTMENU_UNDELETER_RECYCLE},
    };
    for (const auto& [verb, text] : verbs) {
        // e.g. verbsKey followed by "\CX_FileWiper". The caption is written as that key's default
        // value.
        const std::wstring key = verbsKey + verb;
        if (RegKeyExists(verbsRoot, key))
            RegWriteString(verbsRoot, key, L"", *text);
    }
}

void WriteContextMenuCaptions() {
    // Captions go under the product key's contextmenus subkey in HKLM, and the verbs under
    // kRecycleBinShell in HKCR.
    WriteContextMenuCaptionsTo(HKEY_LOCAL_MACHINE, std::wstring(kProductKey) + L"\\contextmenus",
                               HKEY_CLASSES_ROOT, kRecycleBinShell);
}
