// performance/service_details_dialog.cpp — TForm_SMDetails, the details of one service: names, file,
// start type, state and the services it needs and that need it.
#include "performance/service_manager_page.h"

#include <windows.h>

#include <algorithm>

#include "core/debug_log.h"
#include "core/environment.h"
#include "core/product.h"
#include "core/strings.h"
#include "core/system_routines.h"
#include "interface_kit/form_translation.h"
#include "interface_kit/messages.h"
#include "interface_kit/stripe_skinner.h"
#include "interface_kit/translation.h"
#include "interface_kit/tree_routines_view.h"
#include "performance/rate_online_dialog.h"
#include "performance/ratings_page.h"
#include "platform/forms/canvas.h"
#include "shell/live_settings.h"
#include "shell/page_layout.h"
#include "shell/shell_services.h"

// Lays the dialog out at fixed pixel positions; both list boxes keep their items sorted. Button_Ok
// is both the default and the cancel button, so Enter and Escape both close the dialog with
// kModalOk. Translation runs when the form is created, reading from the program folder's
// translation folder for the current language.
TForm_SMDetails::TForm_SMDetails() : Form(nullptr, L"Form_SMDetails") {
    Border = BorderStyle::Dialog;
    Position = FormPosition::ScreenCenter;
    MinimizeBox = false;
    MaximizeBox = false;
    SetCaption(L"Details zum ausgewählten Dienst");
    SetClientSize(640, 488);
    Label_DienstName.AutoSize = false;
    Label_DienstName.SetBounds(12, 12, 616, 18);
    Font bold = Label_DienstName.GetFont();
    bold.bold = true;
    bold.height = -14;
    Label_DienstName.SetFont(bold);
    Label_DienstID.AutoSize = false;
    Label_DienstID.SetBounds(12, 34, 616, 16);
    Memo1.SetBounds(12, 56, 616, 120);
    Memo1.ReadOnly = true;
    Memo1.ScrollBars = ScrollStyle::Vertical;
    Label_DependsOn.SetBounds(12, 186, 616, 16);
    Label_DependsOn.SetCaption(L"Ist abhängig von diesen Diensten:");
    ListBox1.SetBounds(12, 204, 616, 100);
    ListBox1.Sorted = true;
    Label_DependentBy.SetBounds(12, 314, 616, 16);
    Label_DependentBy.SetCaption(L"Diese Dienste sind abhängig vom gewählten Dienst:");
    ListBox2.SetBounds(12, 332, 616, 100);
    ListBox2.Sorted = true;
    Button_Ok.SetCaption(L"Ok");
    Button_Ok.SetBounds(544, 448, 84, 28);
    Button_Ok.Default = true;
    Button_Ok.Cancel = true;
    Button_Ok.OnClick = [this](Control&) { SetModalResult(kModalOk); };
    for (Control* text : std::initializer_list<Control*>{&Label_DependsOn, &Label_DependentBy, &Button_Ok})
        text->Tag = 1;
    OnCreate = [this](Form&) {
        ComponentTranslatable self(*this);
        TranslateForm(gProgramFolder + L"\\translation", gLanguageName, self);
    };
}

TForm_SMDetails::~TForm_SMDetails() {
    Destroy();
}

// Builds the details lists from a snapshot: the services the given one needs and the services that
// need it, each shown by display name. The dependency links come from every entry's dependsOn
// list.
ServiceDetailsLists ServiceDetails(const std::vector<ServiceSnapshotEntry>& snapshot,
                                   const std::wstring& service) {
    ServiceDetailsLists lists;
    std::vector<ServiceLink> links;
    for (const ServiceSnapshotEntry& entry : snapshot)
        links.push_back({entry.name, entry.dependsOn});
    // Looks a name up in the snapshot, ignoring ASCII case; a name not found, such as a dependency
    // on a service that is not installed, is shown as ID= plus the name, e.g. ID=Foo.
    auto shown = [&](const std::wstring& name) {
        for (const ServiceSnapshotEntry& entry : snapshot)
            if (EqualsNoCaseAscii(entry.name, name))
                return entry.displayName;
        return L"ID=" + name;
    };
    for (const std::wstring& name : CollectDependentServices(links, service))
        lists.dependsOn.push_back(shown(name));
    for (const std::wstring& name : CollectDependentByServices(links, service))
        lists.dependentBy.push_back(shown(name));
    // std::sort compares raw wchar_t values, so upper-case names come before lower-case ones.
    std::sort(lists.dependsOn.begin(), lists.dependsOn.end());
    std::sort(lists.dependentBy.begin(), lists.dependentBy.end());
    return lists;
}
