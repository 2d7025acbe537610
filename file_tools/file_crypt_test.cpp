// file_tools/file_crypt_test.cpp — encrypting and decrypting files on disk: round trips, the
// independently made file, wrong passwords, stops and bad input never costing an existing file.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "core/win_handles.h"
#include "file_tools/file_crypt.h"
#include "file_tools/test_core_stand_ins.h"
#include "tests/support/fixtures.h"

namespace {
#include "file_tools/testdata/crypted_fixture.inc"

// Fills each request the same way, so every test can call one line with the fixture's hooks and
// core routines.
struct CryptFixture : FileToolsFixture {
    // Passes the one password as both the password and its repeat, and never asks for a
    // self-decrypting program.
    CryptStatus Encrypt(const std::wstring& file, std::wstring_view pw, bool deleteOriginal = false) {
        return EncryptFileToCrypted({file, std::wstring(pw), std::wstring(pw), false, deleteOriginal}, hooks,
                                    core);
    }
    // Decrypts with the fixture's current hooks, so a test can set f.hooks first to choose how a
    // stop or a replace question turns out.
    CryptStatus Decrypt(const std::wstring& file, std::wstring_view pw) {
        return DecryptCryptedFile({file, std::wstring(pw)}, hooks, core);
    }
};
}  // namespace

// The sizes sit on each side of 8 and of 8192, plus one a little over 512 KiB. A 1-byte file must
// give a 33-byte file, so no padding is added.
TEST_CASE("files encrypt to n + 32 bytes and decrypt to the same bytes") {
    CryptFixture f;
    for (std::size_t size : {1u, 7u, 8u, 9u, 8191u, 8192u, 524291u}) {
        CAPTURE(size);
        std::wstring plain = f.folder.File(L"data.bin");
        std::string bytes = TestBytes(size);
        REQUIRE(WriteTestFile(plain, bytes));
        REQUIRE(f.Encrypt(plain, L"W\u00fcrfel7") == CryptStatus::Success);
        std::string crypted = ReadTestFile(plain + L".crypted");
        // The output size is always the input size plus 32, whatever the size modulo 8.
        CHECK(crypted.size() == size + 32);
        REQUIRE(DeleteFileW(plain.c_str()));
        // The path is given as ".CRYPTED" while the file on disk is ".crypted". The extension
        // therefore matches without regard to case, and the output name is the path without it.
        REQUIRE(f.Decrypt(plain + L".CRYPTED", L"W\u00fcrfel7") == CryptStatus::Success);
        CHECK(ReadTestFile(plain) == bytes);
        // Exactly two names remain, so no temporary output is left behind after a successful run.
        CHECK(FolderNames(f.folder.Path()) == std::vector<std::wstring>{L"data.bin", L"data.bin.crypted"});
        // Removes the .crypted file so that the next size starts again from an empty folder, as
        // the folder check expects.
        DeleteFileW((plain + L".crypted").c_str());
    }
}

// Encryption refuses a zero-byte file, but a .crypted file that holds only its 32-byte header
// decrypts to a zero-byte file.
TEST_CASE("an empty plain file: refused for encryption; a 32-byte .crypted file decrypts to nothing") {
    CryptFixture f;
    REQUIRE(WriteTestFile(f.folder.File(L"empty"), ""));
    CHECK(f.Encrypt(f.folder.File(L"empty"), L"abcd") == CryptStatus::FileEmpty);
    // MD5 of no data, upper case: the whole file of an encrypted empty file.
    REQUIRE(WriteTestFile(f.folder.File(L"none.crypted"), "D41D8CD98F00B204E9800998ECF8427E"));
    CHECK(f.Decrypt(f.folder.File(L"none.crypted"), L"abcd") == CryptStatus::Success);
    // Decrypting adds "none" beside the input and keeps the .crypted file in place.
    CHECK(FolderNames(f.folder.Path()) == std::vector<std::wstring>{L"empty", L"none", L"none.crypted"});
    CHECK(ReadTestFile(f.folder.File(L"none")).empty());
}

TEST_CASE("a file made with OpenSSL's Blowfish decrypts on disk") {
    CryptFixture f;
    // Writes the whole fixture array byte for byte, since sizeof of an array gives its full
    // length.
    REQUIRE(
        WriteTestFile(f.folder.File(L"fixture.txt.crypted"),
                      std::string(reinterpret_cast<const char*>(kFixtureCrypted), sizeof kFixtureCrypted)));
    REQUIRE(f.Decrypt(f.folder.File(L"fixture.txt.crypted"), kFixturePassword) == CryptStatus::Success);
    CHECK(ReadTestFile(f.folder.File(L"fixture.txt")) ==
          std::string(reinterpret_cast<const char*>(kFixturePlain), sizeof kFixturePlain));
}

