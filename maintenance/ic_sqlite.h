// maintenance/ic_sqlite.h — the few SQLite calls the internet cleaner makes, bound by name from
// sqlite3.dll beside the program at first use, and a move-only database and statement on them.
// Every failure comes back as an error text (SQLite's own message where it gives one); nothing
// throws. A database is opened for reading and writing but never created.
#pragma once

#include <windows.h>

#include <cstdint>
#include <expected>
#include <string>
#include <utility>

#include "core/win_handles.h"

struct sqlite3;
struct sqlite3_stmt;

// The C API functions used, taken from the DLL by GetProcAddress.
struct SqliteApi {
    int (*open_v2)(const char*, sqlite3**, int, const char*) = nullptr;
    int (*close)(sqlite3*) = nullptr;
    int (*prepare_v2)(sqlite3*, const char*, int, sqlite3_stmt**, const char**) = nullptr;
    int (*step)(sqlite3_stmt*) = nullptr;
    int (*reset)(sqlite3_stmt*) = nullptr;
    int (*finalize)(sqlite3_stmt*) = nullptr;
    int (*bind_int64)(sqlite3_stmt*, int, long long) = nullptr;
    const void* (*column_text16)(sqlite3_stmt*, int) = nullptr;
    const unsigned char* (*column_text)(sqlite3_stmt*, int) = nullptr;
    int (*column_bytes)(sqlite3_stmt*, int) = nullptr;
    int (*column_bytes16)(sqlite3_stmt*, int) = nullptr;
    long long (*column_int64)(sqlite3_stmt*, int) = nullptr;
    int (*exec)(sqlite3*, const char*, int (*)(void*, int, char**, char**), void*, char**) = nullptr;
    const void* (*errmsg16)(sqlite3*) = nullptr;
    int (*busy_timeout)(sqlite3*, int) = nullptr;
    int (*get_autocommit)(sqlite3*) = nullptr;
    void (*free)(void*) = nullptr;
};

// Loads the library once; later calls hand back the same functions. MSVCRT.DLL is loaded first, as
// builds of the DLL linked against it expect.
class SqliteLibrary {
public:
    SqliteLibrary() = default;
    SqliteLibrary(const SqliteLibrary&) = delete;
    SqliteLibrary& operator=(const SqliteLibrary&) = delete;

    // The DLL's path is fixed by the first successful call.
    [[nodiscard]] std::expected<const SqliteApi*, std::wstring> Load(const std::wstring& dllPath);
    bool Loaded() const { return loaded_; }

private:
    UniqueModule msvcrt_;
    UniqueModule module_;
    SqliteApi api_;
    bool loaded_ = false;
};

class SqliteStatement {
public:
    SqliteStatement() = default;
    SqliteStatement(const SqliteApi* api, sqlite3_stmt* stmt) : api_(api), stmt_(stmt) {}
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement();

    // True with a row, false at the end; the error code otherwise.
    [[nodiscard]] std::expected<bool, int> Step();
    std::wstring Text(int column) const;
    // The same text converted here from the stored UTF-8: cheaper for many rows.
    std::wstring TextFromUtf8(int column) const;
    std::int64_t Int64(int column) const;
    [[nodiscard]] bool BindInt64(int index, std::int64_t value);
    void Reset();

private:
    const SqliteApi* api_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

class SqliteDb {
public:
    [[nodiscard]] static std::expected<SqliteDb, std::wstring> Open(const SqliteApi& api,
                                                                    const std::wstring& path);
    SqliteDb(SqliteDb&& other) noexcept;
    SqliteDb& operator=(SqliteDb&& other) noexcept;
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;
    ~SqliteDb();  // rolls back an open transaction, then closes

    // Whether a table of that name (compared in lower case) exists; an error for a file that is no
    // database or cannot be read.
    [[nodiscard]] std::expected<bool, std::wstring> TableExists(const std::string& table);
    [[nodiscard]] std::expected<SqliteStatement, std::wstring> Prepare(const std::string& sql);
    [[nodiscard]] std::expected<void, std::wstring> Exec(const std::string& sql);
    // The last error of the connection, for a failed step.
    std::wstring ErrorText() const;

private:
    SqliteDb(const SqliteApi* api, sqlite3* db) : api_(api), db_(db) {}
    void Close() noexcept;
    const SqliteApi* api_ = nullptr;
    sqlite3* db_ = nullptr;
};

// One transaction: rolled back when it ends without Commit.
class SqliteTransaction {
public:
    [[nodiscard]] static std::expected<SqliteTransaction, std::wstring> Begin(SqliteDb& db);
    SqliteTransaction(SqliteTransaction&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}
    SqliteTransaction& operator=(SqliteTransaction&&) = delete;
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;
    ~SqliteTransaction();
    [[nodiscard]] std::expected<void, std::wstring> Commit();

private:
    explicit SqliteTransaction(SqliteDb* db) : db_(db) {}
    SqliteDb* db_;
};
