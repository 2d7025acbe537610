// performance/autostart_rules.h — the text rules of the autostart engine: the name a shortcut row
// shows, the program file behind a RUNDLL32 line, the program's own entries, the verdict "not
// needed" and the order of rows. Pure; the engine (autostart_manager.h) applies them to rows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Where an entry lives (TTreeData_Autostart::AutostartType).
inline constexpr std::int32_t kAutostartMachineRun = 1;
inline constexpr std::int32_t kAutostartUserRun = 2;
inline constexpr std::int32_t kAutostartCommonFolder = 4;
inline constexpr std::int32_t kAutostartUserFolder = 8;
inline constexpr std::int32_t kAutostartBrowserHelper = 16;

// The subkey that holds the disabled values of a Run key, and the folders (below
// <program folder>\Backups\ST\) that hold the disabled shortcuts of the two startup folders.
inline constexpr wchar_t kNotActiveKey[] = L"not active";
inline constexpr wchar_t kNotActiveCommonFolder[] = L"not active1";
inline constexpr wchar_t kNotActiveUserFolder[] = L"not active2";

// The name a shortcut row shows: the file name cut before its first "." ("Tool.v2.lnk" -> "Tool").
[[nodiscard]] std::wstring ShortcutDisplayName(std::wstring_view shortcutPath);

// For an upper-cased, expanded command line that runs RUNDLL32.EXE: the library it loads, i.e. the
// text after "RUNDLL32.EXE" (and its closing quote), without quotes, cut after ".DLL" when the
// entry point follows a comma. Empty when the line holds no RUNDLL32.EXE.
[[nodiscard]] std::wstring RundllLibraryFromCommand(std::wstring_view upperCommand);

// True when the command starts a program inside `programFolder` (one leading quote allowed, a-z
// without case). Only the folder itself and what lies below it count, not a sibling folder whose
// name merely begins with the same text.
[[nodiscard]] bool IsOwnAutostartCommand(std::wstring_view command, std::wstring_view programFolder);

// The community finds an active entry useless: at least 3 votes and an average of at most 1.6,
// the 32-bit average compared with 1.6 in double precision (1.60f lies above it, 1.59f below).
[[nodiscard]] bool IsUnneededRating(bool active,
                                    bool untouchable,
                                    bool exception,
                                    std::int32_t count,
                                    float average);

// The last component of a registry key path ("...\Run\not active" -> "not active").
[[nodiscard]] std::wstring LastKeyComponent(std::wstring_view key);
// The key path without its last component; empty when it has only one.
[[nodiscard]] std::wstring ParentKeyPath(std::wstring_view key);

// Ordinal comparison of the upper-cased texts (a-z only): <0, 0, >0.
[[nodiscard]] int CompareUpperAscii(std::wstring_view a, std::wstring_view b);
