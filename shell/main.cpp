// The program's entry point: the earliest initialization in its fixed order, the run, and the
// finalization in reverse (the client library is shut down last of the shell's parts).
#include <windows.h>

#include <ole2.h>

#include "core/debug_log.h"
#include "core/environment.h"
#include "core/reg_key.h"
#include "core/single_instance.h"
#include "platform/forms/application.h"
#include "shell/client_library.h"
#include "shell/startup.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    EnsureSingleInstance();
    InitRegistryLayer();
    InitEnvironmentGlobals();
    const bool ole = SUCCEEDED(OleInitialize(nullptr));
    int exitCode = 1;
    try {
        exitCode = RunProgram();
    } catch (...) {  // nothing unwinds out of the program
        DebugLog(L"exception in the start-up");
    }
    App().Shutdown();
    if (ole)
        OleUninitialize();
    ShutDownClientLibrary();
    UnloadClientLibrary();
    return exitCode;
}
