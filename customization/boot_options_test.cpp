/*
 * Checks the bcdedit reading against recorded answers. Each answer is parsed once with
 * ParseBcdeditEnum, and every entry of BootOptions() is read from the result with ReadBootOption,
 * in the order the options are listed. An answer that is not usable must read as Unknown for every
 * option. An element that is not listed must fall back to the option's default. A last pair of
 * checks covers the name lookup of BootElementValue.
 */
#include "customization/boot_options.h"

#include <doctest/doctest.h>

namespace {

// Answers as bcdedit wrote them (redirected into a file: CR LF, OEM code page).
const char kGlobalEnglish[] =
    "\r\nBoot Manager Global Settings\r\n----------------------------\r\n"
    "identifier              {globalsettings}\r\n"
    "locale                  en-US\r\n"
    "inherit                 {dbgsettings}\r\n"
    "                        {emssettings}\r\n"
    "                        {badmemory}\r\n"
    "advancedoptions         Yes\r\n"
    "custom:16000067         Yes\r\n"
    "custom:16000069         No\r\n";
const char kDefaultEnglish[] =
    "\r\nWindows Boot Loader\r\n-------------------\r\n"
    "identifier              {current}\r\n"
    "device                  partition=C:\r\n"
    "path                    \\Windows\\system32\\winload.efi\r\n"
    "description             Windows 10\r\n"
    "bootmenupolicy          Legacy\r\n";
// Only the headings and the identifier name differ from the English answer, yet every option reads
// Unknown, even the listed advancedoptions.
const char kGlobalGerman[] =
    "\r\nGlobale Einstellungen des Start-Managers\r\n----------------------------------------\r\n"
    "Bezeichner              {globalsettings}\r\n"
    "locale                  de-DE\r\n"
    "advancedoptions         Ja\r\n";
const char kDenied[] = "The boot configuration data store could not be opened.\r\nAccess is denied.\r\n";
// Although it has no heading at all, this answer still counts as usable. The one option that knows
// this element meets a word that is neither its checked nor its unchecked word, so only that
// option reads Unknown and the others take their defaults.
const char kUnknownWord[] = "identifier              {globalsettings}\r\ncustom:16000068         Maybe\r\n";

}  // namespace

TEST_CASE("boot options read from recorded bcdedit answers") {
    struct Case {
        const char* what;
        const char* output;
        BootState logo, spinning, messages, advanced, legacy;
    };
    const BootState C = BootState::Checked, U = BootState::Unchecked, X = BootState::Unknown;
    const Case cases[] = {
        {"global settings in English", kGlobalEnglish, U, C, C, C, U},
        {"the boot loader entry", kDefaultEnglish, C, C, C, U, C},
        {"another language: nothing trusted", kGlobalGerman, X, X, X, X, X},
        {"an error instead of an answer", kDenied, X, X, X, X, X},
        {"no output at all", "", X, X, X, X, X},
        {"a word the option does not know", kUnknownWord, C, C, X, U, U},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        const BootElements elements = ParseBcdeditEnum(c.output);
        // Listed in the order BootOptions() returns the options, so the loop pairs expected[i]
        // with option i.
        const BootState expected[] = {c.logo, c.spinning, c.messages, c.advanced, c.legacy};
        for (size_t i = 0; i < BootOptions().size(); ++i) {
            CAPTURE(i);
            CHECK(ReadBootOption(BootOptions()[i], elements) == expected[i]);
        }
    }
    const BootElements global = ParseBcdeditEnum(kGlobalEnglish);
    // The asked name is matched whatever its case, and an element's value is only its own line;
    // the indented lines below it belong to no element.
    CHECK(BootElementValue(global, "INHERIT") == "{dbgsettings}");  // list continuations are not elements
    CHECK(BootElementValue(global, "emssettings").empty());
}
