// tools/page_gallery/scenes_benchmark.cpp — the system benchmark page on a machine of the gallery's own
// (its facts, its system disk and its stored result in a key of the gallery's user), pictured before a
// run as TForm_SB_before.bmp, during it as TForm_SB_during.bmp and, as the page's picture, after a run of
// short phases.
#include <windows.h>

#include <memory>
#include <string>

#include "analysis/system_benchmark_page.h"
#include "core/registry.h"
#include "interface_kit/messages.h"
#include "platform/forms/test_pump.h"
#include "shell/shell_services.h"
#include "tools/page_gallery/gallery_scenes.h"
#include "tools/page_gallery/scenes_capture.h"

namespace {

const wchar_t kGalleryProductKey[] = L"Software\\CX2016 Gallery\\SB\\Product";

std::unique_ptr<Form> MakeGalleryBenchmark(ShellServices* shell) {
    RegDeleteKey(HKEY_CURRENT_USER, kGalleryProductKey);
    RegWriteInteger(HKEY_CURRENT_USER, kGalleryProductKey + std::wstring(L"\\Options"),
                    L"SB_Hide_Message_RunningApps", 1);
    auto page = std::make_unique<TForm_SB>(shell);
    page->DetectMachine = [] {
        return BenchmarkMachine{L"Intel(R) Core(TM) i7-4790K CPU @ 4.00GHz", 8, 16384,
                                L"ASUSTeK COMPUTER INC. Z97-A"};
    };
    page->DetectSystemDisk = [] { return std::wstring(L"Samsung SSD 850 EVO 500GB"); };
    page->OpenAddress = [](const std::wstring&) {};
    page->PhaseSeconds = 1;
    page->StoreRoot = HKEY_CURRENT_USER;
    page->StoreKey = kGalleryProductKey;
    page->DoCreate();
    page->FinishCreation();
    return page;
}

}  // namespace

GALLERY_SCENE(
    L"TForm_SB",
    [](Form& form, ShellServices& shell, const std::wstring& work) {
        auto* page = dynamic_cast<TForm_SB*>(&form);
        if (!page)
            return;
        page->WaitForSystemDisk(2000);
        PumpFor(200);
        const std::wstring out = ScenePicturePath(work, L"TForm_SB_");
        SaveScreenPicture(shell.MainWindowHandle(), out + L"before.bmp");
        // During the run: pictured once, half way through the floating-point phase.
        const BenchmarkClock steady = SteadyBenchmarkClock();
        auto phaseBegin = std::make_shared<std::int64_t>(0);
        page->Clock.now = [steady, page, phaseBegin, &shell, out] {
            const std::int64_t now = steady.now();
            if (*phaseBegin >= 0 && page->Label_Dhrystones.Caption() != MESSAGE_SB_UNCHECKED) {
                if (*phaseBegin == 0)
                    *phaseBegin = now;
                else if (now - *phaseBegin > steady.ticksPerSecond / 2) {
                    *phaseBegin = -1;
                    SaveScreenPicture(shell.MainWindowHandle(), out + L"during.bmp");
                }
            }
            return now;
        };
        page->Clock.ticksPerSecond = steady.ticksPerSecond;
        page->AdvToolBarButton_StartClick();
    },
    &MakeGalleryBenchmark);
