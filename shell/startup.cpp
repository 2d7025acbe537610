// shell/startup.cpp — the start-up sequence and the switches that end the program early.
#include "shell/startup.h"

#include <windows.h>

#include <shellapi.h>

#include <memory>
#include <string>

#include "core/command_line_path.h"
#include "core/debug_log.h"
#include "core/environment.h"
#include "core/explorer_integration.h"
#include "core/files.h"
#include "core/planned_task.h"
#include "core/product.h"
#include "core/registry.h"
#include "core/run_process.h"
#include "core/statistics.h"
#include "core/system_routines.h"
#include "interface_kit/form_translation.h"
#include "interface_kit/form_yes_no.h"
#include "interface_kit/help_links.h"
#include "interface_kit/language_choice.h"
#include "interface_kit/messages.h"
#include "interface_kit/skin.h"
#include "interface_kit/skin_catalogue.h"
#include "interface_kit/skin_selector.h"
#include "interface_kit/stripe_skinner.h"
#include "interface_kit/translation.h"
#include "maintenance/defrag_page.h"
#include "platform/forms/application.h"
#include "platform/graphics/image_decode.h"
#include "shell/client_library.h"
#include "shell/command_line.h"
#include "shell/main_window.h"
#include "shell/module_page.h"
#include "shell/options_dialog.h"
#include "shell/page_factory.h"
#include "shell/password_dialog.h"
#include "shell/splash_screen.h"

// Set once by RunProgram, and true only when the switch parsed from the first argument is
// ShowAllProblems.
bool gShowAllProblems = false;
// Kept at 0 or 1. While it is 1, SetStatus writes nothing to the splash, but the first "please
// wait" text is set on the splash directly and still shows.
unsigned char gNoSplashTexts = 0;

