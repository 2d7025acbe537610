// shell/command_line.cpp — the switch table.
#include "shell/command_line.h"

#include <array>

namespace {

// One table row: the exact upper-case text of a switch and the switch it stands for.
struct SwitchRow {
    std::wstring_view text;
    StartSwitch value;
};

// Texts are stored upper-case because ParseStartSwitch upper-cases the argument first, and each
// text is compared whole, so "-OCO" never matches "-ADDOCOTASK" and the row order does not matter;
// None and Unknown have no row.
constexpr std::array kSwitches{
    SwitchRow{L"-REMOVEPLANNEDTASKS", StartSwitch::RemovePlannedTasks},
    SwitchRow{L"-ADDOCOTASK", StartSwitch::AddOcoTask},
    SwitchRow{L"-SETUPCONTEXT", StartSwitch::SetupContext},
    SwitchRow{L"-REMOVECONTEXT", StartSwitch::RemoveContext},
    SwitchRow{L"-SAVE", StartSwitch::Save},
    SwitchRow{L"-SETUPLT2", StartSwitch::SetupLt2},
    SwitchRow{L"-NOVERSION", StartSwitch::NoVersion},
    SwitchRow{L"-SHOWALLPROBLEMS", StartSwitch::ShowAllProblems},
    SwitchRow{L"-OCO", StartSwitch::Oco},
    SwitchRow{L"-CONTEXTDEFRAG", StartSwitch::ContextDefrag},
    SwitchRow{L"-CONTEXTDL", StartSwitch::ContextDl},
    SwitchRow{L"-CONTEXTENCRYPT", StartSwitch::ContextEncrypt},
    SwitchRow{L"-CONTEXTDECRYPT", StartSwitch::ContextDecrypt},
    SwitchRow{L"-CONTEXTSPLIT", StartSwitch::ContextSplit},
    SwitchRow{L"-CONTEXTJOIN", StartSwitch::ContextJoin},
    SwitchRow{L"-CONTEXTFWRECYCLE", StartSwitch::ContextFwRecycle},
    SwitchRow{L"-CONTEXTUNDELETERECYCLE", StartSwitch::ContextUndeleteRecycle},
};

// The four characters NoSplashTextsFor strips from both ends of the argument; any other character
// counts as text.
bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
}

// Traits of a job switch: no main window or splash screen, and the program ends once the job is
// done; it shows no start page, counts nothing and opens no page.
SwitchTraits Windowless() {
    SwitchTraits t;
    t.createsWindows = false;
    t.endsAfterItsJob = true;
    return t;
}

// Traits of a switch that starts the program with its windows (createsWindows keeps its default
// true), adds one to the context-menu counter and then opens the page of class `pageClass`.
SwitchTraits OpensPage(std::wstring_view pageClass, bool resizeable) {
    SwitchTraits t;
    t.countsContextUse = true;
    t.pageClass = pageClass;
    t.pageResizeable = resizeable;
    return t;
}

}  // namespace

// Empty gives None; otherwise the upper-cased argument is looked up, so "-oco" becomes "-OCO" and
// gives Oco. Nothing is trimmed here, so "-oco " with a trailing blank gives Unknown.
StartSwitch ParseStartSwitch(std::wstring_view firstArgument) {
    if (firstArgument.empty())
        return StartSwitch::None;
    std::wstring upper = UpperAscii(firstArgument);
    for (const SwitchRow& row : kSwitches) {
        if (upper == row.text)
            return row.value;
    }
    return StartSwitch::Unknown;
}

// `t` starts at the defaults: windows created, no early end, no start page, no counter, no page.
// Unknown returns these unchanged, so an unrecognised switch starts the program as normal but
// without the start page.
SwitchTraits TraitsOf(StartSwitch startSwitch) {
    SwitchTraits t;
    switch (startSwitch) {
        case StartSwitch::RemovePlannedTasks:
        case StartSwitch::AddOcoTask:
        case StartSwitch::SetupContext:
        case StartSwitch::RemoveContext:
        case StartSwitch::Save:
        case StartSwitch::SetupLt2:
            return Windowless();
        case StartSwitch::None:
        case StartSwitch::NoVersion:
        case StartSwitch::ShowAllProblems:
            t.showsStartPage = true;
            return t;
        case StartSwitch::Oco:
            return OpensPage(L"TForm_OCO", false);
        case StartSwitch::ContextDefrag:
            return OpensPage(L"TForm_DEFRAG", true);
        case StartSwitch::ContextDl:
            return OpensPage(L"TForm_DSP", true);
        case StartSwitch::ContextEncrypt:
        case StartSwitch::ContextDecrypt:
        case StartSwitch::ContextSplit:
        case StartSwitch::ContextJoin:
            return OpensPage(L"TForm_FM", false);
        case StartSwitch::ContextFwRecycle:
            return OpensPage(L"TForm_FW", true);
        case StartSwitch::ContextUndeleteRecycle:
            return OpensPage(L"TForm_UNDELETE", true);
        case StartSwitch::Unknown:
            return t;
    }
    // Reached only for a value outside the listed enumerators; it gets the same defaults as
    // Unknown.
    return t;
}

// `begin` and `end` move inward past leading and trailing blanks, and "JP" may sit anywhere in
// what remains, so both " -jp\n" and "-NOJPX" give true.
bool NoSplashTextsFor(std::wstring_view firstArgument) {
    size_t begin = 0, end = firstArgument.size();
    while (begin < end && IsBlank(firstArgument[begin]))
        ++begin;
    while (end > begin && IsBlank(firstArgument[end - 1]))
        --end;
    return UpperAscii(firstArgument.substr(begin, end - begin)).find(L"JP") != std::wstring::npos;
}
