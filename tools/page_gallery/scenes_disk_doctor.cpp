// tools/page_gallery/scenes_disk_doctor.cpp — the disk doctor page on the defragmentation engine's
// simulated volumes, its first drive chosen and its clusters being analysed, as a check begins.
#include <windows.h>

#include "analysis/disk_doctor_page.h"
#include "platform/forms/application.h"
#include "platform/forms/test_pump.h"
#include "tools/page_gallery/gallery_scenes.h"
#include "tools/page_gallery/scenes_simulated_defrag.h"

namespace {

std::unique_ptr<Form> MakeGalleryDiskDoctor(ShellServices* shell) {
    // The simulated volumes are named in the environment before MakePage, so the service that the
    // page's engine creates can find them.
    SetEnvironmentVariableA(kDefragSimulateVariable,
                            "C:clusters=160000,files=16000,frag=25,delay=20000,name=System;"
                            "D:clusters=90000,files=5000,frag=40,name=Data");
    DiskDoctorSource source;
    source.engine.makeService = [] { return std::make_unique<SimulatedDefragService>(); };
    source.engine.driveSpace = [](wchar_t letter, std::int64_t& freeBytes, std::int64_t& totalBytes) {
        // The shift by 30 turns the count into GiB. C reports 120 GiB and every other letter 500
        // GiB, with a third free. On C that is 40 GiB free.
        totalBytes = (letter == L'C' ? 120LL : 500LL) << 30;
        freeBytes = totalBytes / 3;
        return true;
    };
    // The engine is given an empty pair of start arguments.
    source.engine.arguments = [] { return std::make_pair(std::wstring(), std::wstring()); };
    return MakePage<TForm_DiskDoctor>(shell, std::move(source));
}

}  // namespace

GALLERY_SCENE(
    L"TForm_DiskDoctor",
    [](Form& form, ShellServices&, const std::wstring&) {
        auto* page = dynamic_cast<TForm_DiskDoctor*>(&form);
        if (!page)
            return;
        // The timer is stopped and its handler is called directly, at most 20 times, until the
        // engine reports ready. This keeps the wait bounded.
        page->VeskThreadTimer1.Enabled = false;
        for (int i = 0; i < 20 && !page->EngineReady(); ++i)
            page->VeskThreadTimer1Timer();
        TreeNodeBase* first = page->Drives().GetFirst();
        if (!first)
            return;
        page->ComboBoxEx_Drives.SetItemIndex(0);
        page->Drives().SetSelected(first, true);
        page->DEFRAG().Option_AlignLegend = LegendAlign::alRight;
        (void)page->DEFRAG().Analyse(static_cast<TDefrag::Tree::Node*>(first)->Data.ID);
        page->ShowState(DiskDoctorState::Checking);  // what the bar says while a check runs
        // The pause lets the analysis fill part of the cluster map before the map is redrawn from
        // it.
        PumpFor(2500);
        page->OnClusterMapUpdated();
        App().ProcessMessages();
    },
    &MakeGalleryDiskDoctor);
