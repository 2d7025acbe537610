// tools/page_gallery/page_gallery.cpp — shows every form of the program in turn, as a user would see
// it, and saves a picture of each: hosted pages inside the main window (through the module switch),
// dialogs on their own. Run by tools/page-gallery, which turns the pictures into PNG files and an
// index page.
//
//   page_gallery.exe OUTFOLDER [--lang de-de|en-us] [--only CLASS]   (forms.txt is appended to)
//   page_gallery.exe OUTFOLDER --list                                (list.txt: the forms in order)
#include <windows.h>

#include <ole2.h>
#include <shellapi.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/debug_log.h"
#include "core/environment.h"
#include "core/files.h"
#include "core/reg_key.h"
#include "core/strings_win.h"
#include "interface_kit/form_translation.h"
#include "interface_kit/messages.h"
#include "interface_kit/skin.h"
#include "interface_kit/skin_catalogue.h"
#include "interface_kit/skin_selector.h"
#include "interface_kit/translation.h"
#include "platform/forms/application.h"
#include "shell/main_window.h"
#include "shell/module_page.h"
#include "shell/page_factory.h"
#include "shell/page_registry.h"
#include "shell/password_dialog.h"
#include "tools/page_gallery/gallery_scenes.h"
#include "tools/page_gallery/scenes_capture.h"

namespace {

// The map is a function-local static, so GALLERY_SCENE registrations that run during static
// initialisation of other files find it already built, in whatever order those files start.
// std::less<> lets FindGalleryScene look up a wstring_view without building a wstring.
std::map<std::wstring, GalleryScene, std::less<>>& Scenes() {
    static std::map<std::wstring, GalleryScene, std::less<>> scenes;
    return scenes;
}

// Keeps the message loop running for at least ms milliseconds so painting and timers settle before
// a picture. The unsigned subtraction stays right across a tick-count wrap. Example: PumpFor(300)
// makes about thirty rounds of ProcessMessages and a 10 ms sleep.
void PumpFor(DWORD ms) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        App().ProcessMessages();
        Sleep(10);
    }
}

// The screen area of a window as a 24-bit BMP (the display of Xvfb is what the user sees).
bool SaveWindowPicture(HWND window, const std::wstring& path) {
    // A null handle gives false here, where SaveScreenPicture alone would take the whole screen.
    return window && SaveScreenPicture(window, path);
}

// Two dialogs are built directly, the skin selector with an empty string. Every other class goes
// through the page table, and a class known to neither gives null, which leaves its picture
// unsaved.
std::unique_ptr<Form> MakeDialog(std::wstring_view className, ShellServices& shell) {
    if (className == L"TForm_CX_Password")
        return CreateForm<TForm_CX_Password>();
    if (className == L"TForm_SkinSelector")
        return CreateForm<TForm_SkinSelector>(L"");
    if (const PageInfo* page = FindPageClass(className))
        return CreatePageForm(*page, &shell);
    return nullptr;
}

// Gives the 1-based button number NaviClick takes. 0 means no navigation page, so the caller's if
// falls through to ChangeModule_Real. Example: TForm_MainNavi_Favorites gives 3.
int NaviIndexOf(std::wstring_view className) {
    static constexpr std::wstring_view kNavi[] = {L"TForm_MainNavi_Start", L"TForm_MainNavi_Module",
                                                  L"TForm_MainNavi_Favorites", L"TForm_MainNavi_Backups",
                                                  L"TForm_MainNavi_Stats"};
    for (int i = 0; i < 5; ++i)
        if (kNavi[i] == className)
            return i + 1;
    return 0;
}

// Closes boxes a page or scene opens unasked (an engine's warning, an error box), so one box never
// stops the gallery: a visible top-level window of ours that is neither the main window nor the form
// being pictured, seen for two seconds, is asked to close; its caption goes to the log.
BOOL CALLBACK CollectOwnWindow(HWND hwnd, LPARAM list) {
    // Collects every visible top-level window of this process, the main window and the pictured
    // form included; Run filters those two out.
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid == GetCurrentProcessId() && IsWindowVisible(hwnd))
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
    return TRUE;
}

BOOL CALLBACK LastButton(HWND hwnd, LPARAM found) {
    wchar_t cls[16] = {};
    GetClassNameW(hwnd, cls, 15);
    // The low four bits of a button's style are its type, so only push and default push buttons
    // pass, not check boxes, radio buttons or group boxes. Each match overwrites the last, so the
    // final one in enumeration order is kept.
    if (lstrcmpiW(cls, L"Button") == 0 && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd) &&
        (GetWindowLongW(hwnd, GWL_STYLE) & 0x0F) <= BS_DEFPUSHBUTTON)
        *reinterpret_cast<HWND*>(found) = hwnd;
    return TRUE;
}

