// shell/page_table.cpp — the page table: every built page of the program and how it is made. A class
// of the page registry that is not listed here opens the plain stand-in page.
#include "shell/page_factory.h"

#include <array>

#include "maintenance/defrag_page.h"

namespace {

struct PageTableEntry {
    std::wstring_view className;
    PageFactory (*factory)();
};

// One line per page, in the registry's order.
constexpr PageTableEntry kPageTable[] = {
    {L"TForm_DEFRAG", &PageFactoryOf<TForm_DEFRAG>},
};

}  // namespace

void RegisterModulePages() {
    for (const PageTableEntry& entry : kPageTable)
        if (entry.factory)
            RegisterPageFactory(entry.className, entry.factory());
}
