// shell/backup_actions.cpp — restoring and deleting the selected backups.
#include "shell/backup_actions.h"

#include <string>

#include "interface_kit/messages.h"
#include "shell/backups_store.h"
#include "shell/live_settings.h"
#include "shell/module_page.h"
#include "shell/shell_services.h"

namespace {

// Reads the recycle-bin option just before deleting, so the current setting applies. A failure is
// only reported, and the callers still return true so the list is reread.
void DeleteSelected(const ModulePage& page, TBackups& backups, const LiveSettings& settings) {
    backups.FLAG_USE_RECYCLEBIN = settings.Checked(L"CheckBox_Backups_UseRecycleBin", false);
    if (!backups.Delete_Selected_Backups())
        page.ShowError(MESSAGE_BACKUPS_NOT_DELETED_CX16);
}

}  // namespace

// Returns false with nothing done when no backup is selected, when another user made the backup,
// or when the answer is not 6 (IDYES, also the default button).
bool RestoreSelectedBackups(const ModulePage& page,
                            ShellServices* shell,
                            TBackups& backups,
                            const LiveSettings& settings) {
    if (!backups.FirstSelected())
        return false;
    if (backups.created_by_different_User()) {
        page.ShowWarning(MESSAGEHTML_BACKUPS_WRONG_USER);
        return false;
    }
    if (page.AskYesOrNo(MESSAGEHTML_BACKUPS_ASK_RESTORE, 6) != 6)
        return false;
    std::wstring why;
    if (!backups.Restore_Selected(&why)) {
        // The reason is appended after two line breaks only when Restore_Selected gave one.
        page.ShowError(why.empty() ? MESSAGEHTML_BACKUPS_RESTORE_FAILED
                                   : MESSAGEHTML_BACKUPS_RESTORE_FAILED + L"<br><br>" + why);
        return false;
    }
    if (shell)
        shell->Show_CustomMessage(MESSAGEHTML_BACKUPS_RESTORE_OK, 0);
    else
        page.ShowInfo(MESSAGEHTML_BACKUPS_RESTORE_OK);
    // Without the delete option the function returns false, even though the restore succeeded,
    // because the list itself did not change.
    if (!settings.Checked(L"CheckBox_Backups_DeleteAfterSuccessfullRestore", false))
        return false;
    DeleteSelected(page, backups, settings);
    return true;
}

bool DeleteSelectedBackups(const ModulePage& page, TBackups& backups, const LiveSettings& settings) {
    if (page.AskYesOrNo(MESSAGE_BACKUPS_ASK_DELETE, 6) != 6)
        return false;
    DeleteSelected(page, backups, settings);
    return true;
}
