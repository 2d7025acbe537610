// shell/page_table.cpp — the page table: every built page of the program and how it is made. A class
// of the page registry that is not listed here opens the plain stand-in page.
#include "shell/page_factory.h"

#include "maintenance/drive_cleaner_page.h"
#include "maintenance/internet_cleaner_page.h"
#include "maintenance/registry_optimizer_page.h"
#include "shell/backups_page.h"
#include "shell/options_dialog.h"

namespace {

struct PageTableEntry {
    std::wstring_view className;
    PageFactory (*factory)();
};

std::unique_ptr<Form> MakeOptionsDialog(ShellServices* shell) {
    return CreateForm<TForm_Options>(shell);
}

// One line per page, in the registry's order.
const PageTableEntry kPageTable[] = {
    {L"TForm_DC", &PageFactoryOf<TForm_DC>},
    {L"TForm_RC", &PageFactoryOf<TForm_RC>},
    {L"TForm_IC", &PageFactoryOf<TForm_IC>},
    {L"TForm_Backups", &PageFactoryOf<TForm_Backups>},
    {L"TForm_Options", [] { return PageFactory(MakeOptionsDialog); }},
};

}  // namespace

void RegisterModulePages() {
    for (const PageTableEntry& entry : kPageTable)
        if (entry.factory)
            RegisterPageFactory(entry.className, entry.factory());
}
