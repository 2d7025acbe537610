// performance/service_manager_operations.cpp — the service manager page's operations on the selected
// service: start, stop, start type (after a backup), details, and what came of them.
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

// Turns an outcome into a message: Done and NotFound show nothing, NoBackup a fixed text,
// SystemError the text of its Win32 code. TimedOut carries error 0, so the timeout code is shown
// instead. StoppedAgain and NotStopped show the caller's warning, so start-type changes can pass
// an empty one, since their outcomes never have those kinds.
void TForm_SM::ShowOutcome(const ServiceOutcome& outcome, const wchar_t* warning) {
    switch (outcome.kind) {
        case ServiceOutcomeKind::Done:
        case ServiceOutcomeKind::NotFound:
            break;
        case ServiceOutcomeKind::NoBackup:
            ShowError(
                L"Error creating backup-file! Operation aborted.\r\nPossible causes:\r\n- Disk "
                L"full\r\n-Insufficient "
                L"rights\r\n- Operation blocked by another Software (Security-Software)");
            break;
        case ServiceOutcomeKind::SystemError:
            ShowError(MESSAGE_SM_ERROR + L"\r\n" + GetErrorTextOrCode(outcome.error));
            break;
        case ServiceOutcomeKind::TimedOut:
            ShowError(MESSAGE_SM_ERROR + L"\r\n" + GetErrorTextOrCode(ERROR_SERVICE_REQUEST_TIMEOUT));
            break;
        case ServiceOutcomeKind::StoppedAgain:
        case ServiceOutcomeKind::NotStopped:
            ShowWarning(warning);
            break;
    }
}

// Pending messages are processed once so the info bar paints before the blocking work starts; the
// hook keeps pumping messages after each step and always returns true, so the page stays
// responsive. Afterwards the tree is repainted and its change handler runs again for the updated
// row.
void TForm_SM::AdvToolBarButton_StartServiceClick() {
    ServiceManager::Node* node = Selected();
    if (!node)
        return;
    SetInfoBar(-1, MESSAGEHTML_SM_CHANGING_DEPENDENT, false);
    ProcessPendingMessages();
    OperationHooks hooks;
    hooks.continueAfterStep = [] {
        ProcessPendingMessages();
        return true;
    };
    ShowOutcome(
        services->StartWithDependencies(node, hooks),
        L"This service started, but stopped immediatly. Maybe the service needs hardware connected to your "
        L"system or an application need to be started first.");
    VirtualDrawTree_SM.Invalidate();
    VirtualDrawTree_SMChange();
}

// Same sequence as the start button, with the stop's own warning text.
void TForm_SM::AdvToolBarButton_StopServiceClick() {
    ServiceManager::Node* node = Selected();
    if (!node)
        return;
    SetInfoBar(-1, MESSAGEHTML_SM_CHANGING_DEPENDENT, false);
    ProcessPendingMessages();
    OperationHooks hooks;
    hooks.continueAfterStep = [] {
        ProcessPendingMessages();
        return true;
    };
    ShowOutcome(
        services->StopWithDependents(node, hooks),
        L"This service could not be stopped. Maybe the service is needed to operate connected hardware or an "
        L"running application needs this service.");
    VirtualDrawTree_SM.Invalidate();
    VirtualDrawTree_SMChange();
}

// The tree is refreshed after every attempt, successful or not.
void TForm_SM::ChangeAutoStartType(std::int32_t changeTo) {
    ServiceManager::Node* node = Selected();
    if (!node)
        return;
    ShowOutcome(services->ChangeAutoStartType(node, changeTo), L"");
    VirtualDrawTree_SM.Invalidate();
    VirtualDrawTree_SMChange();
}

// Refreshes the items' enabled state first, then opens the menu under the button: its bottom-left
// corner, given in the control bar's client coordinates, is converted to screen coordinates for
// Popup.
void TForm_SM::AdvToolBarButton_ChangeStartType_CX8Click() {
    AdvPopupMenu_SM_ChangeStartTypePopup();
    RECT button{};
    POINT at{AdvToolBarButton_ChangeStartType_CX8.Left(),
             AdvToolBarButton_ChangeStartType_CX8.Top() + AdvToolBarButton_ChangeStartType_CX8.Height()};
    ClientToScreen(AdvPanel_ControlBar.Handle(), &at);
    (void)button;
    AdvPopupMenu_SM_ChangeStartType.Popup(Handle(), at.x, at.y);
}

// Each item's name must end in its start-type code after the MenuItem_SM_ prefix, e.g.
// MenuItem_SM_4 gives 4 (disabled); std::stoi throws on a name without digits there. An item is
// enabled only when a row is selected that does not already have that type, so with no selection
// every item is disabled.
void TForm_SM::AdvPopupMenu_SM_ChangeStartTypePopup() {
    ServiceManager::Node* node = Selected();
    for (MenuItem& item : AdvPopupMenu_SM_ChangeStartType.Items) {
        const std::int32_t type = std::stoi(item.name.substr(std::wstring_view(L"MenuItem_SM_").size()));
        item.enabled = node && node->Data.Autostart != type;
    }
}

// Each context menu item takes its toolbar button's enabled state, and items not found are
// skipped. The start-type entries are then copied from the start-type menu, matched by the same
// suffix, e.g. MenuItem_SM_3 to MenuItem_SM_Starttyp_3.
void TForm_SM::AdvPopupMenu_SMPopup() {
    const std::pair<const wchar_t*, const Control*> follow[] = {
        {L"MenuItem_SM_Details", &AdvToolBarButton_Details},
        {L"MenuItem_SM_Start", &AdvToolBarButton_StartService},
        {L"MenuItem_SM_Stop", &AdvToolBarButton_StopService},
        {L"MenuItem_SM_Online", &AdvToolBarButton_SM_Online_CX8},
        {L"MenuItem_SM_Starttyp", &AdvToolBarButton_ChangeStartType_CX8},
    };
    for (const auto& [name, button] : follow)
        if (MenuItem* item = FindItem(AdvPopupMenu_SM, name))
            item->enabled = button->Enabled();
    AdvPopupMenu_SM_ChangeStartTypePopup();
    for (const MenuItem& source : AdvPopupMenu_SM_ChangeStartType.Items) {
        const std::wstring suffix = source.name.substr(std::wstring_view(L"MenuItem_SM_").size());
        if (MenuItem* target = FindItem(AdvPopupMenu_SM, L"MenuItem_SM_Starttyp_" + suffix)) {
            target->enabled = source.enabled;
            target->caption = source.caption;
            target->imageIndex = source.imageIndex;
        }
    }
}

// Reads a new snapshot rather than the manager's, so the lists show the services as they are now;
// the delayed flag is not needed for them. The dialog is shown only when ShowDetails is set.
void TForm_SM::AdvToolBarButton_DetailsClick() {
    ServiceManager::Node* node = Selected();
    if (!node)
        return;
    auto dialog = CreateForm<TForm_SMDetails>();
    dialog->Label_DienstName.SetCaption(node->Data.Name);
    dialog->Label_DienstID.SetCaption(node->Data.RegName);
    dialog->Memo1.SetText(node->Data.Beschreibung);
    dialog->ListBox1.Clear();
    dialog->ListBox2.Clear();
    const ServiceDetailsLists lists = ServiceDetails(ReadServiceSnapshot(false), node->Data.RegName);
    for (const std::wstring& name : lists.dependsOn)
        dialog->ListBox1.AddItem(name);
    for (const std::wstring& name : lists.dependentBy)
        dialog->ListBox2.AddItem(name);
    if (ShowDetails)
        ShowDetails(*dialog);
}
