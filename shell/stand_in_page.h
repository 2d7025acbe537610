// shell/stand_in_page.h — the plain page shown for a module or navigation page whose own page is not
// built yet: its name, a line saying so, and the way back to the start page. Dialog classes get the same
// form for the translation export.
#pragma once

#include "platform/forms/button.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "shell/page_registry.h"

class ShellServices;

class StandInPage : public Form {
public:
    // `shell` may be null (the translation export creates pages without a main window).
    StandInPage(const PageInfo& page, ShellServices* shell);
    ~StandInPage() override;
    std::wstring_view Kind() const override { return page_.className; }

    Label Label_Title{this, L"Label_Title"};
    Label Label_NotBuilt{this, L"Label_NotBuilt"};
    Button AdvGlowButton_Mainmenu{this, L"AdvGlowButton_Mainmenu"};

private:
    const PageInfo& page_;
};
