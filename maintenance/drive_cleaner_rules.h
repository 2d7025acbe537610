// maintenance/drive_cleaner_rules.h — the drive cleaner's pure rules: file-name masks, the mask groups
// of the whole-drive scan, finding fields derived from a path, exception matching, path macros and
// the profile folder of the current user. Texts compared here are upper-cased by the caller.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/environment_rules.h"

// "*" matches any run of characters (also none), "?" exactly one, every other character itself.
bool MatchesWildcard(std::wstring_view name, std::wstring_view mask);

// Index of the first mask that matches, -1 when none. Masks beginning with "*" are wildcards tried
// on the name; any other mask must equal the name or the whole path. An empty mask ends the list.
int MatchMaskList(std::wstring_view upperName,
                  std::wstring_view upperPath,
                  const std::vector<std::wstring>& masks);

// A category's mask against a file's long name: "*" and "*.*" take every file (as the system's own
// listing does), other masks are wildcards. The short 8.3 name is never consulted, so "*.TMP" does
// not take "REPORT.TMPL" through its short name "REPORT~1.TMP".
bool MatchesCategoryMask(std::wstring_view upperName, std::wstring_view upperMask);
// Before a name is upper-cased: false only when the name, in whatever case, cannot match the
// upper-cased category mask because it does not end in what follows the mask's last "*": it is too
// short, or an ASCII character there differs (compared without regard to case). Characters beyond
// ASCII, and masks without a star, leave the answer to MatchesCategoryMask.
bool MayMatchCategoryMask(std::wstring_view name, std::wstring_view upperMask);

// A user mask that names no character of its own ("*", "*.*", "**", "?*.*", "*.?"): it would take
// every file of a drive, so the whole-drive scan refuses it. Blank masks are refused too.
bool IsTooBroadUserMask(std::wstring_view mask);

// The built-in masks of the whole-drive scan's five fixed groups.
struct ManualScanMaskTables {
    static const std::vector<std::wstring>& Tmp();
    static const std::vector<std::wstring>& Backup();
    static const std::vector<std::wstring>& Backup2();
    static const std::vector<std::wstring>& ThumbsDb();
    static const std::vector<std::wstring>& Useless();
};

// Finding fields: the folder is the path before its last "\" (FolderOfPath); the extension is the text
// after the last point when the name's first point is not its first character (a final point not
// counting).
std::wstring ExtensionOfName(std::wstring_view fileName);

// True when no folder exception occurs anywhere inside the upper-cased path.
bool IsFolderAllowedUpper(std::wstring_view upperPath,
                          const std::vector<std::wstring>& upperFolderExceptions);
// True when the upper-cased name or path equals a file exception.
bool IsFileExceptedUpper(std::wstring_view upperName,
                         std::wstring_view upperPath,
                         const std::vector<std::wstring>& upperFileExceptions);

// Contains, and replaces every occurrence of, an ASCII token (a macro name) without regard to case.
bool ContainsAsciiNoCase(std::wstring_view text, std::wstring_view token);
std::wstring ReplaceAllAsciiNoCase(std::wstring_view text, std::wstring_view token, std::wstring_view value);

// The values of the path macros of the category file; empty where unknown.
struct PathMacroValues {
    std::wstring localAppData;  // %LOCALAPPDATA%
    std::wstring appData;       // %APPDATA%
    std::wstring windows;       // %WINDIR%
    std::wstring system;        // %SYSDIR%
    std::wstring windowsTemp;   // %TEMPDIR_ALL%
    std::wstring userTemp;      // %TEMPDIR_USER%
};
// Replaces the macros, in the fixed order, in a text whose environment variables are expanded
// already. Empty when a macro present has a value of 3 characters or less (%ROOTDRIVE%: of less
// than one), so that an entry never falls back to a drive root by accident.
std::wstring ReplacePathMacros(std::wstring_view text, const PathMacroValues& values);

// The local application-data folder split into the folder of all profiles and the current user's
// folder name: "C:\Users\User1\AppData\Local\" gives "C:\Users" and "User1". Parts the path is too
// short for stay empty.
struct ProfileParts {
    std::wstring profilesFolder;  // no trailing "\"
    std::wstring currentUser;
};
ProfileParts SplitLocalAppDataFolder(std::wstring_view localAppData);
// The path with its first "\<from>\" replaced by "\<to>\" (exact case); unchanged when absent.
std::wstring ReplaceProfileName(std::wstring_view path, std::wstring_view from, std::wstring_view to);

// An installer folder of the program-data folder: a name in braces ("{...}").
bool IsBracedFolderName(std::wstring_view name);
