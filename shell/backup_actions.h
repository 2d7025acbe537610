// shell/backup_actions.h — what the backups page and the backups navigation page do alike with the
// backups selected in their list: restore them (and delete them afterwards when the options say so) and
// delete them, each after the user agreed, with the failures said.
#pragma once

class LiveSettings;
class ModulePage;
class ShellServices;
class TBackups;

// Restores the selected backups after the user agreed (not those another user made) and says so
// through `shell` (none: in a box of the page); true when the restored backups were deleted
// afterwards, so that the page reads its list anew.
bool RestoreSelectedBackups(const ModulePage& page,
                            ShellServices* shell,
                            TBackups& backups,
                            const LiveSettings& settings);
// Deletes the selected backups (to the recycle bin when the options say so) after the user agreed;
// true when the user agreed, so that the page reads its list anew.
bool DeleteSelectedBackups(const ModulePage& page, TBackups& backups, const LiveSettings& settings);
