// core/command_line_path.h — the file behind a stored command line (autostart entries,
// uninstall strings, shell extensions, file-type commands): quotes, switches, environment
// references, RUNDLL32 wrappers, short names and bare names found along the search path.
// No routine throws; a name found nowhere comes back as it is (relative).
#pragma once

#include <string>
#include <vector>

#include "core/command_line_rules.h"

// The PATH folders (no trailing "\"), filled once at start-up by LoadPathFolders.
extern std::vector<std::wstring> gPathFolders;
void LoadPathFolders();

// True when the expansion succeeded; `text` is then its expansion (no length limit).
bool ExpandEnvironmentInPlace(std::wstring& text);
// True when the variable exists; `value` its text (expanded when asked), else empty.
bool GetEnvironmentValue(const std::wstring& name, std::wstring& value, bool expand);

// The program a command line runs; the empty text for an empty line.
std::wstring ExtractExeFromCommandLine(const std::wstring& line);
// The file a command line names, also behind RUNDLL32 and with short names made long.
std::wstring ExtractTargetFromCommandLine(const std::wstring& line);

// A bare name (no ":\") looked up in the System folder, the Windows folder, the native System
// folder (WOW64) and the PATH folders; the first existing file, else `name` unchanged.
std::wstring LocateInSearchFolders(const std::wstring& name);
