// maintenance/ic_sqlite_test.cpp — sqlite3.dll bound at run time, and its owners on real and hostile
// files.
#include "maintenance/ic_sqlite.h"

#include <doctest/doctest.h>

#include "maintenance/ic_test_profile.h"

TEST_CASE("the library is bound from the DLL beside the program, a missing one is an error") {
    SqliteLibrary missing;
    // A failed load must leave the library unloaded.
    auto none = missing.Load(TestDistFolder() + L"\\no-such-sqlite3.dll");
    CHECK_FALSE(none.has_value());
    CHECK_FALSE(missing.Loaded());

    SqliteLibrary library;
    auto api = library.Load(TestDistFolder() + L"\\sqlite3.dll");
    REQUIRE(api.has_value());
    // Once loaded, the path is ignored and the same function table comes back.
    auto again = library.Load(L"ignored once loaded");
    REQUIRE(again.has_value());
    CHECK(*again == *api);
}

TEST_CASE("databases: tables, hostile files and rollback") {
    SqliteLibrary library;
    // This dereferences the result without checking it, so the rest needs the DLL beside the
    // program.
    const SqliteApi& api = **library.Load(TestDistFolder() + L"\\sqlite3.dll");
    TempFolder temp;

    SUBCASE("table test and text columns of a real cookie database") {
        const std::wstring file = temp.File(L"cookies.sqlite");
        REQUIRE(
            CopyFileW((MadeDatabasesFolder() + L"\\firefox_cookies.sqlite").c_str(), file.c_str(), FALSE));
        auto db = SqliteDb::Open(api, file);
        REQUIRE(db.has_value());
        // The name is matched regardless of letter case.
        CHECK(db->TableExists("MOZ_COOKIES").value());
        CHECK_FALSE(db->TableExists("cookies").value());
        auto stmt = db->Prepare("SELECT host FROM moz_cookies WHERE id = 4");
        REQUIRE(stmt.has_value());
        REQUIRE(stmt->Step().value());
        // Text returns UTF-16 that keeps non-ASCII characters such as ü.
        CHECK(stmt->Text(0) == L".b\u00fccher.example");
    }

    SUBCASE("files that are no database give errors, not crashes") {
        // For each damaged file, an error may come at open, at TableExists or at a step. Any one
        // of these passes.
        for (const wchar_t* made : {L"not_a_database.sqlite", L"truncated.sqlite"}) {
            const std::wstring file = temp.File(made);
            REQUIRE(CopyFileW((MadeDatabasesFolder() + L"\\" + made).c_str(), file.c_str(), FALSE));
            const std::string before = ReadTestFile(file);
            {
                auto db = SqliteDb::Open(api, file);
                if (db) {
                    auto exists = db->TableExists("moz_cookies");
                    if (exists && *exists) {
                        auto stmt = db->Prepare("SELECT id, host, name, length(value) FROM moz_cookies");
                        bool failed = !stmt.has_value();
                        // The loop steps until an error or the end of rows. Reaching the end
                        // cleanly leaves failed false and fails the check.
                        while (!failed) {
                            auto row = stmt->Step();
                            failed = !row.has_value();
                            if (row && !*row)
                                break;
                        }
                        CHECK(failed);
                    } else {
                        // A damaged file whose table test succeeds without finding the table also
                        // fails the test.
                        CHECK_FALSE(exists.has_value());
                    }
                }
            }
            // The byte-for-byte compare proves that opening and reading wrote nothing to the file.
            CHECK(ReadTestFile(file) == before);  // left exactly as it was
        }
        auto missing = SqliteDb::Open(api, temp.File(L"never-created.sqlite"));
        CHECK_FALSE(missing.has_value());
        // The open flags lack create, so the file must still not exist.
        CHECK(GetFileAttributesW(temp.File(L"never-created.sqlite").c_str()) == INVALID_FILE_ATTRIBUTES);
    }

    SUBCASE("a transaction ended without commit changes nothing") {
        const std::wstring file = temp.File(L"Cookies");
        REQUIRE(CopyFileW((MadeDatabasesFolder() + L"\\chrome_Cookies").c_str(), file.c_str(), FALSE));
        {
            auto db = SqliteDb::Open(api, file);
            REQUIRE(db.has_value());
            // Destructors run in reverse order, so the transaction rolls back before db closes at
            // the brace.
            auto transaction = SqliteTransaction::Begin(*db);
            REQUIRE(transaction.has_value());
            REQUIRE(db->Exec("DELETE FROM cookies").has_value());
        }
        // All five rows survive the DELETE that was never committed.
        CHECK(QueryRows(file, "SELECT count(*) FROM cookies") == L"5\n");
    }
}
