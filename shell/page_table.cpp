// shell/page_table.cpp — the page table: every built page of the program and how it is made. A class
// of the page registry that is not listed here opens the plain stand-in page.
#include "shell/page_factory.h"

#include <array>

#include "maintenance/drive_cleaner_page.h"

namespace {

struct PageTableEntry {
    std::wstring_view className;
    PageFactory (*factory)();
};

// One line per page, in the registry's order.
constexpr std::array kPageTable = {
    PageTableEntry{L"TForm_DC", &PageFactoryOf<TForm_DC>},
};

}  // namespace

void RegisterModulePages() {
    for (const PageTableEntry& entry : kPageTable)
        if (entry.factory)
            RegisterPageFactory(entry.className, entry.factory());
}