class BoxWatch {
public:
    // stop_ is declared before thread_, so it is initialised before the thread first reads it.
    BoxWatch() : thread_([this] { Run(); }) {}
    ~BoxWatch() {
        // Run sees the flag only after its 250 ms sleep, so the join can wait that long.
        stop_ = true;
        thread_.join();
    }
    // Written by the main thread and read by the watch thread, hence atomic. Windows with these
    // handles are never closed.
    std::atomic<HWND> mainWindow{nullptr};
    std::atomic<HWND> pictured{nullptr};

private:
    void Run() {
        // Maps each other window to the tick it was first seen. The map is rebuilt each round from
        // the windows still there, so a window that vanishes and returns starts its two seconds
        // anew.
        std::map<HWND, DWORD> seen;
        while (!stop_) {
            Sleep(250);
            std::vector<HWND> windows;
            EnumWindows(CollectOwnWindow, reinterpret_cast<LPARAM>(&windows));
            const DWORD now = GetTickCount();
            std::map<HWND, DWORD> still;
            for (HWND hwnd : windows) {
                if (hwnd == mainWindow.load() || hwnd == pictured.load())
                    continue;
                auto found = seen.find(hwnd);
                const DWORD since = found == seen.end() ? now : found->second;
                still[hwnd] = since;
                // Closes after two seconds and then about once a second while the box stays: with
                // polls 250 ms apart, the remainder test lets roughly one poll per second through.
                // Example: a box first seen at tick 0 is clicked near 2000 ms and, if still open,
                // near 3000 ms.
                if (now - since >= 2000 && (now - since) % 1000 < 250) {
                    wchar_t caption[256] = {};
                    GetWindowTextW(hwnd, caption, 255);
                    DebugLog(std::wstring(L"gallery: closing a box nobody asked for: ") + caption);
                    // The box's last button (OK, No or Cancel), else the window's own close.
                    HWND button = nullptr;
                    EnumChildWindows(hwnd, LastButton, reinterpret_cast<LPARAM>(&button));
                    // Posted, not sent, so the watch thread never waits on the main thread's
                    // message loop.
                    if (button)
                        PostMessageW(button, BM_CLICK, 0, 0);
                    else
                        PostMessageW(hwnd, WM_CLOSE, 0, 0);
                }
            }
            seen = std::move(still);
        }
    }
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

void RunScene(std::wstring_view className, Form& form, ShellServices& shell, const std::wstring& work) {
    const GalleryScene* scene = FindGalleryScene(className);
    // No scene, or one with only a factory, leaves the page as its own start-up made it.
    if (!scene || !scene->prepare)
        return;
    // Any exception is logged and swallowed, so the page is still pictured and the run goes on.
    try {
        scene->prepare(form, shell, work);
    } catch (...) {
        DebugLog(L"gallery: the scene of " + std::wstring(className) + L" failed: " +
                 DescribeException(std::current_exception()));
    }
}

}  // namespace

// Returns true only so GALLERY_SCENE can initialise a static bool with the call. Assigning through
// operator[] lets a later registration of a class replace an earlier one.
bool RegisterGalleryScene(std::wstring_view className, GalleryScene scene) {
    Scenes()[std::wstring(className)] = std::move(scene);
    return true;
}