namespace {
// The name the planned task is created under, and also the dialog caption when the translated
// title is empty.
constexpr wchar_t kPlannedOcoTaskName[] = L"Rur-Erovo Dodeririv ED12";
constexpr wchar_t kChartTypeLib[] = L"TypeLib\\{2E831146-2AD8-11D3-A53F-000000000000}";

// Returns the first argument after the program path, or an empty string when there is none or the
// command line cannot be split. The argument array is freed before returning, after its text has
// been copied into the result.
std::wstring FirstArgument() {
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    std::wstring first = args && count > 1 ? args[1] : L"";
    LocalFree(args);
    return first;
}

// The Options subkey under the product key, used here only for the rights probe in
// HKEY_LOCAL_MACHINE.
std::wstring OptionsKey() {
    return std::wstring(kProductKey) + L"\\Options";
}

// Plain system boxes: start-up before the skin, owner the application.
void SystemBox(const std::wstring& text, UINT icon) {
    MessageBoxExW(nullptr, text.c_str(), gProductTitle.c_str(), MB_OK | icon, 0);
}

// Lets queued window messages run, so a window just shown or updated paints while start-up keeps
// this thread busy.
void Pump() {
    App().ProcessMessages();
}

bool AdminRightsUsable() {
    if (!IsUserAdmin()) {
        SystemBox(
            L"This software requires full administrator-rights! Please start this software as Administrator.",
            MB_ICONERROR);
        return false;
    }
    // Rights are proved by a real write of a test value to HKEY_LOCAL_MACHINE, which is removed at
    // once. Administrator membership alone may not allow the write, and the second message ties
    // that case to UAC. Any exception counts as no rights.
    bool written = false;
    try {
        written = RegWriteInteger(HKEY_LOCAL_MACHINE, OptionsKey(), L"CheckRights", 1);
        RegDeleteValue(HKEY_LOCAL_MACHINE, OptionsKey(), L"CheckRights");
    } catch (...) {
        written = false;
    }
    if (!written) {
        SystemBox(
            L"This software requires full administrator-rights! Please enable \"User Account Control\" (UAC) "
            L"and start this software as Administrator.",
            MB_ICONERROR);
    }
    return written;
}

void AskForPlannedOcoTask() {
    gClientLibraryShutDown = 1;
    // Returns without a dialog when the task scheduler is missing, when the question was already
    // recorded, or when the program already has planned tasks.
    if (!IsTaskSchedulerAvailable() ||
        RegValueExists(HKEY_LOCAL_MACHINE, kProductKey, L"Setup_PlannedOCOTask_asked") ||
        Count_Planned_Tasks_For_This_Application() > 0)
        return;
    // This switch ends before RunProgram loads the skin, so the dialog loads the skin choice and
    // its asker background itself.
    LoadSkinChoice(gSkinFolder);
    if (gAskerBackground.Empty())
        gAskerBackground = LoadPictureOrBlank(gSkinFolder + L"\\Background_Asker.bmp");
    TStripeSkinner stripe;
    std::wstring file = gSkinFolder + L"\\stripe.png";
    // Uses the skin's own stripe, falling back to the one in the program's skins folder.
    stripe.LoadFromStripeFile(FileExists(file) ? file : gProgramFolder + L"\\skins\\stripe.png");
    stripe.ErrorIndex = 1;
    Bitmap32 icon = stripe.GetOnePngImage(64, 55, false, 1.0f);
    // The built-in English caption and text are used only when the loaded language leaves them
    // empty.
    std::wstring caption =
        MESSAGE_PLANNEDOCOTASK_TITLE.empty() ? kPlannedOcoTaskName : MESSAGE_PLANNEDOCOTASK_TITLE;
    std::wstring text =
        MESSAGEHTML_PLANNEDOCOTASK_CREATEYESNO.empty()
            ? L"Do you want to add a planned task to automatically clean your system every friday at "
              L"4pm? You can edit this later anytime if you click on \"Options->Taskplaner\"."
            : MESSAGEHTML_PLANNEDOCOTASK_CREATEYESNO;
    bool remember = false;
    int answer = AskYesNo(&icon, text, caption, kAnswerNo, remember, false, L"");
    // The question is recorded before acting on the answer, so a No or a failed creation is never
    // asked again.
    RegWriteInteger(HKEY_LOCAL_MACHINE, kProductKey, L"Setup_PlannedOCOTask_asked", 1);
    // A failed creation removes the program's planned tasks, so none are left after a failure.
    if (answer == kAnswerYes && !CreatePlannedOCOTask(kPlannedOcoTaskName))
        RemovePlannedTasks();
}

// The translation export: every form of the list harvested into the German file pair.
void SaveTranslation() {
    // Fixes the language to de-de, so every harvested text goes into that file pair whatever
    // language was chosen.
    gLanguageLCID = 7;
    gLanguageName = L"de-de";
    // Forms are made from their class name. A name matching none of these branches and no
    // registered page makes no form and is skipped.
    for (std::wstring_view name : TranslationExportForms()) {
        std::unique_ptr<Form> form;
        if (name == L"TForm_CX7")
            form = CreateForm<TForm_CX7>();
        else if (name == L"TForm_CX_Password")
            form = CreateForm<TForm_CX_Password>();
        else if (name == L"TForm_SkinSelector")
            form = CreateForm<TForm_SkinSelector>(L"-SAVE");  // made for its texts; its list stays empty
        else if (const PageInfo* page = FindPageClass(name)) {
            // A page that throws while being made is logged and skipped, so one page does not stop
            // the export.
            try {
                form = CreatePageForm(*page, nullptr);
            } catch (...) {
                DebugLog(L"-SAVE: " + std::wstring(name) + L" could not be made: " +
                         DescribeException(std::current_exception()));
            }
        }
        if (!form)
            continue;
        ComponentTranslatable harvest(*form);
        if (!SaveFormTranslation(TranslationFolder(), L"de-de", harvest, kProductVersion))
            DebugLog(L"translation export failed for " + std::wstring(name));
    }
    // Shown even when some forms failed; the failures appear only in the debug log.
    MessageBoxExW(nullptr, L"Translation saved...", gProductTitle.c_str(), MB_OK | MB_ICONINFORMATION, 0);
}

// Shows a start-up step only while the splash exists and texts are allowed, and paints it at once.
void SetStatus(const wchar_t* text) {
    if (Form_CX_Splash && !gNoSplashTexts) {
        Form_CX_Splash->SetStatus(text);
        UpdateWindow(Form_CX_Splash->Handle());
        Pump();
    }
}

// Fills a message only when the language file left it empty, so a translation always wins. For
// example, an empty MESSAGE_BYTE becomes "Byte" after loading.
void SetMessageDefault(std::wstring& message, const wchar_t* text) {
    if (message.empty())
        message = text;
}

}  // namespace

