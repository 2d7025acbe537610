// file_tools/wipe_io.h — the file wiper's file I/O, behind an interface so that tests can record
// every write (and make writes fail); WinWipeIo is the real one.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

class WipeFile {
public:
    virtual ~WipeFile() = default;
    // Writes at the current position; false when not every byte was written.
    [[nodiscard]] virtual bool Write(const void* data, DWORD size, DWORD& written) = 0;
    [[nodiscard]] virtual bool SeekTo(std::int64_t offset) = 0;
    [[nodiscard]] virtual bool Flush() = 0;
};

enum class WipeOpen {
    PassBlocks,   // an existing file: write-through, unbuffered, sequential (whole blocks only)
    PassTail,     // an existing file: a plain handle for the last partial block
    CreateDummy,  // a new free-space dummy file: write-through, unbuffered, sequential
};

class WipeIo {
public:
    virtual ~WipeIo() = default;
    // Exclusive (no sharing); null on failure.
    virtual std::unique_ptr<WipeFile> Open(const std::wstring& path, WipeOpen mode) = 0;
    virtual bool ClearAttributes(const std::wstring& path) = 0;
    virtual bool Exists(const std::wstring& path) = 0;
    virtual bool Rename(const std::wstring& from, const std::wstring& to) = 0;
    virtual bool Delete(const std::wstring& path) = 0;
};

class WinWipeIo : public WipeIo {
public:
    std::unique_ptr<WipeFile> Open(const std::wstring& path, WipeOpen mode) override;
    bool ClearAttributes(const std::wstring& path) override;
    bool Exists(const std::wstring& path) override;
    bool Rename(const std::wstring& from, const std::wstring& to) override;
    bool Delete(const std::wstring& path) override;
};
