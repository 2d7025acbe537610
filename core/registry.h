// core/registry.h — the program's registry routines: each opens root\key itself, does one thing
// and closes the key again. Failures give false, 0 or the empty text and never throw; callers that
// must say why use the status-keeping layer in core/reg_key.h. Writers create missing keys; readers
// and RegDeleteValue create nothing. Every open adds the 64-bit view flag under WOW64.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/reg_key.h"

// The layer's routines take these names; the Win32 ANSI/Unicode macros of the same names would
// rename them.
#undef RegCreateKey
#undef RegDeleteKey
#undef RegDeleteValue

inline constexpr size_t kRegBinaryBufferSize = 8192;
// Shared buffer of RegReadBinary and RegWriteBinary: holds the last binary read or whatever a
// caller put there for a write. No routine clears it; no lock (fill and write, or read and copy,
// without yielding in between).
extern std::array<std::uint8_t, kRegBinaryBufferSize> gRegBinaryBuffer;

// String SID of the user logged on at the console (set at start-up on Vista and later), or empty.
extern std::wstring gConsoleUserSid;

bool RegKeyExists(HKEY root, const std::wstring& key);
bool RegKeyWritable(HKEY root, const std::wstring& key);
bool RegCreateKey(HKEY root, const std::wstring& key);
bool RegValueExists(HKEY root, const std::wstring& key, const std::wstring& name);
// Outputs untouched on failure.
bool RegGetValueInfo(HKEY root, const std::wstring& key, const std::wstring& name, DWORD& size, DWORD& type);
DWORD RegValueCount(HKEY root, const std::wstring& key);
DWORD RegSubKeyCount(HKEY root, const std::wstring& key);
// Both counts 0 on failure.
bool RegGetKeyCounts(HKEY root, const std::wstring& key, DWORD& values, DWORD& subKeys);
// Appends to the list (not cleared); true when the key opened.
bool RegEnumValueNames(HKEY root, const std::wstring& key, std::vector<std::wstring>& list);
// Clears the list first, also on failure.
bool RegEnumSubKeys(HKEY root, const std::wstring& key, std::vector<std::wstring>& list);

std::wstring RegReadString(HKEY root, const std::wstring& key, const std::wstring& name);
std::int32_t RegReadInteger(HKEY root, const std::wstring& key, const std::wstring& name);
std::int64_t RegReadInt64(HKEY root, const std::wstring& key, const std::wstring& name);
// REG_BINARY or REG_NONE of 1..8192 bytes into gRegBinaryBuffer; the byte count, else 0 with the
// buffer unchanged.
DWORD RegReadBinary(HKEY root, const std::wstring& key, const std::wstring& name);
// As RegReadBinary, into the caller's buffer of `bufferSize` bytes.
DWORD RegReadBinaryTo(HKEY root,
                      const std::wstring& key,
                      const std::wstring& name,
                      DWORD bufferSize,
                      void* buffer);
// The value exists and reads as `text`, a-z compared without case.
bool RegStringEquals(HKEY root, const std::wstring& key, const std::wstring& name, const std::wstring& text);
bool RegIntegerEquals(HKEY root, const std::wstring& key, const std::wstring& name, std::int32_t value);

bool RegWriteValue(HKEY root,
                   const std::wstring& key,
                   const std::wstring& name,
                   const void* data,
                   DWORD size,
                   DWORD type);
// (length + 1) * 2 bytes with the NUL; an empty text is written with no data at all.
bool RegWriteString(HKEY root, const std::wstring& key, const std::wstring& name, const std::wstring& text);
bool RegWriteExpandString(HKEY root,
                          const std::wstring& key,
                          const std::wstring& name,
                          const std::wstring& text);
bool RegWriteInteger(HKEY root, const std::wstring& key, const std::wstring& name, std::int32_t value);
bool RegWriteInt64(HKEY root, const std::wstring& key, const std::wstring& name, std::int64_t value);
// REG_BINARY from the first `count` bytes of gRegBinaryBuffer; false when count exceeds it.
bool RegWriteBinary(HKEY root, const std::wstring& key, const std::wstring& name, DWORD count);

bool RegDeleteValue(HKEY root, const std::wstring& key, const std::wstring& name);
// Deletes the key with its whole tree in the layer's view; true when the key is gone afterwards
// (also when it was missing).
bool RegDeleteKey(HKEY root, const std::wstring& key);
// Moves parent\oldName (values and whole tree) to parent\newName. True when the subkey lives under
// the new name and the old name is gone. An existing new name is never overwritten: both keys stay
// as they are and the result is false, because nothing moved. A failed copy removes the partial
// new key and keeps the old one.
bool RegRenameKey(HKEY root,
                  const std::wstring& parentKey,
                  const std::wstring& oldName,
                  const std::wstring& newName);

// "HKEY_CLASSES_ROOT" ... "HKEY_CURRENT_CONFIG"; the empty text for any other handle.
std::wstring RegRootKeyName(HKEY root);

// For callers that mean the logged-on user's settings: HKEY_CURRENT_USER\key becomes
// HKEY_USERS\<gConsoleUserSid>\key while a SID is known; otherwise nothing changes. The layer never
// calls it by itself.
void RedirectCurrentUserKey(HKEY& root, std::wstring& key);