// Refusals of the system or of the rights return 1. Job switches, a refused password and a normal
// end of the message loop return 0.
int RunProgram() {
    gStartTick = GetTickCount();
    gProductTitle = kProductTitle;
    App().SetTitle(kProductTitle);
    App().SetHintHidePause(10000);  // hints stay ten seconds
    // Lets code that holds only this global pump the application's messages.
    gProcessPendingMessages = [] { App().ProcessMessages(); };

    // The low byte of GetVersion is the major version; anything below 5 ends the run with exit
    // code 1.
    if (LOBYTE(LOWORD(GetVersion())) < 5) {
        SystemBox(L"This software requires Windows XP or higher!", MB_ICONERROR);
        return 1;
    }
    if (!AdminRightsUsable())
        return 1;
    // The console user's SID is looked up only from major version 6 on; older systems keep it
    // empty.
    gConsoleUserSid.clear();
    if (LOBYTE(LOWORD(GetVersion())) >= 6)
        gConsoleUserSid = GetConsoleUserSid();

    // Page classes are registered before the switches are served, because the -Save export looks
    // pages up by name.
    RegisterModulePages();
    const std::wstring argument = FirstArgument();
    const StartSwitch startSwitch = ParseStartSwitch(argument);
    const SwitchTraits traits = TraitsOf(startSwitch);
    // Removing planned tasks needs no language or window, so this switch is served before anything
    // is made.
    if (startSwitch == StartSwitch::RemovePlannedTasks) {
        gClientLibraryShutDown = 1;
        if (IsTaskSchedulerAvailable())
            RemovePlannedTasks();
        return 0;
    }
    gShowAllProblems = startSwitch == StartSwitch::ShowAllProblems;

    std::unique_ptr<TForm_CX7> mainWindow;
    std::unique_ptr<TForm_CX_Splash> splash;
    // Forms are made only for switches whose traits ask for windows. The splash is made topmost
    // and painted at once, so it shows through the long steps that follow.
    if (traits.createsWindows) {
        mainWindow = CreateForm<TForm_CX7>();
        splash = CreateForm<TForm_CX_Splash>();
        Form_CX_Splash = splash.get();
        splash->Show();
        SetWindowPos(splash->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        UpdateWindow(splash->Handle());
        Pump();
    }

    // The order matters here: the language is chosen, the context-menu paths are written, the
    // language file is loaded, and only then are the captions written.
    ChooseLanguage();
    WriteContextMenuPaths();
    LoadLanguage(TranslationFolder(), gLanguageName);
    WriteContextMenuCaptions();
    SetMessageDefault(MESSAGE_BYTE, L"Byte");
    SetMessageDefault(MESSAGE_BYTES, L"Bytes");
    SetMessageDefault(MESSAGE_IM_MYPELLIOR, L"MyPellior");
    SetMessageDefault(MESSAGE_IM_SOFTWAREDEALS, L"Software Deals");
    SetMessageDefault(MESSAGE_IM_MOREDOWNLOADS, L"More Downloads");
    // Decided from the raw argument. The please-wait text below goes to the splash directly,
    // bypassing this setting.
    gNoSplashTexts = NoSplashTextsFor(argument) ? 1 : 0;
    if (splash) {
        splash->SetStatus(MESSAGE_PLEASEWAIT);
        Pump();
    }

    // Switches that do one job and end are served after the language is loaded, but before the
    // client library, the skin and the password.
    switch (startSwitch) {
        case StartSwitch::AddOcoTask:
            AskForPlannedOcoTask();
            return 0;
        case StartSwitch::RemoveContext:
            gClientLibraryShutDown = 1;
            UnregisterContextMenuHandler();
            RemoveRecycleBinVerbs(true, true);
            return 0;
        case StartSwitch::SetupContext:
            gClientLibraryShutDown = 1;
            RegisterContextMenuHandler();
            WriteContextMenuCaptions();
            return 0;
        case StartSwitch::Save:
            SaveTranslation();
            return 0;
        default:
            break;
    }

    // The 3-D chart control is registered when its type library is missing and the control is there.
    const std::wstring chart = gProgramFolder + L"\\3DchartMu.ocx";
    // Waits for regsvr32 to finish, with its window hidden, before start-up goes on.
    if (!RegKeyExists(HKEY_CLASSES_ROOT, kChartTypeLib) && FileExists(chart))
        RunProcessAndWait(L"regsvr32 \"" + chart + L"\" -silent", gProgramFolder, SW_HIDE);

    SetStatus(L"Init and use Pelinet2");
    LoadClientLibrary(gProgramFolder);
    // The locale code is derived from the chosen language's id. The splash handle is passed on
    // when there is a splash, and null otherwise.
    SetUpClientLibrary(gProgramFolder, LCIDToLocaleCode(static_cast<std::uint32_t>(gLanguageLCID)),
                       splash ? splash->Handle() : nullptr);

    SetStatus(L"Load skin");
    // From here on, each heavy step checks gAppClosing and is skipped once it is set.
    if (!gAppClosing) {
        LoadSkinChoice(gSkinFolder);  // loads the skin, the default skin standing in for what it lacks
    }

    // A refused password ends the run with exit code 0 before the main window is prepared.
    if (!PassStartPassword())
        return 0;
    if (startSwitch == StartSwitch::SetupLt2)
        return 0;  // the client library is set up; nothing of this start needs a window

    // Bare program names in command lines are looked up on PATH (the registry optimizer, the startup
    // tuner): the folders are read once here.
    LoadPathFolders();
    SetStatus(L"Prepare Mainform");
    if (!gAppClosing)
        mainWindow->Perform_EveryThingAfterOnCreate();
    SetStatus(L"Prepare OptionsForm");
    std::unique_ptr<TForm_Options> options;  // the live settings, kept until the end
    if (!gAppClosing) {
        const ULONGLONG made = GetTickCount64();
        options = CreateForm<TForm_Options>(mainWindow.get());
        options->StartInfoChannelsConfig = pinet_StartInfoChannelsConfig;
        Form_Options = options.get();
        // The main window reads its settings from this dialog. The pointer is cleared again after
        // the message loop, while the dialog still exists.
        mainWindow->SetSettingsSource(options.get());
        // Shown over the defragmentation page, the dialog shows the engine's own settings.
        options->ReadDefragSettings = [host = &mainWindow->Host()](bool& bootTime, int& idlePercentage) {
            auto* page = dynamic_cast<TForm_DEFRAG*>(host->CurrentModuleForm());
            return page && page->EngineReady() &&
                   page->DEFRAG().ReadSettings_and_UpdateTree(bootTime, idlePercentage);
        };
        DebugLog(L"options dialog made in " + std::to_wstring(GetTickCount64() - made) + L" ms");
    }

    if (!gAppClosing && traits.showsStartPage) {
        const DWORD v = GetVersion();  // Windows 6.0 gets the start page through the switcher thread
        if (LOBYTE(LOWORD(v)) == 6 && HIBYTE(LOWORD(v)) == 0)
            mainWindow->ShowMainmenu();
        else
            mainWindow->ShowMainmenu_Real();
    }
    // Counted for every start that reaches this point, including starts that are already closing.
    StatsAddToCounter(L"CX_Starts", 1);

    // The global is cleared before the splash is destroyed, so SetStatus can no longer reach a
    // destroyed form.
    Form_CX_Splash = nullptr;
    splash.reset();
    // The main window is brought to the front once after the splash goes, and again after a switch
    // opens its module.
    if (!gAppClosing && mainWindow->Handle())
        SetForegroundWindow(mainWindow->Handle());
    Pump();
    // Context-menu switches open their module instead of leaving the start page, and are counted.
    if (!gAppClosing && traits.countsContextUse) {
        StatsAddToCounter(L"Contextmenu_Used", 1);
        if (startSwitch == StartSwitch::Oco)
            mainWindow->ModuleButtonClick(L"OCO");  // as its button: first-start question, fresh cleaners
        else
            mainWindow->ChangeModule(traits.pageClass, traits.pageResizeable);
    }
    if (!gAppClosing && mainWindow->Handle())
        SetForegroundWindow(mainWindow->Handle());
    // The message loop runs until the main window closes. The host is shut down afterwards, and
    // then the settings pointer is cleared before the options dialog is destroyed.
    App().Run(*mainWindow);
    mainWindow->Host().Shutdown();
    mainWindow->SetSettingsSource(nullptr);
    return 0;
}
