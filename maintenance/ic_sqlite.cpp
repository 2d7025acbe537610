// maintenance/ic_sqlite.cpp — binding the SQLite C API at run time and its owners.
#include "maintenance/ic_sqlite.h"

#include <vector>

#include "core/debug_log.h"
#include "core/strings_win.h"

namespace {

// These are SQLite's result codes SQLITE_OK, SQLITE_ROW and SQLITE_DONE.
constexpr int kSqliteOk = 0;
constexpr int kSqliteRow = 100;
constexpr int kSqliteDone = 101;
// This is SQLITE_OPEN_READWRITE; without SQLITE_OPEN_CREATE, opening a missing file fails instead
// of making one.
constexpr int kOpenReadWrite = 0x00000002;
// SQLITE_OPEN_FULLMUTEX serialises use of one connection across threads.
constexpr int kOpenFullMutex = 0x00010000;
// A locked database is retried for up to 250 ms before a call reports SQLITE_BUSY.
constexpr int kBusyTimeoutMs = 250;

template <class F>
bool Bind(HMODULE module, const char* name, F& target) {
    // The cast goes through void* to turn FARPROC into the typed pointer. A missing export leaves
    // target null and returns false.
    target = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    return target != nullptr;
}

std::wstring MessageOf(const SqliteApi& api, sqlite3* db) {
    // A null handle after a failed open means SQLite could not even allocate the connection.
    if (!db)
        return L"out of memory";
    const auto* text = static_cast<const wchar_t*>(api.errmsg16(db));
    return text ? std::wstring(text) : std::wstring(L"unknown SQLite error");
}

}  // namespace

