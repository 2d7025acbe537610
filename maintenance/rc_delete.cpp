// maintenance/rc_delete.cpp — deletion of the checked findings, each recorded in the backup first.
#include "core/backup_journal.h"
#include "core/debug_log.h"
#include "core/environment.h"
#include "core/registry.h"
#include "maintenance/registry_optimizer.h"

int TRegistryCleaner::DeleteCheckedEntries(const std::wstring& backupfile, const OperationHooks& hooks) {
    ForgetClassReads();  // what is deleted must not be read from the scans' memory
    const OperationSteps::Scope scope(steps_, hooks);
    Stat_ValuesDeleted = 0;
    Stat_KeysDeleted = 0;
    Stat_DeletedTreeObjects_forWartungsScan = 0;
    int resolved = 0;
    // Without a backup file the journal would record nothing: nothing may be deleted then.
    if (backupfile.empty()) {
        DebugLog(L"registry optimizer: no backup file, nothing deleted");
        return 0;
    }
    std::size_t position = 0;
    std::size_t checked = 0;
    FTree.ForEach([&](const Node& node) { checked += node.IsChecked() ? 1 : 0; });
    auto markResolved = [&](TTreeData_RegCleaner& data) {
        ++Stat_DeletedTreeObjects_forWartungsScan;
        ++resolved;
        data.RemoveFromTree = true;
    };
    steps_.Progress(0, static_cast<std::int64_t>(checked));
    for (Node* node = FTree.GetFirst(); node && !steps_.Stopped(); node = FTree.GetNext(node)) {
        if (!node->IsChecked())
            continue;
        TTreeData_RegCleaner& data = node->Data;
        if (data.DeleteValue) {
            if (!RegValueExists(data.Delete_Root, data.Delete_Key, data.Delete_Value)) {
                markResolved(data);  // removed by someone else since the scan
            } else if (BackupRegistryValue(data.Delete_Root, data.Delete_Key, data.Delete_Value,
                                           backupfile)) {
                bool deleted = RegDeleteValue(data.Delete_Root, data.Delete_Key, data.Delete_Value);
                if (!deleted && data.Delete_Value.empty()) {
                    // The system may refuse to delete a default value; an empty one is as good.
                    deleted = RegWriteValue(data.Delete_Root, data.Delete_Key, {}, nullptr, 0, REG_SZ);
                    DebugLog(L"DeleteValue=false ; " + data.Delete_Key + L" ; Value=" + data.Delete_Value);
                }
                if (deleted) {
                    ++Stat_ValuesDeleted;
                    markResolved(data);
                }
            }
        } else if (data.DeleteKey) {
            if (!RegKeyExists(data.Delete_Root, data.Delete_Key)) {
                markResolved(data);  // for example below a key an earlier finding removed
            } else if (!BackupRegistryKey(data.Delete_Root, data.Delete_Key, backupfile)) {
                DebugLog(L"KeyToBackup=false ; " + data.Delete_Key);
            } else if (RegDeleteKey(data.Delete_Root, data.Delete_Key)) {
                ++Stat_KeysDeleted;
                markResolved(data);
            } else {
                DebugLog(L"DeleteKey=false ; " + data.Delete_Key);
            }
        }
        steps_.Progress(static_cast<std::int64_t>(++position), static_cast<std::int64_t>(checked));
        if (!steps_.Continue())
            break;
    }
    return resolved;
}