TEST_CASE("a wrong password or a stop leaves an existing output file as it was") {
    CryptFixture f;
    std::wstring plain = f.folder.File(L"doc.txt");
    REQUIRE(WriteTestFile(plain, TestBytes(600000)));
    REQUIRE(f.Encrypt(plain, L"right") == CryptStatus::Success);
    // The plain name now holds different content, so each decrypt below meets an existing output
    // file and must either replace it or leave it untouched.
    REQUIRE(WriteTestFile(plain, "the user's newer file"));

    // The wrong password is reported, and the existing file keeps its content.
    CHECK(f.Decrypt(plain + L".crypted", L"wrong") == CryptStatus::WrongPassword);
    CHECK(ReadTestFile(plain) == "the user's newer file");

    // A stop set off by the hooks during the run gives Aborted, and the existing file is still
    // unchanged.
    f.hooks = StopAfter(1);
    CHECK(f.Decrypt(plain + L".crypted", L"right") == CryptStatus::Aborted);
    CHECK(ReadTestFile(plain) == "the user's newer file");

    f.hooks = StopAfter(-1, false);  // the user answers No
    CHECK(f.Decrypt(plain + L".crypted", L"right") == CryptStatus::ReplaceDeclined);
    CHECK(ReadTestFile(plain) == "the user's newer file");
    // After the refusal, only the two starting files are in the folder, so no temporary output is
    // left.
    CHECK(FolderNames(f.folder.Path()) == std::vector<std::wstring>{L"doc.txt", L"doc.txt.crypted"});

    // With the replace question answered Yes, the original 600000 bytes overwrite the newer file.
    f.hooks = StopAfter(-1, true);
    CHECK(f.Decrypt(plain + L".crypted", L"right") == CryptStatus::Success);
    CHECK(ReadTestFile(plain) == TestBytes(600000));
}

TEST_CASE("encryption asks before replacing a .crypted file and removes its partial output") {
    CryptFixture f;
    std::wstring plain = f.folder.File(L"a.bin");
    REQUIRE(WriteTestFile(plain, TestBytes(1100000)));
    // A .crypted name that is already taken makes encryption ask before it replaces it.
    REQUIRE(WriteTestFile(plain + L".crypted", "older"));

    f.hooks = StopAfter(-1, false);
    CHECK(f.Encrypt(plain, L"abcd") == CryptStatus::ReplaceDeclined);
    CHECK(ReadTestFile(plain + L".crypted") == "older");

    f.hooks = StopAfter(2, true);  // stopped inside the data
    CHECK(f.Encrypt(plain, L"abcd") == CryptStatus::Aborted);
    CHECK(ReadTestFile(plain + L".crypted") == "older");
    // The stopped run removed its partial output, and the plain file is still intact.
    CHECK(FolderNames(f.folder.Path()) == std::vector<std::wstring>{L"a.bin", L"a.bin.crypted"});
    CHECK(ReadTestFile(plain) == TestBytes(1100000));

    f.hooks = StopAfter(-1, true);
    // With deleteOriginal set, a successful run leaves only the .crypted file.
    CHECK(f.Encrypt(plain, L"abcd", true) == CryptStatus::Success);
    CHECK(FolderNames(f.folder.Path()) == std::vector<std::wstring>{L"a.bin.crypted"});
}