const GalleryScene* FindGalleryScene(std::wstring_view className) {
    auto found = Scenes().find(className);
    return found == Scenes().end() ? nullptr : &found->second;
}

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    // Only OUTFOLDER is required. Unknown options, and --lang or --only with no value after them,
    // are ignored.
    if (argc < 2) {
        std::fputs("usage: page_gallery OUTFOLDER [--lang de-de|en-us] [--only CLASS]\n", stderr);
        return 2;
    }
    const std::wstring out = argv[1];
    std::wstring language = L"en-us", only;
    bool listOnly = false;
    for (int i = 2; i < argc; ++i) {
        const std::wstring option = argv[i];
        if (option == L"--list")
            listOnly = true;
        else if (option == L"--lang" && i + 1 < argc)
            language = argv[++i];
        else if (option == L"--only" && i + 1 < argc)
            only = argv[++i];
    }
    LocalFree(argv);
    // --list returns before any registry, language, skin or window set-up, so it needs none of
    // them.
    if (listOnly) {
        // The forms in the order they are pictured, one per line.
        CreateDirectoryW(out.c_str(), nullptr);
        std::ofstream names(std::filesystem::path(out + L"\\list.txt"), std::ios::binary);
        for (std::wstring_view name : TranslationExportForms())
            names << WideToUtf8(std::wstring(name)) << "\n";
        return 0;
    }

    InitRegistryLayer();
    InitEnvironmentGlobals();
    OleInitialize(nullptr);
    gProcessPendingMessages = [] { App().ProcessMessages(); };
    // Scene factories are registered after the module pages so a scene's make stands in for the
    // table's factory of that class.
    RegisterModulePages();
    for (const auto& [name, scene] : Scenes())
        if (scene.make)
            RegisterPageFactory(name, scene.make);
    gLanguageName = language;
    // 7 for de-de, 9 for any other language name.
    gLanguageLCID = language == L"de-de" ? 7 : 9;
    LoadLanguage(TranslationFolder(), gLanguageName);
    LoadSkinChoice(gSkinFolder);  // loads the skin, as the program does at start-up
    CreateDirectoryW(out.c_str(), nullptr);
    // ScenePicturePath takes this folder's parent, so scene pictures land beside the gallery's own
    // in OUTFOLDER.
    const std::wstring work = out + L"\\work";
    CreateDirectoryW(work.c_str(), nullptr);

    auto mainWindow = CreateForm<TForm_CX7>();
    mainWindow->Perform_EveryThingAfterOnCreate();
    mainWindow->Show();
    // The watcher waits two seconds before closing anything, so setting the handle right after it
    // starts keeps the main window out of reach.
    BoxWatch boxes;
    boxes.mainWindow = mainWindow->Handle();
    mainWindow->ShowMainmenu_Real();
    PumpFor(300);

    // Opened for appending, so --only runs add to earlier lines. Each line is flushed at once, so
    // a later crash keeps what was written.
    std::ofstream list(std::filesystem::path(out + L"\\forms.txt"), std::ios::binary | std::ios::app);
    for (std::wstring_view name : TranslationExportForms()) {
        if (!only.empty() && name != only)
            continue;
        const std::wstring picture = out + L"\\" + std::wstring(name) + L".bmp";
        const PageInfo* page = FindPageClass(name);
        bool saved = false;
        // The main window is pictured with its main menu. Its scene, given the window as both form
        // and shell services, may take further pictures. The menu is then shown again so the next
        // page starts from that state.
        if (name == L"TForm_CX7") {
            mainWindow->ShowMainmenu_Real();
            PumpFor(300);
            saved = SaveWindowPicture(mainWindow->Handle(), picture);
            RunScene(name, *mainWindow, *mainWindow, work);  // further pictures of the window's states
            mainWindow->ShowMainmenu_Real();
            PumpFor(200);
        } else if (page && page->kind != PageKind::Dialog) {
            if (int navi = NaviIndexOf(name))
                mainWindow->NaviClick(navi);
            else
                mainWindow->ChangeModule_Real(name, page->resizeable);
            PumpFor(300);
            // The scene runs only when the host reports a current module form; the main window is
            // pictured either way.
            if (Form* shown = mainWindow->Host().CurrentModuleForm()) {
                RunScene(name, *shown, *mainWindow, work);
                PumpFor(300);
            }
            saved = SaveWindowPicture(mainWindow->Handle(), picture);
        } else {
            std::unique_ptr<Form> dialog;
            try {
                dialog = MakeDialog(name, *mainWindow);
            } catch (...) {
                DebugLog(L"gallery: " + std::wstring(name) + L" could not be made");
            }
            if (dialog) {
                dialog->Position = FormPosition::ScreenCenter;
                dialog->Show();
                // Marked as pictured before the pumps and the scene, so the watcher leaves it
                // open. It is made topmost because the picture copies the screen, where any window
                // over it would show.
                boxes.pictured = dialog->Handle();
                SetWindowPos(dialog->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
                PumpFor(300);
                RunScene(name, *dialog, *mainWindow, work);
                PumpFor(200);
                saved = SaveWindowPicture(dialog->Handle(), picture);
                // Cleared before hiding, so leftover boxes are closed again; the dialog is
                // destroyed before the next form.
                boxes.pictured = nullptr;
                dialog->Hide();
                dialog.reset();
            }
        }
        const std::wstring caption = page && !page->moduleKey.empty()
                                         ? mainWindow->GetModuleName(page->moduleKey)
                                         : std::wstring(name);
        // One tab-separated UTF-8 line per form: class, 1 or 0 for a saved picture, and the module
        // name or class name.
        list << WideToUtf8(std::wstring(name) + L"\t" + (saved ? L"1" : L"0") + L"\t" + caption + L"\n");
        list.flush();
    }
    list.close();
    // Torn down in reverse of set-up: host pages, main window, application, then OLE.
    mainWindow->Host().Shutdown();
    mainWindow.reset();
    App().Shutdown();
    OleUninitialize();
    return 0;
}
