// core/reg_exe.h — running the system's reg.exe for exports and imports. Under WOW64 the 64-bit
// reg.exe is started (System folder, file-system redirection off) so it sees the 64-bit view.
#pragma once

#include <string>

// Runs reg.exe hidden with `arguments` in `workingFolder` and waits; its exit code, -1 when it
// cannot start.
int RunRegExe(const std::wstring& arguments, const std::wstring& workingFolder);

// `text` in double quotes, for a command line.
std::wstring QuoteArgument(const std::wstring& text);
