// maintenance/rc_draw_test.cpp — findings rows painted on a real tree list view: icon room, a
// dark sentence line and a grey detail line, both cut to the cell.
#include "maintenance/rc_draw.h"

#include <doctest/doctest.h>

#include <cstdlib>

#include "maintenance/registry_optimizer.h"
#include "platform/forms/form.h"
#include "platform/forms/snapshot.h"
#include "platform/forms/test_pump.h"
#include "platform/tree_list/tree_list_view.h"

namespace {
// Counts the pixels of `b` inside `r` for which `match` holds. The rectangle is clipped to the
// bitmap, so only its inner part counts, and a rectangle wholly outside gives 0.
int Count(const Bitmap32& b, const Rect& r, bool (*match)(Argb)) {
    int count = 0;
    for (int y = std::max(0, r.top); y < std::min(b.Height(), r.Bottom()); ++y)
        for (int x = std::max(0, r.left); x < std::min(b.Width(), r.Right()); ++x)
            count += match(b.At(x, y)) ? 1 : 0;
    return count;
}
bool IsBlack(Argb p) {
    // Dark pixel: every channel below 60, which takes the RGB(0, 0, 0) sentence colour of an
    // unselected row.
    return RedOf(p) < 60 && GreenOf(p) < 60 && BlueOf(p) < 60;
}
bool IsGrey(Argb p) {
    // Mid grey: three equal channels between 91 and 169. This takes the RGB(128, 128, 128) detail
    // colour and excludes black, white and the RGB(192, 192, 192) of a highlighted row.
    return RedOf(p) > 90 && RedOf(p) < 170 && RedOf(p) == GreenOf(p) && GreenOf(p) == BlueOf(p);
}
}  // namespace

TEST_CASE("findings rows: sentence and grey detail line beside the icon") {
    Form form{nullptr, L"Form_RC_Test"};
    TreeListView tree{&form, L"VirtualDrawTree_RC"};
    TRegistryCleaner::Model model;
    // 34 pixels leave room for the detail line, which is drawn 17 pixels below the row top.
    model.DefaultNodeHeight = 34;
    form.SetClientSize(560, 200);
    tree.SetParent(&form);
    tree.SetBounds(0, 0, 560, 200);
    tree.AddColumn(L"Fund", 540);
    for (int i = 0; i < 3; ++i) {
        TTreeData_RegCleaner data;
        data.GroupIndex = 1;
        data.Filename = L"fehlende_bibliothek_" + std::to_wstring(i) + L".dll";
        // A folder long enough to overflow the 540-pixel column, so the detail line goes through
        // the shortening.
        data.Folder = L"C:\\Windows\\system32\\ein sehr langer Ordnername, der nicht mehr in die Zeile passt";
        data.FullPath = data.Folder + L"\\" + data.Filename;
        model.SetCheckType(model.AddChild(nullptr, std::move(data)), CheckType::TriStateCheckBox);
    }
    tree.SetModel(&model);
    // A null image list draws no icon; an empty lookup uses the message table's current texts.
    tree.OnDrawCell = [](TreeCellPaint& paint) { DefaultEvent_DrawNode(paint, nullptr); };
    form.Show();
    PumpFor(50);
    // Setting CX_SHOW_MS keeps the form pumping that many more milliseconds before the bitmap is
    // taken.
    if (const char* ms = std::getenv("CX_SHOW_MS"))
        PumpFor(static_cast<DWORD>(std::atoi(ms)));
    const Bitmap32 pixels = RenderToBitmap(tree);
    // Header 20 pixels; the first row's sentence in its upper half, the detail in its lower half.
    const Rect sentence = {40, 20 + 2, 480, 14};
    // Starts 18 pixels below the header, one pixel below where the detail line is drawn at row top
    // plus 17.
    const Rect detail = {40, 20 + 18, 480, 14};
    CHECK(Count(pixels, sentence, IsBlack) > 50);
    CHECK(Count(pixels, detail, IsGrey) > 50);
    // With no dark pixel in the detail band, the detail line used the grey colour and the sentence
    // did not reach down into it.
    CHECK(Count(pixels, detail, IsBlack) == 0);
    form.Destroy();
    tree.SetModel(nullptr);
}
