// maintenance/ic_delete.cpp — removing checked findings: the generic pass over files and the typed
// addresses, database rows in one transaction per database, and unchecking kept cookies.
#include <windows.h>

#include <string>

#include "core/environment.h"
#include "core/files.h"
#include "core/recycle_bin.h"
#include "core/strings.h"
#include "maintenance/ic_internal.h"

// Removes the findings the search put in findings_ that are checked, reporting progress through
// steps_ and ending early when KeepGoing or Stopped says so. Delete walks the findings once. It
// removes file findings, and the IE typed-address finding through Delete_IE_TypedURLs.
// DeleteDatabaseRows groups row findings by their DBFile text and hands each group to
// DeleteRowsOfDatabase, which removes them in one SQLite transaction and marks them Deleted only
// after the commit. Uncheck_Safe_Cookies_inTree unchecks cookies whose site text the trust list
// keeps. CookieSiteText supplies that text: FullPath, else URL, else Details.
std::wstring CookieSiteText(const TTreeData_IC& finding) {
    if (!finding.FullPath.empty())
        return finding.FullPath;
    if (!finding.URL.empty())
        return finding.URL;
    return finding.Details;
}

// Each pass starts its own count at 0 of maximum, so the hooks see a fresh rise per call.
void TInternetCleaner::BeginProgress(std::int64_t maximum) {
    progressPosition_ = 0;
    progressMaximum_ = maximum;
    steps_.Progress(0, maximum);
}

// The position never passes the maximum, so extra steps leave the last report at maximum of
// maximum.
void TInternetCleaner::StepProgress() {
    if (progressPosition_ < progressMaximum_)
        steps_.Progress(++progressPosition_, progressMaximum_);
}

// Returns how many findings this call marked Deleted, including files already gone and the
// typed-address finding. Running state is sampled once for four browsers before the pass. bt_ie is
// never sampled, so its slot stays false.
std::int32_t TInternetCleaner::Delete(bool onlyVisible, const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    bool running[bt_Any] = {};
    for (auto browser : {bt_opera, bt_FireFox, bt_Chrome, bt_Safari})
        running[browser] = is_Browser_running(browser);
    linkFreePaths_.ForgetAnswers();
    // Already Deleted findings fail this test, so a second call skips what the first removed.
    auto wanted = [onlyVisible](const IcNode& node) {
        return node.IsChecked() && (!onlyVisible || node.IsVisible()) && !node.Data.Deleted;
    };
    // The total uses the same predicate as the loop, so progress ends at total of total unless a
    // stop ends it sooner.
    std::int64_t total = 0;
    findings_.ForEach([&](const IcNode& node) { total += wanted(node) ? 1 : 0; });
    BeginProgress(total);
    std::int32_t count = 0;
    // Kept leaves the finding unmarked and checked. Removed and Gone both mark and count it, but
    // only Removed adds its Size to the bytes.
    enum class Outcome {
        Kept,
        Removed,
        Gone
    };
    auto remove = [&](const TTreeData_IC& data) {
        if (data.FullPath.empty()) {
            // Every such finding but the typed addresses has its own deletion.
            return data.BrowserTyp == bt_ie && data.Typ == kIcOther && Delete_IE_TypedURLs(hooks) > 0
                       ? Outcome::Removed
                       : Outcome::Kept;
        }
        // A running browser holds its profile: none of its files is touched.
        if (data.BrowserTyp < bt_Any && running[data.BrowserTyp]) {
            // The BrowserTyp < bt_Any test keeps the index inside running. A running browser's
            // findings stay checked for a later run.
            NoteRunning(data.BrowserTyp);
            return Outcome::Kept;
        }
        // A folder on the way that became a link since the search would lead the deletion elsewhere.
        if (!linkFreePaths_.Passes(data.FullPath))
            return Outcome::Kept;
        // A file missing now is Gone: it is marked Deleted but raises neither Stat_DeletedFiles
        // nor the bytes.
        if (!IcFileExists(data.FullPath))
            return Outcome::Gone;
        // A file another handle holds open stays Kept, so the next run tries it again.
        if (IsFileInUse(data.FullPath))
            return Outcome::Kept;
        // FLAG_RECYCLEFILES chooses the recycle bin over permanent deletion. Either way, a failure
        // keeps the finding.
        const bool removed =
            FLAG_RECYCLEFILES ? RecycleFile(data.FullPath) : DeleteFileW(data.FullPath.c_str()) != 0;
        if (!removed)
            return Outcome::Kept;
        ++Stat_DeletedFiles;
        return Outcome::Removed;
    };
    // Stopped is tested before each finding and KeepGoing after each step. With five files and a
    // stop after step 2, two files are deleted and progress ends at 2 of 5.
    for (IcNode* node = findings_.GetFirst(); node && !Stopped(); node = findings_.GetNext(node)) {
        if (!wanted(*node))
            continue;
        TTreeData_IC& data = node->Data;
        const Outcome outcome = remove(data);
        if (outcome != Outcome::Kept) {
            ++count;
            ++Stat_DeletedTreeObjects_forWartungsScan;
            if (outcome == Outcome::Removed)
                Stat_DeletedBytes += data.Size;  // a file gone already freed nothing
            data.Deleted = true;
        }
        // Kept findings take a step too, so progress reaches the total even when nothing went.
        StepProgress();
        if (!KeepGoing())
            break;
    }
    return count;
}

