// interface_kit/lang.h — TLang, the translation engine: a translation file and its index in
// memory, looked up by section and component, applied to a component tree and harvested back
// from one. The lookups and walks are pure; reading and writing the files lives in lang_io.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "interface_kit/lang_file.h"
#include "interface_kit/translatable.h"

class TLang {
public:
    TLang() = default;
    TLang(const TLang&) = delete;
    TLang& operator=(const TLang&) = delete;
    TLang(TLang&&) = default;
    TLang& operator=(TLang&&) = default;

    std::uint32_t MissingItemsInTranslation = 0;  // lookups that yielded no text
    std::uint32_t MissingObjects = 0;             // texts no property could take
    LangList Translation;
    LangList Index;

    // Loads each file that exists into its list, replacing that list's content; a missing file
    // leaves its list as it was. False when an existing file could not be read (too large,
    // locked, unreadable): that list also stays as it was. Defined in lang_io.cpp.
    bool Load_Translation(const std::wstring& translationFile, const std::wstring& indexFile);
    // Writes Index to indexFile (ANSI, no mark) and Translation to translationFile (UTF-16LE with
    // FF FE), each replaced whole through a temporary file, so a failed write leaves the old file.
    // False when either could not be written. Defined in lang_io.cpp.
    bool Save_Translation(const std::wstring& translationFile, const std::wstring& indexFile) const;

    // The text of section.component with its line breaks; empty (and counted as missing) when the
    // key is absent or its text is empty.
    [[nodiscard]] std::wstring Get_StringW(std::wstring_view sectionId, std::wstring_view component);
    // Whether the key has a line, also one with an empty text.
    [[nodiscard]] bool exists_StringW(std::wstring_view sectionId, std::wstring_view component) const;
    [[nodiscard]] std::int32_t GetStringWIndex(std::wstring_view sectionId,
                                               std::wstring_view component) const;
    void Add_StringW(std::wstring_view sectionId, std::wstring_view componentName, std::wstring_view text);

    // Outputs unchanged when the key has no index line.
    void Read_FromIndex(std::wstring_view sectionId,
                        std::wstring_view componentName,
                        bool& html,
                        std::int32_t& maxWidth,
                        std::wstring& version) const;
    // Kind HTML when `html` is set or the name contains "MESSAGEHTML_".
    void Save_ToIndex(std::wstring_view sectionId,
                      std::wstring_view componentName,
                      bool html,
                      std::int32_t maxWidth,
                      std::wstring_view version);

    // The translation walk: tagged components take their texts; then every owned component.
    void Set_Components(std::wstring_view sectionId, Translatable& obj);
    // The harvest walk: the current texts of tagged components go into both lists.
    void Get_Components(std::wstring_view sectionId, const Translatable& obj, std::wstring_view version);
};

// Key of a text: section, ".", component.
[[nodiscard]] std::wstring LangKey(std::wstring_view sectionId, std::wstring_view component);

// The engine of the run; null while no file pair has been loaded.
extern std::unique_ptr<TLang> gLang;
