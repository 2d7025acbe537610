// file_tools/crypted_format_test.cpp — the `.crypted` format: round trips, chunked streams, a file
// made independently (OpenSSL's Blowfish) and hostile headers.
#include <doctest/doctest.h>

#include <string>

#include "file_tools/crypted_format.h"

namespace {
#include "file_tools/testdata/crypted_fixture.inc"

// Xorshift steps from a fixed non-zero seed give the same bytes on every run without a data file.
// A zero state would stay zero.
std::string Pattern(std::size_t size) {
    std::string s(size, '\0');
    std::uint32_t x = 2463534242u;
    for (char& c : s) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x);
    }
    return s;
}
}  // namespace

// Sizes 7, 8 and 9 fall on either side of the 8-byte block, so they test the remainder rule. The
// wrong-password check is skipped for size 0, because an empty body has the same digest under any
// password.
TEST_CASE("round trips keep every byte and add exactly 32") {
    for (std::size_t size : {0u, 1u, 7u, 8u, 9u, 8191u, 8192u, 524291u}) {
        CAPTURE(size);
        std::string plain = Pattern(size);
        std::string file = EncodeCrypted(plain, L"pass\u00e9word");
        REQUIRE(file.size() == size + 32);
        CHECK(IsValidCryptedHeader(file.substr(0, 32)));
        auto back = DecodeCrypted(file, L"pass\u00e9word");
        REQUIRE(back.has_value());
        CHECK(*back == plain);
        if (size > 0)
            CHECK_FALSE(DecodeCrypted(file, L"Pass\u00e9word").has_value());
    }
}

TEST_CASE("chunks of multiples of 8 make the same file as one call") {
    std::string plain = Pattern(524291);
    std::string whole = EncodeCrypted(plain, L"abcd");
    std::string body = plain;
    CryptedEncoder encoder(L"abcd");
    std::size_t at = 0;
    // Trace: after 8192, 8 and 16384 bytes, at is 24584, and the last chunk is min(524288, 499707)
    // = 499707. Only this last chunk is not a multiple of 8 (remainder 3), so the chain stays
    // whole.
    for (std::size_t chunk : {8192u, 8u, 16384u, 524288u}) {
        std::size_t n = std::min(chunk, body.size() - at);
        encoder.Process(reinterpret_cast<std::uint8_t*>(body.data() + at), n);
        at += n;
    }
    CHECK(encoder.Header() + body == whole);

    // The same with the digest on its own thread, into a separate buffer.
    std::string cipher(plain.size(), '\0');
    CryptedEncoder parallel(L"abcd");
    // 524291 = 8 × 65536 + 3, so there are nine calls and only the last, of 3 bytes, breaks the
    // multiple-of-8 rule.
    for (std::size_t at2 = 0; at2 < plain.size(); at2 += 65536) {
        std::size_t n = std::min<std::size_t>(65536, plain.size() - at2);
        parallel.Process(reinterpret_cast<const std::uint8_t*>(plain.data() + at2),
                         reinterpret_cast<std::uint8_t*>(cipher.data() + at2), n);
    }
    CHECK(parallel.Header() + cipher == whole);
}

// The test both decodes the outside file and re-encodes its plain data byte for byte, so a change
// to the key, IV or remainder rule fails here.
TEST_CASE("a file made with OpenSSL's Blowfish from the format's description opens") {
    std::string plain(reinterpret_cast<const char*>(kFixturePlain), sizeof kFixturePlain);
    std::string file(reinterpret_cast<const char*>(kFixtureCrypted), sizeof kFixtureCrypted);
    auto back = DecodeCrypted(file, kFixturePassword);
    REQUIRE(back.has_value());
    CHECK(*back == plain);
    CHECK(EncodeCrypted(plain, kFixturePassword) == file);
}

TEST_CASE("headers: only 32 upper-case hex digits pass") {
    std::string good = EncodeCrypted("hello", L"abcd");
    struct Case {
        std::string header;
        bool ok;
    };
    std::string lower = good.substr(0, 32);
    // Adding 32 turns 'A'..'F' into 'a'..'f' and leaves digits alone.
    for (char& c : lower)
        c = static_cast<char>(c >= 'A' && c <= 'F' ? c + 32 : c);
    // The lower-cased header is expected to pass only when the digest has no letters, in which
    // case it equals the original.
    const Case cases[] = {
        {good.substr(0, 32), true},           {good.substr(0, 31), false},
        {lower, lower == good.substr(0, 32)},  // a lower-case digest no longer matches
        {std::string(31, 'A') + "G", false},  {std::string(31, '0') + " ", false},
    };
    for (const Case& c : cases) {
        CAPTURE(c.header);
        CHECK(IsValidCryptedHeader(c.header) == c.ok);
    }
    // A file shorter than the 32-character header gives nullopt and no exception.
    CHECK_FALSE(DecodeCrypted(good.substr(0, 31), L"abcd").has_value());
    CHECK_FALSE(DecodeCrypted(lower + good.substr(32), L"abcd").has_value());
}

TEST_CASE("password lengths 4 to 16 code units") {
    CHECK_FALSE(IsValidCryptPassword(L"abc"));
    CHECK(IsValidCryptPassword(L"abcd"));
    CHECK(IsValidCryptPassword(std::wstring(16, L'x')));
    CHECK_FALSE(IsValidCryptPassword(std::wstring(17, L'x')));
}
