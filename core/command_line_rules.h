// core/command_line_rules.h — the text steps that turn a stored command line into the file it
// runs, kept apart from the file-system search so they are tested natively. Pure.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A command line cut down to the program it names (quotes, switches after ".EXE -", ".MSI -" and
// " /" removed). The caller then looks a name without ":\" up in the candidate folders and passes
// the result to FinishExecutableCut.
[[nodiscard]] std::wstring CutExecutableCommandLine(std::wstring_view expandedLine);
// Cuts after ".EXE " when that still occurs (a name found in no folder, followed by arguments).
[[nodiscard]] std::wstring FinishExecutableCut(std::wstring_view text);

// A command line cut down to its target file, also behind RUNDLL32: wrapper, quotes and switches
// removed. Short names ("~1") are the caller's to make long; then CutAtFileExtension.
[[nodiscard]] std::wstring CutTargetCommandLine(std::wstring_view expandedLine);
// Cuts after the first ".EXE", ".DLL" and ".COM" (in this order) that does not end a folder name.
[[nodiscard]] std::wstring CutAtFileExtension(std::wstring_view text);
// The text before its first blank (the whole text without one).
[[nodiscard]] std::wstring BeforeFirstBlank(std::wstring_view text);

// "C:\x.dll,-102" (quotes allowed) into its path and index: 0 without ",", -1 when the index is
// not a number.
void SplitIconLocation(std::wstring_view text, std::wstring& path, int& index);

// The folders of a PATH text, each without one trailing "\"; empty pieces end nothing but are
// skipped (";;" counts as one ";").
[[nodiscard]] std::vector<std::wstring> ParsePathFolders(std::wstring_view pathVariable);
