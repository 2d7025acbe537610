// Tests of the duplicate finder's rules: wildcard masks, folder exceptions, which files take part,
// and the compared key.
#include "file_tools/duplicate_rules.h"

#include <doctest/doctest.h>

// Texts and masks are given upper-cased, as callers pass them. The last row has many stars and a
// text that never ends in C, which the single back-tracking point has to reject without excessive
// retrying.
TEST_CASE("wildcard masks") {
    struct Case {
        std::wstring_view text, mask;
        bool match;
    };
    const Case cases[] = {
        {L"SONG.MP3", L"*.MP3", true},
        {L"SONG.MP3.BAK", L"*.MP3", false},
        {L".MP3", L"*.MP3", true},  // '*' matches nothing too
        {L"SONG.MP3", L"S?NG.*", true},
        {L"SNG.MP3", L"S?NG.*", false},  // '?' is exactly one character
        {L"song.mp3", L"*.MP3", false},  // case-sensitive: callers upper-case both
        {L"A*B", L"A*B", true},
        {L"AXXXBXXB", L"A*B", true},  // back-tracking to the last B
        {L"AXXXBXXC", L"A*B", false},
        {L"", L"*", true},
        {L"", L"", true},
        {L"X", L"", false},
        {L"ABC", L"***", true},
        {L"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAB", L"*A*A*A*A*A*A*A*A*A*C", false},  // no blow-up
    };
    // CAPTURE adds the text and mask to any failure report, so a failing row can be told apart
    // from the others.
    for (const Case& c : cases) {
        CAPTURE(std::wstring(c.text));
        CAPTURE(std::wstring(c.mask));
        CHECK(WildcardMatch(c.text, c.mask) == c.match);
    }
}

// The exceptions are upper-cased as callers store them, while the folders come in mixed case and
// are upper-cased inside FolderNotExcepted.
TEST_CASE("folder exceptions") {
    const std::vector<std::wstring> exceptions = {L"\\SYSTEM VOLUME INFORMATION", L"C:\\TEMP\\"};
    struct Case {
        std::wstring_view folder;
        bool taken;
    };
    const Case cases[] = {
        {L"C:\\System Volume Information\\", false},
        {L"D:\\x\\system volume information\\deep\\", false},  // below an excepted folder too
        {L"C:\\temp\\", false},
        {L"C:\\temporary\\", true},
        {L"C:\\Users\\", true},
    };
    for (const Case& c : cases) {
        CAPTURE(std::wstring(c.folder));
        CHECK(FolderNotExcepted(c.folder, exceptions) == c.taken);
    }
    // An empty exception list takes every folder and returns before any upper-casing.
    CHECK(FolderNotExcepted(L"C:\\anything\\", {}));
}

TEST_CASE("which files take part") {
    // defaults ignores read-only and system files but keeps empty ones. permissive turns both of
    // those rules off, zeroes also drops empty files, and masks adds include, exclude and name
    // rules.
    DuplicateSearchSettings defaults;
    DuplicateSearchSettings permissive;
    permissive.ignoreWriteProtected = false;
    permissive.ignoreSysFiles = false;
    DuplicateSearchSettings zeroes;
    zeroes.ignoreZeroByteFiles = true;
    DuplicateSearchSettings masks;
    masks.includeMasks = {L"*.MP3", L"*.OGG"};
    masks.excludeMasks = {L"LIVE*"};
    masks.fileExceptions = {L"KEEP.MP3"};

    struct Case {
        const DuplicateSearchSettings* settings;
        std::uint32_t attributes;
        std::wstring_view upperName;
        std::uint64_t size;
        DuplicateSkip skip;
    };
    // KEEP.MP3X fails the include masks before the name exception is reached, and KEEP.MP3 passes
    // them, so only the exact name hits ExceptedName.
    const Case cases[] = {
        {&defaults, 0, L"A.TXT", 10, DuplicateSkip::None},
        {&defaults, kAttributeReadOnly, L"A.TXT", 10, DuplicateSkip::WriteProtected},
        {&defaults, kAttributeSystem, L"A.TXT", 10, DuplicateSkip::SystemFile},
        {&permissive, kAttributeReadOnly | kAttributeSystem, L"A.TXT", 10, DuplicateSkip::None},
        {&defaults, 0, L"A.TXT", 0, DuplicateSkip::None},
        {&zeroes, 0, L"A.TXT", 0, DuplicateSkip::ZeroBytes},
        {&masks, 0, L"SONG.MP3", 1, DuplicateSkip::None},
        {&masks, 0, L"SONG.OGG", 1, DuplicateSkip::None},
        {&masks, 0, L"SONG.MP3.BAK", 1, DuplicateSkip::NotIncluded},
        {&masks, 0, L"LIVE.MP3", 1, DuplicateSkip::Excluded},
        {&masks, 0, L"KEEP.MP3", 1, DuplicateSkip::ExceptedName},
        {&masks, 0, L"KEEP.MP3X", 1, DuplicateSkip::NotIncluded},
    };
    for (const Case& c : cases) {
        CAPTURE(std::wstring(c.upperName));
        CHECK(SkipDuplicateCandidate(*c.settings, c.attributes, c.upperName, c.size) == c.skip);
    }
    // Without masks and exceptions no rule reads the name: an empty one decides as the real one.
    for (const DuplicateSearchSettings* settings : {&defaults, &permissive, &zeroes}) {
        // For settings without masks or exceptions, each of their rows is replayed with an empty
        // name and must give the same result, which is what lets callers skip building the name.
        CHECK(!DuplicateRulesReadNames(*settings));
        for (const Case& c : cases) {
            if (c.settings == settings)
                CHECK(SkipDuplicateCandidate(*settings, c.attributes, L"", c.size) == c.skip);
        }
    }
    // Pointers to members let one loop fill exactly one of the three name lists in a fresh
    // settings object. Each list alone must make the rules read names.
    for (auto only : {&DuplicateSearchSettings::includeMasks, &DuplicateSearchSettings::excludeMasks,
                      &DuplicateSearchSettings::fileExceptions}) {
        DuplicateSearchSettings one;
        one.*only = {L"X"};
        CHECK(DuplicateRulesReadNames(one));
    }
}

// Keys built with byName ignore the size, and neither kind of key folds case.
TEST_CASE("compared keys: the name exactly, the size when sizes count") {
    DuplicateSearchSettings bySize;
    DuplicateSearchSettings byName;
    byName.compareSize = false;
    CHECK(MakeDuplicateKey(bySize, L"a.txt", 10) == MakeDuplicateKey(bySize, L"a.txt", 10));
    CHECK(!(MakeDuplicateKey(bySize, L"a.txt", 10) == MakeDuplicateKey(bySize, L"a.txt", 11)));
    CHECK(MakeDuplicateKey(byName, L"a.txt", 10) == MakeDuplicateKey(byName, L"a.txt", 11));
    CHECK(!(MakeDuplicateKey(byName, L"Readme.txt", 1) == MakeDuplicateKey(byName, L"README.TXT", 1)));
}
