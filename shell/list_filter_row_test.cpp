// Tests of the list pages' filter box counts and shared columns, on a small form with a filter box
// and a tree list.
#include "shell/list_filter_row.h"

#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "platform/forms/combo_box.h"
#include "platform/forms/form.h"
#include "platform/forms/test_pump.h"
#include "platform/tree_list/tree_list_view.h"

namespace {

struct FilterForm {
    Form form{nullptr, L"Form_Filter"};
    ComboBox box{&form, L"ComboBox_Filter"};
    TreeListView tree{&form, L"VirtualDrawTree_List"};

    FilterForm() {
        form.SetClientSize(400, 240);
        box.SetParent(&form);
        box.SetBounds(0, 0, 200, 22);
        tree.SetParent(&form);
        tree.SetBounds(0, 30, 400, 210);
        tree.AddColumn(L"Name", 100);
        tree.AddColumn(L"Hersteller", 100);
        form.Show();
        PumpFor(30);
    }
    ~FilterForm() { form.Destroy(); }
    std::vector<std::wstring> Lines() const {
        std::vector<std::wstring> lines;
        for (int i = 0; i < box.Count(); ++i)
            lines.push_back(box.Item(i));
        return lines;
    }
};

}  // namespace

TEST_CASE("filter counts: each line with its count, the chosen line kept, the first when none was") {
    const std::wstring all = L"Alle", running = L"Gestartet", rated = L"Bewertet";
    struct Case {
        int chosenBefore;  // -1: none chosen yet
        bool enabled;
        std::size_t running;
        int chosenAfter;
    };
    const Case cases[] = {
        {-1, true, 3, 0},   // a new box shows its first line
        {2, true, 0, 2},    // a line without rows stays chosen
        {1, false, 12, 1},  // a disabled box (the page reads) stays disabled
    };
    FilterForm page;
    for (const Case& c : cases) {
        CAPTURE(c.chosenBefore);
        page.box.Clear();
        for (int i = 0; i < 3; ++i)
            page.box.AddItem(L"-");
        page.box.SetItemIndex(c.chosenBefore);
        page.box.SetEnabled(c.enabled);
        bool refilling = false;
        ShowFilterCounts(page.box, {{all, 15}, {running, c.running}, {rated, 0}}, refilling);
        const std::vector<std::wstring> expected = {
            L"Alle (15)", L"Gestartet (" + std::to_wstring(c.running) + L")", L"Bewertet (0)"};
        CHECK(page.Lines() == expected);
        CHECK(page.box.ItemIndex() == c.chosenAfter);
        CHECK(page.box.Enabled() == c.enabled);
        CHECK_FALSE(refilling);
    }
}

TEST_CASE("shared columns: the page's earlier resize handler still runs, after the columns are fitted") {
    FilterForm page;
    std::vector<int> widthsSeen;
    page.form.OnResize = [&](Form&) { widthsSeen.push_back(page.tree.Column(1).Width); };
    FitColumnsOnResize(page.form, page.tree, {1});
    page.form.OnResize(page.form);
    REQUIRE(widthsSeen.size() == 1);
    CHECK(widthsSeen[0] > 100);  // the shared column took the room the first one leaves
}
