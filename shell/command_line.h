// shell/command_line.h — the start switches: only the first argument counts, upper-cased and compared
// whole. What each switch means for the start-up (windows or not, early end, start page, usage counter,
// which page it opens) is answered here, without windows, so the start-up reads one table.
#pragma once

#include <string>
#include <string_view>

#include "core/strings.h"

enum class StartSwitch {
    None,  // no first argument
    RemovePlannedTasks,
    AddOcoTask,
    SetupContext,
    RemoveContext,
    Save,
    SetupLt2,
    NoVersion,
    ShowAllProblems,
    Oco,
    ContextDefrag,
    ContextDl,
    ContextEncrypt,
    ContextDecrypt,
    ContextSplit,
    ContextJoin,
    ContextFwRecycle,
    ContextUndeleteRecycle,
    Unknown,  // any other text
};

struct SwitchTraits {
    bool createsWindows = true;     // main window and splash screen
    bool endsAfterItsJob = false;   // the program ends without a message loop
    bool showsStartPage = false;    // the start page is shown at start-up
    bool countsContextUse = false;  // Contextmenu_Used + 1
    // The page it opens after start-up ("" = none) and whether that page is resizeable.
    std::wstring_view pageClass;
    bool pageResizeable = false;
};

[[nodiscard]] StartSwitch ParseStartSwitch(std::wstring_view firstArgument);
[[nodiscard]] SwitchTraits TraitsOf(StartSwitch startSwitch);
// The splash screen shows no status texts when the trimmed, upper-cased argument contains "JP".
[[nodiscard]] bool NoSplashTextsFor(std::wstring_view firstArgument);
