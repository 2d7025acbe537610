// System information reading benchmark: the page's whole reading (the fourteen steps on its reading
// thread, the wait panel, the texts put on every sheet) against the collector's own updates run bare
// on this thread (operating system, memory, modules, network, display, mainboard, processor, USB, disks
// and drivers) in the same run. Also the time from making the page until it shows its first sheet.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "analysis/system_information.h"
#include "analysis/system_information_page.h"
#include "bench/bench_util.h"
#include "core/environment.h"
#include "core/registry.h"
#include "platform/forms/application.h"
#include "shell/fake_shell_services.h"

int main() {
    InitRegistryLayer();
    InitEnvironmentGlobals();
    App();
    FakeShellServices shell;

    double shownStart = NowSeconds();
    auto page = MakePage<TForm_SI>(&shell);
    page->VeskThreadTimer1.Enabled = false;
    page->OpenReport = false;
    page->SetBounds(0, 0, 826, 491);
    page->Show();
    page->Repaint();
    App().ProcessMessages();
    double firstSheet = NowSeconds() - shownStart;
    page->VeskThreadTimer1.Enabled = false;

    auto bare = [] {
        TSystemInformation si;
        si.Update_OS();
        si.Update_Memory();
        si.Update_Hardware_RAM();
        si.Update_Network();
        si.Update_Display();
        si.Update_Mainboard();
        si.Update_CPU();
        std::vector<UsbBranch> usb;
        si.Update_USB(usb);
        std::vector<IdeDisk> disks;
        si.Update_IDE(disks);
        std::vector<std::wstring> drivers;
        si.Search_Installed_Drivers(drivers);
        return !si.OS_FullWindowsVersionText.empty();
    };
    auto ours = [&] {
        int before = page->ReadingsDone();
        page->AdvToolBarButton_RefreshClick();
        return page->ReadingsDone() == before + 1 && !page->TextOf(L"Label_OS_Typ").empty();
    };
    bare();  // warm WMI and the caches
    if (!ours()) {
        std::printf("si_read benchmark: the page's reading did not finish\n");
        return 1;
    }
    double reference = MedianSeconds(5, bare);
    double measured = MedianSeconds(5, ours);
    char details[128];
    std::snprintf(details, sizeof details, "first_sheet=%.4fs", firstSheet);
    page->Destroy();
    PrintBench("si_read", measured, reference, details);
    return 0;
}
