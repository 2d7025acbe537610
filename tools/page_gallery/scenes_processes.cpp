// tools/page_gallery/scenes_processes.cpp — the process manager on the machine's processes with a few
// of the scene's own (command interpreters that wait and end by themselves), the charts after some
// ticks under load, and the details dialog of the gallery's own process.
#include <windows.h>

#include <atomic>
#include <thread>

#include "interface_kit/stripe_skinner.h"
#include "performance/process_details_dialog.h"
#include "performance/process_manager_page.h"
#include "tools/page_gallery/gallery_scenes.h"

namespace {

// A command interpreter that waits about `seconds` and ends; its id.
DWORD StartWaiter(int seconds) {
    std::wstring command = L"cmd.exe /c ping -n " + std::to_wstring(seconds) + L" 127.0.0.1 >nul";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &info))
        return 0;
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return info.dwProcessId;
}

}  // namespace

GALLERY_SCENE(L"TForm_PM", [](Form& form, ShellServices&, const std::wstring&) {
    auto* page = dynamic_cast<TForm_PM*>(&form);
    if (!page)
        return;
    page->VeskThreadTimer_Starter.Enabled = false;
    const DWORD waiter = StartWaiter(15);
    StartWaiter(12);
    page->AdvToolBarButton_RefreshClick();
    // Some load for the CPU chart, ticking as the timers would.
    std::atomic<bool> spin = true;
    std::thread busy([&] {
        volatile unsigned long long n = 0;
        while (spin)
            n = n + 1;
    });
    for (int tick = 0; tick < 90; ++tick) {
        if (tick == 45)
            spin = false;
        if (tick % 2 == 0)
            page->VeskThreadTimer_PMTimer();
        page->VeskThreadTimer_PMLiveTimer();
        Sleep(40);
    }
    spin = false;
    busy.join();
    page->VeskThreadTimer_PMTimer();
    page->Rows.ClearSelection();
    TProcessManager::Node* node = page->PM->FindProcessNode(waiter);
    if (!node)
        node = page->PM->FindProcessNode(GetCurrentProcessId());
    if (node) {
        page->Rows.SetSelected(node, true);
        page->Rows.SetFocusedNode(node);
    }
    page->VirtualDrawTree_PMChange();
});

GALLERY_SCENE(L"TForm_PM_Details", [](Form& form, ShellServices&, const std::wstring&) {
    auto* dialog = dynamic_cast<TForm_PM_Details*>(&form);
    if (!dialog)
        return;
    if (gStripeSkinner && dialog->PngImageList_16.Count() == 0) {
        gStripeSkinner->AddOneToImageList(dialog->PngImageList_16, 0, false, 1.0f);
        gStripeSkinner->AddOneToImageList(dialog->PngImageList_16, 1, false, 1.0f);
    }
    TProcessManager::Model rows;
    TProcessManager engine(rows, MakeSnapshotSource());
    engine.Update();
    if (TProcessManager::Node* own = engine.FindProcessNode(GetCurrentProcessId()))
        dialog->ReadDetails(own->Data);
    dialog->ShowPage(dialog->TabSheet2);
});
