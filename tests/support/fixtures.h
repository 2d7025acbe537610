// tests/support/fixtures.h — shared test fixtures: a scratch registry key, a temporary folder,
// generated file trees and junctions. Each removes what it made.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// HKCU\Software\TestScratch\<unique>, deleted with everything below it when the fixture ends.
class ScratchKey {
public:
    ScratchKey();
    ~ScratchKey();
    ScratchKey(const ScratchKey&) = delete;
    ScratchKey& operator=(const ScratchKey&) = delete;

    HKEY Root() const { return HKEY_CURRENT_USER; }
    const std::wstring& Path() const { return path_; }  // relative to Root()
    std::wstring Sub(const std::wstring& name) const { return path_ + L"\\" + name; }

private:
    std::wstring path_;
};

// A fresh folder under the temporary folder, removed recursively (never through a junction).
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::wstring& Path() const { return path_; }  // no trailing backslash
    std::wstring File(const std::wstring& relative) const { return path_ + L"\\" + relative; }

private:
    std::wstring path_;
};

// Writes a file (creating its folders) with the given bytes; false on failure.
bool WriteTestFile(const std::wstring& path, const std::string& bytes);
// Reads a whole file; empty when it is missing.
std::string ReadTestFile(const std::wstring& path);

// Creates `count` files spread over nested folders below `root` (about 100 files a folder,
// `bytesEach` bytes each); returns the number of files made.
std::uint64_t MakeFileTree(const std::wstring& root, std::uint64_t count, std::uint32_t bytesEach = 0);

// Makes `link` (a new, empty folder) a junction to `target`; false where the file system refuses.
bool MakeJunction(const std::wstring& link, const std::wstring& target);

// Removes a folder tree without ever descending a reparse point (the link itself is removed).
void RemoveTree(const std::wstring& path);

// The runtime folder laid out by the build (dist/ beside tests/), with no trailing backslash.
std::wstring TestDistFolder();

// A unique text for names of scratch objects.
std::wstring UniqueTestName();