// After the first success the path argument is ignored and the same &api_ is returned each time.
std::expected<const SqliteApi*, std::wstring> SqliteLibrary::Load(const std::wstring& dllPath) {
    if (loaded_)
        return &api_;
    if (!msvcrt_) {
        // MSVCRT.DLL stays loaded even when the SQLite DLL then fails, so a retry does not load it
        // again.
        msvcrt_.Reset(LoadLibraryW(L"MSVCRT.DLL"));
        if (!msvcrt_) {
            DebugLog(L"***ERROR InternetCleaner: Cant load MSVCRT.DLL");
            return std::unexpected(std::wstring(L"MSVCRT.DLL cannot be loaded"));
        }
    }
    // The module is held locally until every function is bound. On any failure it is freed and
    // loaded_ stays false, so a later call may try again.
    UniqueModule module(LoadLibraryExW(dllPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    if (!module)
        return std::unexpected(L"cannot load " + dllPath);
    SqliteApi api;
    const HMODULE m = module.Get();
    // The && chain stops at the first missing export, and the remaining pointers stay null.
    const bool complete =
        Bind(m, "sqlite3_open_v2", api.open_v2) && Bind(m, "sqlite3_close", api.close) &&
        Bind(m, "sqlite3_prepare_v2", api.prepare_v2) && Bind(m, "sqlite3_step", api.step) &&
        Bind(m, "sqlite3_reset", api.reset) && Bind(m, "sqlite3_finalize", api.finalize) &&
        Bind(m, "sqlite3_bind_int64", api.bind_int64) &&
        Bind(m, "sqlite3_column_text16", api.column_text16) &&
        Bind(m, "sqlite3_column_bytes16", api.column_bytes16) &&
        Bind(m, "sqlite3_column_text", api.column_text) &&
        Bind(m, "sqlite3_column_bytes", api.column_bytes) &&
        Bind(m, "sqlite3_column_int64", api.column_int64) && Bind(m, "sqlite3_exec", api.exec) &&
        Bind(m, "sqlite3_errmsg16", api.errmsg16) && Bind(m, "sqlite3_busy_timeout", api.busy_timeout) &&
        Bind(m, "sqlite3_get_autocommit", api.get_autocommit) && Bind(m, "sqlite3_free", api.free);
    if (!complete)
        return std::unexpected(dllPath + L" lacks functions the internet cleaner needs");
    module_ = std::move(module);
    api_ = api;
    loaded_ = true;
    return &api_;
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : api_(other.api_), stmt_(std::exchange(other.stmt_, nullptr)) {}

// The statement held before is finalised first, so assigning over it does not leak it.
SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        if (stmt_)
            api_->finalize(stmt_);
        api_ = other.api_;
        stmt_ = std::exchange(other.stmt_, nullptr);
    }
    return *this;
}

SqliteStatement::~SqliteStatement() {
    if (stmt_)
        api_->finalize(stmt_);
}

// Every code other than ROW or DONE, including SQLITE_BUSY, comes back as the error.
std::expected<bool, int> SqliteStatement::Step() {
    const int rc = api_->step(stmt_);
    if (rc == kSqliteRow)
        return true;
    if (rc == kSqliteDone)
        return false;
    return std::unexpected(rc);
}

std::wstring SqliteStatement::Text(int column) const {
    // Text must be fetched before its byte count, as SQLite requires.
    const auto* text = static_cast<const wchar_t*>(api_->column_text16(stmt_, column));
    if (!text)
        return {};
    const int bytes = api_->column_bytes16(stmt_, column);
    // The count is in bytes without the terminator, so it is halved for 2-byte wchar_t and any
    // embedded NULs are kept.
    return std::wstring(text, static_cast<size_t>(bytes) / sizeof(wchar_t));
}

std::wstring SqliteStatement::TextFromUtf8(int column) const {
    const auto* text = reinterpret_cast<const char*>(api_->column_text(stmt_, column));
    const int bytes = api_->column_bytes(stmt_, column);
    // A NULL value and an empty text both give an empty string.
    if (!text || bytes <= 0)
        return {};
    return Utf8ToWide(std::string_view(text, static_cast<size_t>(bytes)));
}

std::int64_t SqliteStatement::Int64(int column) const {
    return api_->column_int64(stmt_, column);
}

bool SqliteStatement::BindInt64(int index, std::int64_t value) {
    return api_->bind_int64(stmt_, index, value) == kSqliteOk;
}

void SqliteStatement::Reset() {
    api_->reset(stmt_);
}

std::expected<SqliteDb, std::wstring> SqliteDb::Open(const SqliteApi& api, const std::wstring& path) {
    sqlite3* db = nullptr;
    // open_v2 takes a UTF-8 path, hence the conversion.
    const int rc = api.open_v2(WideToUtf8(path).c_str(), &db, kOpenReadWrite | kOpenFullMutex, nullptr);
    if (rc != kSqliteOk) {
        std::wstring error = MessageOf(api, db);
        // SQLite may hand back a handle even when open fails, and it still has to be closed.
        if (db)
            api.close(db);
        return std::unexpected(std::move(error));
    }
    api.busy_timeout(db, kBusyTimeoutMs);
    return SqliteDb(&api, db);
}

SqliteDb::SqliteDb(SqliteDb&& other) noexcept : api_(other.api_), db_(std::exchange(other.db_, nullptr)) {}

SqliteDb& SqliteDb::operator=(SqliteDb&& other) noexcept {
    if (this != &other) {
        Close();
        api_ = other.api_;
        db_ = std::exchange(other.db_, nullptr);
    }
    return *this;
}

SqliteDb::~SqliteDb() {
    Close();
}

void SqliteDb::Close() noexcept {
    if (!db_)
        return;
    // Autocommit is off inside a transaction, so an unfinished one is rolled back before closing.
    if (!api_->get_autocommit(db_))
        api_->exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    // Close fails while statements from Prepare are unfinalised, so they should be destroyed
    // before the database. db_ is cleared either way.
    if (api_->close(db_) != kSqliteOk)
        DebugLog(L"CX: IC SQLite database closed with statements still open");
    db_ = nullptr;
}

std::wstring SqliteDb::ErrorText() const {
    return MessageOf(*api_, db_);
}

std::expected<SqliteStatement, std::wstring> SqliteDb::Prepare(const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    // A length of -1 makes SQLite read the SQL up to its terminating NUL.
    if (api_->prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != kSqliteOk) {
        if (stmt)
            api_->finalize(stmt);
        return std::unexpected(ErrorText());
    }
    // The statement keeps api_ but not the connection, so it must not outlive this SqliteDb.
    return SqliteStatement(api_, stmt);
}

std::expected<void, std::wstring> SqliteDb::Exec(const std::string& sql) {
    char* message = nullptr;
    if (api_->exec(db_, sql.c_str(), nullptr, nullptr, &message) != kSqliteOk) {
        // SQLite's own message buffer is freed, and the returned text comes from the connection's
        // last error instead.
        if (message)
            api_->free(message);
        return std::unexpected(ErrorText());
    }
    return {};
}

std::expected<bool, std::wstring> SqliteDb::TableExists(const std::string& table) {
    // The table name is spliced into the SQL. lower() on both sides makes "MOZ_COOKIES" match
    // "moz_cookies".
    auto stmt = Prepare("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND lower(name) = lower('" +
                        table + "')");
    if (!stmt)
        return std::unexpected(stmt.error());
    auto row = stmt->Step();
    // count(*) always yields exactly one row, so a missing row is an error too. A file that is no
    // database fails here or at Prepare.
    if (!row || !*row)
        return std::unexpected(ErrorText());
    return stmt->Int64(0) > 0;
}

std::expected<SqliteTransaction, std::wstring> SqliteTransaction::Begin(SqliteDb& db) {
    // IMMEDIATE takes the write lock at once: a database another program writes to fails here,
    // before any row is touched.
    if (auto begun = db.Exec("BEGIN IMMEDIATE TRANSACTION"); !begun)
        return std::unexpected(begun.error());
    return SqliteTransaction(&db);
}

SqliteTransaction::~SqliteTransaction() {
    // Rollback errors are ignored because a destructor has nowhere to report them.
    if (db_)
        (void)db_->Exec("ROLLBACK");
}

std::expected<void, std::wstring> SqliteTransaction::Commit() {
    // db_ is cleared first so the destructor does not roll back again after a commit or a failed
    // one.
    SqliteDb* db = std::exchange(db_, nullptr);
    if (auto done = db->Exec("COMMIT"); !done) {
        (void)db->Exec("ROLLBACK");
        return done;
    }
    return {};
}
