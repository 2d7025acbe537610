// maintenance/ic_db_read.cpp — reading the browsers' databases: opening one that holds a table, and
// the cookie rows of Firefox and Chrome.
#include <windows.h>

#include "core/environment.h"
#include "maintenance/ic_internal.h"

namespace {

// Decimal text of a row id or time; the C library's formatting costs more than the rest of a row.
std::wstring NumberText(std::int64_t value) {
    wchar_t digits[24];
    wchar_t* end = digits + 24;
    wchar_t* at = end;
    std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    do {
        *--at = static_cast<wchar_t>(L'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *--at = L'-';
    return std::wstring(at, end);
}

}  // namespace

// The database, when it holds the table; a database that cannot be opened or read is reported for
// its browser. Nothing is changed.
std::optional<SqliteDb> TInternetCleaner::OpenWithTable(TBrowserType browser,
                                                        const std::wstring& file,
                                                        const std::string& table) {
    const SqliteApi* api = Sqlite(browser, file);
    if (!api)
        return std::nullopt;
    auto db = SqliteDb::Open(*api, file);
    if (!db) {
        NoteDatabaseError(browser, file, db.error());
        return std::nullopt;
    }
    auto exists = db->TableExists(table);
    if (!exists) {
        NoteDatabaseError(browser, file, exists.error());
        return std::nullopt;
    }
    if (!*exists)
        return std::nullopt;
    return std::move(*db);
}

// Cookie rows of one database; rows of kept sites are left out. A database that cannot be read is
// reported for its browser and left as it was; the search goes on.
std::int32_t TInternetCleaner::ReadCookieRows(TBrowserType browser, const std::wstring& file) {
    const bool firefox = browser == bt_FireFox;
    const std::string table = firefox ? "moz_cookies" : "cookies";
    auto db = OpenWithTable(browser, file, table);
    if (!db)
        return 0;
    // The row id keys the deletion: unique and indexed in both browsers' tables, where Chrome's
    // creation time is neither. Name and value are only measured, never copied.
    auto stmt = db->Prepare(
        firefox ? "SELECT id, host, length(name) + length(value), id FROM moz_cookies"
                : "SELECT rowid, host_key, length(name) + length(value), creation_utc FROM cookies");
    if (!stmt) {
        NoteDatabaseError(browser, file, stmt.error());
        return 0;
    }
    const auto shared = std::make_shared<const std::wstring>(file);
    std::vector<IcNode*> added;
    for (;;) {
        auto row = stmt->Step();
        if (!row) {
            NoteDatabaseError(browser, file, db->ErrorText());
            TreeUpdateBracket bracket(findings_);
            for (IcNode* node : added)
                findings_.DeleteNode(node);  // nothing of a database read only in part is listed
            return 0;
        }
        if (!*row)
            break;
        std::wstring host = stmt->TextFromUtf8(1);
        if (!host.empty() && host.front() == L'.')
            host.erase(0, 1);
        ++Stat_ScannedDBEntries;
        if (LIST_COOKIES_TRUST.IsSafe(host))
            continue;
        TTreeData_IC data;
        data.BrowserTyp = browser;
        data.Typ = kIcCookies;
        data.Size = static_cast<std::int64_t>(host.size()) + stmt->Int64(2) + 21;
        data.Display = NumberText(stmt->Int64(3));  // the id, or Chrome's creation time
        data.Details = std::move(host);
        data.DBFile = shared;
        data.DBKey = stmt->Int64(0);
        added.push_back(AddFinding(std::move(data)));
        if (!KeepGoing())
            break;
    }
    return static_cast<std::int32_t>(added.size());
}
