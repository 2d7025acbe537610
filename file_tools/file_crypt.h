// file_tools/file_crypt.h — encrypting a file into `<file>.crypted` and decrypting it back (the
// file manipulator's encrypt and decrypt runs, without the page). Outputs are written beside
// their target under a temporary name and put in place only when complete and, for decryption,
// only after the digest matched: a wrong password, a stop or an error never costs an existing file.
#pragma once

#include <cstdint>
#include <string>

#include "file_tools/file_tool_hooks.h"

// What a run ended with; the page shows the matching message.
enum class CryptStatus {
    Success,
    NoFile,            // empty or not a full path
    FileNotFound,      // encryption: the plain file is missing
    FileEmpty,         // encryption: 0 bytes or locked
    WrongFile,         // decryption: the name does not end in ".crypted"
    PasswordLength,    // not 4 to 16 characters
    PasswordsNotSame,  // encryption: the repeat differs
    NotEnoughSpace,    // no drive, a CD-ROM, or less free space than the data
    ExeTooBig,         // the self-decrypting option allows at most 134,217,727 bytes
    ReplaceDeclined,   // the user kept the existing output
    Aborted,           // Stop: the partial output was removed
    WrongPassword,     // decryption: the digest did not match; nothing was written
    Failed,            // a read or write error, or a damaged or short file; nothing was written
};

// Self-decrypting programs hold at most this many plain bytes.
constexpr std::int64_t kMaxSelfDecryptingSize = 134217727;

struct EncryptRequest {
    std::wstring file;  // full path of the plain file
    std::wstring password;
    std::wstring passwordRepeat;
    bool createExe = false;       // the page builds the self-decrypting program afterwards
    bool deleteOriginal = false;  // remove the plain file after a successful run
};

struct DecryptRequest {
    std::wstring file;  // full path of the `.crypted` file
    std::wstring password;
};

// Writes `<file>.crypted`. With deleteOriginal the plain file is overwritten once with zeros and
// then deleted, so that it cannot simply be undeleted; that is not a secure erase on every medium.
[[nodiscard]] CryptStatus EncryptFileToCrypted(const EncryptRequest& request,
                                               const FileToolHooks& hooks,
                                               const CoreFileRoutines& core);
// Writes the file named without its last 8 characters; the `.crypted` file stays.
[[nodiscard]] CryptStatus DecryptCryptedFile(const DecryptRequest& request,
                                             const FileToolHooks& hooks,
                                             const CoreFileRoutines& core);

// The path decryption writes: the `.crypted` path without its last 8 characters.
std::wstring DecryptedPathFor(const std::wstring& cryptedPath);
