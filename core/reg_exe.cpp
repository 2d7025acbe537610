/*
 * Runs reg.exe hidden and waits for it. Under WOW64 it turns file-system redirection off while the
 * call runs and starts the System folder's reg.exe by its quoted full path.
 */
#include "core/reg_exe.h"

#include "core/environment.h"
#include "core/run_process.h"
#include "core/wow64.h"

std::wstring QuoteArgument(const std::wstring& text) {
    return L"\"" + text + L"\"";
}

int RunRegExe(const std::wstring& arguments, const std::wstring& workingFolder) {
    if (!gIsWow64)
        return RunProcessAndWait(L"reg.exe " + arguments, workingFolder, kShowHidden);
    Wow64RedirectionOff native;
    return RunProcessAndWait(QuoteArgument(gSystemFolder + L"\\reg.exe") + L" " + arguments, workingFolder,
                             kShowHidden);
}
