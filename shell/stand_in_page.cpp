// shell/stand_in_page.cpp — the plain page of a module not built yet.
#include "shell/stand_in_page.h"

#include "shell/shell_services.h"

namespace {
// "TForm_DC" -> "Form_DC": the form's component name, which keys its translation.
std::wstring FormNameOf(std::wstring_view className) {
    // Only a leading 'T' of a longer name is cut: "TForm_DC" gives "Form_DC", while "T" and
    // "Form_X" stay as they are.
    return std::wstring(className.size() > 1 && className[0] == L'T' ? className.substr(1) : className);
}
}  // namespace

// The page keeps a reference to the PageInfo, whose class name Kind returns, so the PageInfo must
// outlive the page.
StandInPage::StandInPage(const PageInfo& page, ShellServices* shell)
    : Form(nullptr, FormNameOf(page.className)), page_(page) {
    SetClientSize(830, 581);
    SetCaption(FormNameOf(page.className));
    Label_Title.SetCaption(page.moduleKey.empty() ? FormNameOf(page.className)
                                                  : std::wstring(page.moduleKey));
    Label_Title.SetBounds(24, 20, 400, 24);
    Font title = Label_Title.GetFont();
    title.bold = true;
    Label_Title.SetFont(title);
    Label_NotBuilt.Tag = 1;
    Label_NotBuilt.SetCaption(L"This module is not built yet.");
    Label_NotBuilt.SetBounds(24, 56, 400, 20);
    AdvGlowButton_Mainmenu.Tag = 1;
    AdvGlowButton_Mainmenu.SetCaption(L"Main menu");
    AdvGlowButton_Mainmenu.SetBounds(24, 92, 120, 28);
    // The button shows only when there is a shell and the page is a module page. Its handler keeps
    // the shell pointer, which must outlive the page.
    AdvGlowButton_Mainmenu.SetVisible(shell != nullptr && page.kind == PageKind::Module);
    if (shell)
        AdvGlowButton_Mainmenu.OnClick = [shell](Control&) { shell->ShowMainmenu(); };
}

StandInPage::~StandInPage() {
    Destroy();
}