// Each public deletion opens its own Scope, so the hooks passed in see only this call's steps.
std::int32_t TInternetCleaner::Delete_FireFox_Cookies(bool onlyVisible, const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    return DeleteDatabaseRows(bt_FireFox, kIcCookies, onlyVisible, false);
}

std::int32_t TInternetCleaner::Delete_Chrome_Cookies(bool onlyVisible, const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    return DeleteDatabaseRows(bt_Chrome, kIcCookies, onlyVisible, false);
}

// visits is true here, so each places database loses its whole moz_historyvisits table in one
// statement.
std::int32_t TInternetCleaner::Delete_FireFox_HistoryVisits(const OperationHooks& hooks) {
    const OperationSteps::Scope scope(steps_, hooks);
    return DeleteDatabaseRows(bt_FireFox, kIcHistory, false, true);
}

// The checked findings of each database, in the order their databases first appear; each database
// is changed in one transaction, so a failure leaves it exactly as it was and its findings checked.
std::int32_t TInternetCleaner::DeleteDatabaseRows(TBrowserType browser,
                                                  std::int32_t typ,
                                                  bool onlyVisible,
                                                  bool visits) {
    // An empty list, or a browser already noted as running, changes nothing and reports no
    // progress.
    if (findings_.Empty())
        return 0;
    if (IsRunningNoted(browser))
        return 0;
    std::vector<std::wstring> files;
    std::vector<std::vector<IcNode*>> rowsOfFile;
    // A row finding has an empty FullPath and a DBFile. The check, Deleted and visibility filters
    // match Delete's.
    for (IcNode* node = findings_.GetFirst(); node; node = findings_.GetNext(node)) {
        const TTreeData_IC& data = node->Data;
        if (!node->IsChecked() || data.Deleted || (onlyVisible && !node->IsVisible()) ||
            data.BrowserTyp != browser || data.Typ != typ || !data.FullPath.empty() || !data.DBFile) {
            continue;
        }
        // Databases are matched by the text of DBFile, keeping first-appearance order. Rows A1,
        // B1, A2 give files [A, B] and rows [[A1, A2], [B1]], so interleaved profiles still get
        // one transaction each.
        size_t slot = 0;
        while (slot < files.size() && files[slot] != *data.DBFile)
            ++slot;
        if (slot == files.size()) {
            files.push_back(*data.DBFile);
            rowsOfFile.emplace_back();
        }
        rowsOfFile[slot].push_back(node);
    }
    std::int64_t total = 0;
    for (const auto& rows : rowsOfFile)
        total += static_cast<std::int64_t>(rows.size());
    // One progress range spans every database of this call.
    BeginProgress(total);
    std::int32_t count = 0;
    // A stop skips the databases not yet begun; those already committed stay committed.
    for (size_t slot = 0; slot < files.size() && !Stopped(); ++slot)
        count += DeleteRowsOfDatabase(browser, files[slot], rowsOfFile[slot], visits);
    return count;
}