TEST_CASE("bad input ends with a clear status and writes nothing") {
    CryptFixture f;
    REQUIRE(WriteTestFile(f.folder.File(L"p.txt"), "plain"));
    // 31 bytes is one byte short of the 32-byte header.
    REQUIRE(WriteTestFile(f.folder.File(L"short.crypted"), std::string(31, 'A')));
    // The header holds a character that is not hex.
    REQUIRE(WriteTestFile(f.folder.File(L"nothex.crypted"), std::string(31, 'A') + "Z" + "body"));
    // The header holds a lower-case hex digit, which fails here like any non-hex character.
    REQUIRE(WriteTestFile(f.folder.File(L"lower.crypted"), std::string(31, 'A') + "b" + "body"));
    REQUIRE(WriteTestFile(f.folder.File(L"plain.txt"), "not encrypted"));
    const auto before = FolderNames(f.folder.Path());

    struct EncryptCase {
        std::wstring file, pw, repeat;
        CryptStatus status;
    };
    const EncryptCase encrypts[] = {
        {L"", L"abcd", L"abcd", CryptStatus::NoFile},
        {L"p.txt", L"abcd", L"abcd", CryptStatus::NoFile},
        {f.folder.File(L"missing"), L"abcd", L"abcd", CryptStatus::FileNotFound},
        {f.folder.File(L"p.txt"), L"abc", L"abc", CryptStatus::PasswordLength},
        {f.folder.File(L"p.txt"), std::wstring(17, L'x'), std::wstring(17, L'x'),
         CryptStatus::PasswordLength},
        {f.folder.File(L"p.txt"), L"Abcd", L"abcd", CryptStatus::PasswordsNotSame},
    };
    for (const auto& c : encrypts) {
        CAPTURE(c.file);
        CHECK(EncryptFileToCrypted({c.file, c.pw, c.repeat}, f.hooks, f.core) == c.status);
    }
    struct DecryptCase {
        std::wstring file, pw;
        CryptStatus status;
    };
    const DecryptCase decrypts[] = {
        {L"x.crypted", L"abcd", CryptStatus::NoFile},
        {f.folder.File(L"plain.txt"), L"abcd", CryptStatus::WrongFile},
        {f.folder.File(L"short.crypted"), L"abcd", CryptStatus::Failed},
        {f.folder.File(L"nothex.crypted"), L"abcd", CryptStatus::Failed},
        {f.folder.File(L"lower.crypted"), L"abcd", CryptStatus::Failed},
        {f.folder.File(L"missing.crypted"), L"abcd", CryptStatus::Failed},
        {f.folder.File(L"nothex.crypted"), L"abc", CryptStatus::PasswordLength},
        {L"\\\\server\\share\\x.crypted", L"abcd", CryptStatus::Failed},
    };
    for (const auto& c : decrypts) {
        CAPTURE(c.file);
        CHECK(DecryptCryptedFile({c.file, c.pw}, f.hooks, f.core) == c.status);
    }
    CHECK(FolderNames(f.folder.Path()) == before);
}

// 134,217,727 is 2^27 - 1.
TEST_CASE("the self-decrypting option allows 134,217,727 bytes, not one more") {
    CryptFixture f;
    std::wstring big = f.folder.File(L"big.bin");
    for (std::int64_t size : {kMaxSelfDecryptingSize + 1, kMaxSelfDecryptingSize}) {
        {
            // The handle closes at the end of this scope, so the file is no longer open when
            // encryption tries to open it.
            UniqueFileHandle file(
                CreateFileW(big.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
            LARGE_INTEGER at;
            at.QuadPart = size;
            // Moves the end of the file to `size` bytes without writing any data, so a large file
            // costs almost no time.
            REQUIRE(SetFilePointerEx(file.Get(), at, nullptr, FILE_BEGIN));
            REQUIRE(SetEndOfFile(file.Get()));
        }
        f.hooks = StopAfter(0);  // past the checks, the run stops at its first step
        // Over the limit, the run is refused before it takes any step. At the limit, it passes the
        // checks and is stopped at its first step.
        CryptStatus expected = size > kMaxSelfDecryptingSize ? CryptStatus::ExeTooBig : CryptStatus::Aborted;
        CHECK(EncryptFileToCrypted({big, L"abcd", L"abcd", true}, f.hooks, f.core) == expected);
        // In both cases no output, and no temporary file, is left in the folder.
        CHECK(FolderNames(f.folder.Path()) == std::vector<std::wstring>{L"big.bin"});
    }
}

TEST_CASE("encryption and decryption report progress that rises to its maximum") {
    CryptFixture f;
    const std::wstring plain = f.folder.File(L"p.bin");
    // 3 MiB plus 5 bytes gives a run long enough for several progress reports.
    REQUIRE(WriteTestFile(plain, TestBytes(3 * 1048576 + 5)));
    ProgressRecord progress;
    progress.Attach(f.hooks);
    REQUIRE(f.Encrypt(plain, L"secret") == CryptStatus::Success);
    CHECK(progress.RisesToMaximum());
    REQUIRE(DeleteFileW(plain.c_str()));
    progress.Attach(f.hooks);
    REQUIRE(DecryptCryptedFile({plain + L".crypted", L"secret"}, f.hooks, f.core) == CryptStatus::Success);
    CHECK(progress.RisesToMaximum());
}
