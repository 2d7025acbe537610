// tools/page_gallery/scenes_defrag.cpp — the defragmentation page on simulated volumes: one drive
// analysed, one being defragmented, shown with its cluster map.
#include <windows.h>

#include "maintenance/defrag_page.h"
#include "platform/forms/application.h"
#include "platform/forms/test_pump.h"
#include "tools/page_gallery/gallery_scenes.h"
#include "tools/page_gallery/scenes_simulated_defrag.h"

namespace {

// The engine library runs simulated volumes in-process when this names them; set before the page
// starts its engine (the page's start timer runs after the gallery shows it).
const bool kSimulated = [] {
    SetEnvironmentVariableA(kDefragSimulateVariable,
                            "C:clusters=200000,files=20000,frag=30,delay=200,name=System;"
                            "D:clusters=120000,files=6000,frag=45,delay=4000,name=Data;"
                            "E:clusters=60000,files=2000,frag=10,name=Backup");
    return true;
}();

std::unique_ptr<Form> MakeSimulatedPage(ShellServices* shell) {
    (void)kSimulated;
    DefragEngineSource source;
    source.makeService = [] { return std::make_unique<SimulatedDefragService>(); };
    source.driveSpace = [](wchar_t letter, std::int64_t& freeBytes, std::int64_t& totalBytes) {
        totalBytes = (letter == L'C' ? 120LL : 500LL) << 30;
        freeBytes = totalBytes / 3;
        return true;
    };
    return MakePage<TForm_DEFRAG>(shell, std::move(source));
}

TTreeData_Defrag* RowOf(TForm_DEFRAG& page, int index, TreeNodeBase** nodeOut = nullptr) {
    TreeNodeBase* node = page.Drives().GetFirst();
    for (int i = 0; i < index && node; ++i)
        node = page.Drives().GetNext(node);
    if (nodeOut)
        *nodeOut = node;
    return node ? &static_cast<TDefrag::Tree::Node*>(node)->Data : nullptr;
}

}  // namespace

GALLERY_SCENE(
    L"TForm_DEFRAG",
    [](Form& form, ShellServices&, const std::wstring&) {
        (void)kSimulated;
        auto& page = static_cast<TForm_DEFRAG&>(form);
        for (int i = 0; i < 600 && page.Drives().Empty(); ++i)
            PumpFor(50);
        if (page.Drives().Empty())
            return;
        TreeNodeBase* node = nullptr;
        // C analysed, D being defragmented and selected.
        RowOf(page, 0, &node);
        page.Drives().ClearSelection();
        page.Drives().SetSelected(node, true);
        page.AdvToolBarButton_Defrag_AnalyseClick();
        for (int i = 0; i < 200 && RowOf(page, 0)->Files == 0; ++i)
            PumpFor(50);
        RowOf(page, 1, &node);
        page.Drives().ClearSelection();
        page.Drives().SetSelected(node, true);
        page.Drives().SetFocusedNode(node);
        page.AdvToolBarButton_Defrag_AnalyseClick();
        for (int i = 0; i < 200 && RowOf(page, 1)->Files == 0; ++i)
            PumpFor(50);
        page.StartDefrag(kDefragMethodSmart);
        PumpFor(1500);
        page.RepaintClusterMap();
    },
    MakeSimulatedPage);