std::int32_t TInternetCleaner::DeleteRowsOfDatabase(TBrowserType browser,
                                                    const std::wstring& file,
                                                    const std::vector<IcNode*>& rows,
                                                    bool visits) {
    // Every failure before the row loop still takes one step per row, so progress keeps in step
    // with the total counted by the caller.
    const auto advanceAll = [&] {
        for (size_t i = 0; i < rows.size(); ++i)
            StepProgress();
    };
    if (IsFileLocked(file)) {
        NoteDatabaseError(browser, file, L"the database is in use by another program");
        advanceAll();
        return 0;
    }
    const SqliteApi* api = Sqlite(browser, file);
    if (!api) {
        advanceAll();
        return 0;
    }
    auto db = SqliteDb::Open(*api, file);
    if (!db) {
        NoteDatabaseError(browser, file, db.error());
        advanceAll();
        return 0;
    }
    // Room for every page the transaction changes: a smaller cache spills pages before the commit,
    // and each spill syncs the journal once more. The setting lives with this connection only.
    (void)db->Exec("PRAGMA cache_size = -65536");
    auto transaction = SqliteTransaction::Begin(*db);
    if (!transaction) {
        NoteDatabaseError(browser, file, transaction.error());
        advanceAll();
        return 0;
    }
    // The visits statement has no parameter and empties the table at once. Cookie rows go one at a
    // time by key: id for Firefox, rowid for Chrome.
    const char* sql = visits                  ? "DELETE FROM moz_historyvisits"
                      : browser == bt_FireFox ? "DELETE FROM moz_cookies WHERE id = ?1"
                                              : "DELETE FROM cookies WHERE rowid = ?1";
    auto stmt = db->Prepare(sql);
    if (!stmt) {
        NoteDatabaseError(browser, file, stmt.error());
        advanceAll();
        return 0;
    }
    // done counts the rows handled. For visits, only the first row runs the statement and the rest
    // only advance progress.
    size_t done = 0;
    for (IcNode* row : rows) {
        if (!visits || done == 0) {
            if (!visits && !stmt->BindInt64(1, row->Data.DBKey)) {
                NoteDatabaseError(browser, file, db->ErrorText());
                // Returning before Commit marks no finding, and the remaining rows take no
                // progress step.
                return 0;
            }
            if (!stmt->Step()) {
                NoteDatabaseError(browser, file, db->ErrorText());
                return 0;
            }
            // Reset lets the same prepared statement run again with the next row's key.
            stmt->Reset();
        }
        ++done;
        StepProgress();
        if (!KeepGoing())
            break;  // what was done so far is committed and stays marked
    }
    stmt = SqliteStatement();
    if (auto committed = transaction->Commit(); !committed) {
        NoteDatabaseError(browser, file, committed.error());
        return 0;
    }
    // Only rows the committed transaction covered are marked and counted. For visits, each
    // finding's Size is added even though one statement removed them all.
    for (size_t i = 0; i < done; ++i) {
        TTreeData_IC& data = rows[i]->Data;
        data.Deleted = true;
        ++Stat_DeletedDBEntries;
        ++Stat_DeletedTreeObjects_forWartungsScan;
        Stat_DeletedBytes += data.Size;
    }
    // For visits the result is 1 once anything ran, else 0. The tests expect
    // Delete_FireFox_HistoryVisits to return 1 for one database.
    return static_cast<std::int32_t>(visits ? std::min<size_t>(done, 1) : done);
}

// Always returns 0. Only checked cookie findings of IE, Firefox and Chrome are tested, and only
// visible ones when onlyVisible is set. Opera and Safari cookies keep their check.
std::int32_t TInternetCleaner::Uncheck_Safe_Cookies_inTree(bool onlyVisible) {
    for (IcNode* node = findings_.GetFirst(); node; node = findings_.GetNext(node)) {
        const TTreeData_IC& data = node->Data;
        if (!node->IsChecked() || (onlyVisible && !node->IsVisible()) || data.Typ != kIcCookies)
            continue;
        if (data.BrowserTyp != bt_ie && data.BrowserTyp != bt_FireFox && data.BrowserTyp != bt_Chrome)
            continue;
        if (LIST_COOKIES_TRUST.IsSafe(CookieSiteText(data)))
            findings_.WriteCheckState(node, CheckState::Unchecked);  // no checking events
    }
    return 0;
}
