// The module catalogue, the favourites store and the most-used list, on a scratch key.
#include "shell/module_catalogue.h"

#include <doctest/doctest.h>

#include "core/registry.h"
#include "core/statistics.h"
#include "interface_kit/messages.h"
#include "shell/page_registry.h"
#include "tests/support/fixtures.h"

namespace {
// Each case gets a fresh scratch key with the statistics location pointed at its Product branch;
// the two paths are where favourites and start counts land, so values can be written there
// directly.
struct Store {
    ScratchKey scratch;
    ScopedStatsLocation stats{{scratch.Root(), scratch.Sub(L"Product")}};
    std::wstring favourites = scratch.Sub(L"Product\\Stats\\Favorites");
    std::wstring starts = scratch.Sub(L"Product\\Stats_ModuleStarts");
};
}  // namespace

// The "dc" row is unnamed with icon -1 yet still opens, because only ModuleToOpen upper-cases the
// key; "DSP" has a name but neither an icon nor an opener, like the unknown and empty keys.
TEST_CASE("catalogue: keys are exact, opening upper-cases, odd keys answer neutrally") {
    struct Case {
        const wchar_t* key;
        bool named;
        int icon;
        bool opens;
    };
    const Case cases[] = {
        {L"DC", true, 85, true},         {L"dc", false, -1, true},       {L"DSP", true, -1, false},
        {L"DS", true, 101, true},        {L"RATGEBER", true, 40, false}, {L"OPTIONS", true, 23, true},
        {L"TASKPLANER", true, 55, true}, {L"XY", false, -1, false},      {L"", false, -1, false},
    };
    for (const Case& c : cases) {
        CAPTURE(std::string(c.key, c.key + wcslen(c.key)));
        CHECK(GetModuleName(c.key).empty() == !c.named);
        CHECK(GetModuleIconIndex(c.key) == c.icon);
        CHECK((ModuleToOpen(c.key) != nullptr) == c.opens);
    }
    // DS and DSP share one translated name.
    CHECK(GetModuleName(L"DS") == GetModuleName(L"DSP"));
    // The outputs start non-empty to show they are overwritten: FA has a first summary line but no
    // second, so the description comes back empty.
    std::wstring title = L"x", description = L"y";
    GetModuleTitleAndDescription(L"FA", title, description);
    CHECK(title == MESSAGE_MODULE_FA1);
    CHECK(description.empty());
    // DSP has a name, yet its title and description both come back empty.
    GetModuleTitleAndDescription(L"DSP", title, description);
    CHECK((title.empty() && description.empty()));
    CHECK(GetModuleLongDescription(L"DC") == MESSAGEHTML_MODULE_DESC_DC);
    CHECK(GetModuleLongDescription(L"DSP").empty());
}

TEST_CASE("catalogue: every page opener names a hosted page class, the task planner follows its name") {
    // Each page-opening entry must name a registered module page (not a dialog) whose resize flag
    // matches the entry's.
    for (const ModuleEntry& entry : ModuleCatalogue()) {
        if (entry.opener != ModuleOpener::Page)
            continue;
        CAPTURE(std::string(entry.className.begin(), entry.className.end()));
        const PageInfo* page = FindPageClass(entry.className);
        REQUIRE(page != nullptr);
        CHECK(page->kind == PageKind::Module);
        CHECK(page->resizeable == entry.resizeable);
    }
    // The global is restored so later cases see the default name.
    const std::wstring saved = gTaskplanerName;
    CHECK(GetModuleName(L"TASKPLANER") == L"Taskplaner");
    gTaskplanerName = L"Task planner";
    CHECK(GetModuleName(L"TASKPLANER") == L"Task planner");
    gTaskplanerName = saved;
}

TEST_CASE("favourites: any value makes a favourite, names ignore case, clear removes all") {
    Store store;
    CHECK(Favorites_Count() == 0);
    CHECK_FALSE(Favorites_IsFavorite(L"DC"));
    CHECK(Favorites_Set(L"DC", false));
    CHECK(Favorites_IsFavorite(L"dc"));
    // Written as strings rather than DWORD 1, these still count as favourites, and so does the
    // non-module name "foreign"; the count of 3 is DC, TW and foreign.
    CHECK(RegWriteString(store.scratch.Root(), store.favourites, L"TW", L"text"));
    CHECK(RegWriteString(store.scratch.Root(), store.favourites, L"foreign", L""));
    CHECK(Favorites_IsFavorite(L"TW"));
    CHECK(Favorites_Count() == 3);
    CHECK(Favorites_Set(L"DC", true));
    CHECK_FALSE(Favorites_IsFavorite(L"DC"));
    CHECK(Favorites_Clear());
    CHECK(Favorites_Count() == 0);
    // Clearing a key that no longer exists still reports success.
    CHECK(Favorites_Clear());  // already gone
}

TEST_CASE("most used: counts high to low, favourites and other values left out") {
    Store store;
    CHECK(GetMostUsedModules().empty());
    const HKEY root = store.scratch.Root();
    RegWriteInteger(root, store.starts, L"DC_Count", 7);
    RegWriteInteger(root, store.starts, L"TW_Count", 12);
    // DC and SI tie at 7, so only their counts are checked, not their order.
    RegWriteInteger(root, store.starts, L"SI_Count", 7);
    // FW has the highest count but is made a favourite below, so it is left out.
    RegWriteInteger(root, store.starts, L"FW_Count", 99);
    // Values without the _Count suffix are ignored whatever their type, which leaves TW, DC and
    // SI.
    RegWriteString(root, store.starts, L"DC_Last", L"yesterday");
    RegWriteInteger(root, store.starts, L"TotalStartCount", 125);
    Favorites_Set(L"FW", false);
    auto list = GetMostUsedModules();
    REQUIRE(list.size() == 3);
    CHECK(list[0].key == L"TW");
    CHECK(list[0].count == 12);
    CHECK(list[1].count == 7);
    CHECK(list[2].count == 7);
    // Once every remaining started module is a favourite, the list is empty.
    Favorites_Set(L"DC", false);
    Favorites_Set(L"TW", false);
    Favorites_Set(L"SI", false);
    CHECK(GetMostUsedModules().empty());
}
