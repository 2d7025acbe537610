// core/environment.h — the program-wide facts every module takes for granted: folders, Windows
// version, WOW64, Internet Explorer version, and the globals start-up and the interface kit fill.
// Filled once by InitEnvironmentGlobals before any window exists; read-only afterwards.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

// Set by InitEnvironmentGlobals.
extern std::wstring gProgramFolder;  // no trailing "\"
extern std::wstring gWindowsFolder;
extern std::wstring gSystemFolder;       // its first letter is the system drive
extern std::wstring gWindowsTempFolder;  // gWindowsFolder + "\TEMP"
extern std::wstring gUserTempFolder;     // empty when the local application-data folder is unknown
extern bool gIsWow64;
extern bool gIsWin7OrLater;
extern bool gIsWin8OrLater;  // selects the Task Scheduler 2.0 paths
extern bool gIsWin10;
extern std::wstring gWindowsName;  // "Windows XP" ... "Windows 10"; "Windows" when unknown
extern int gIEMajorVersion;        // 6 until known

// Set by the start-up (gConsoleUserSid, also set there, lives with the registry layer).
extern std::uint32_t gStartTick;
extern std::wstring gProductTitle;  // caption of every message box
// Set by the interface kit.
extern std::wstring gLanguageName;
extern int gLanguageLCID;
extern std::wstring gSkinFolder;

// The user asked the running long operation to stop: Stop buttons set 1; Start, Search and Delete
// handlers reset 0; loops poll it.
extern std::atomic<std::uint8_t> gStopRequested;

// Lets the window stay responsive inside long loops of core routines: the shell installs its
// message pump here; core itself knows no windows. Null: nothing to pump.
extern void (*gProcessPendingMessages)();
void ProcessPendingMessages();

// The running executable's full path (no length limit); empty on failure.
std::wstring GetRunningExecutablePath();

// Fills the environment globals; the start-up calls it right after InitRegistryLayer.
void InitEnvironmentGlobals();
