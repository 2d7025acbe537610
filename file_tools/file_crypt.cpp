// file_tools/file_crypt.cpp — the encrypt and decrypt runs over files.
#include "file_tools/file_crypt.h"

#include <memory>

#include "core/debug_log.h"
#include "file_tools/crypted_format.h"
#include "file_tools/file_io.h"

namespace {
// A multiple of 8, so only the file's last n mod 8 bytes take the remainder rule.
constexpr DWORD kRequestSize = 524288;

// Takes a tail the length of kCryptedExtension and upper-cases it in place with CharUpperBuffW, so
// "a.txt.Crypted" is accepted as well as ".crypted".
bool EndsWithCrypted(const std::wstring& path) {
    if (path.size() < kCryptedExtension.size())
        return false;
    std::wstring tail = path.substr(path.size() - kCryptedExtension.size());
    CharUpperBuffW(tail.data(), static_cast<DWORD>(tail.size()));
    return tail == L".CRYPTED";
}

// Overwrites the file once with zeros, flushes, and deletes it.
bool OverwriteAndDelete(const std::wstring& path, std::int64_t size) {
    {
        // Share mode 0 opens the file exclusively, so this fails while another handle is open.
        // FILE_FLAG_WRITE_THROUGH sends the writes through to the device instead of leaving them
        // in the cache.
        UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                          FILE_FLAG_WRITE_THROUGH, nullptr));
        if (!file)
            return false;
        // make_unique for an array value-initializes it, so the block is all zeros and is reused
        // for every request.
        auto zeros = std::make_unique<char[]>(kRequestSize);
        for (std::int64_t left = size; left > 0;) {
            // Example: a 1,200,000-byte file takes requests of 524,288, then 524,288, then 151,424
            // bytes.
            DWORD n = left < kRequestSize ? static_cast<DWORD>(left) : kRequestSize;
            if (!WriteAll(file.Get(), zeros.get(), n))
                return false;
            left -= n;
        }
        if (!FlushFileBuffers(file.Get()))
            return false;
    }
    // The handle was closed at the end of the block above; while it was open with share mode 0,
    // this delete would fail.
    return DeleteFileW(path.c_str()) != 0;
}
}  // namespace

std::wstring DecryptedPathFor(const std::wstring& cryptedPath) {
    // Cuts the last 8 characters, the length of ".crypted". A path shorter than that yields an
    // empty string.
    return cryptedPath.size() < 8 ? std::wstring() : cryptedPath.substr(0, cryptedPath.size() - 8);
}

CryptStatus EncryptFileToCrypted(const EncryptRequest& request,
                                 const FileToolHooks& hooks,
                                 const CoreFileRoutines& core) {
    std::wstring file = Trimmed(request.file);
    // Only a trimmed path that holds a backslash counts as a full path, so a bare name returns
    // NoFile.
    if (file.empty() || file.find(L'\\') == std::wstring::npos)
        return CryptStatus::NoFile;
    if (!FileExists(file))
        return CryptStatus::FileNotFound;
    std::int64_t size = core.GetFileSizeByName(file);
    // Zero and negative sizes both stop here, so an empty file is never encrypted.
    if (size <= 0)
        return CryptStatus::FileEmpty;
    if (!IsValidCryptPassword(request.password))
        return CryptStatus::PasswordLength;
    if (request.password != request.passwordRepeat)
        return CryptStatus::PasswordsNotSame;
    // Needs room for the data plus the header that comes before it in the output.
    if (!DriveCanHold(file, size + static_cast<std::int64_t>(kCryptedHeaderSize), core))
        return CryptStatus::NotEnoughSpace;
    if (request.createExe && size > kMaxSelfDecryptingSize)
        return CryptStatus::ExeTooBig;
    std::wstring target = file + std::wstring(kCryptedExtension);
    // The user is asked about replacing only after every other check has passed.
    if (FileExists(target) && !hooks.ConfirmReplace(target))
        return CryptStatus::ReplaceDeclined;

    try {
        UniqueFileHandle input = OpenForReading(file);
        PendingOutput output(target);
        if (!input || !output.IsOpen())
            return CryptStatus::Failed;
        // The header's place is kept and filled once the digest is known: one pass over the data.
        char header[kCryptedHeaderSize] = {};
        // Zeros hold the header's place. After the data pass, the output seeks back to 0 and
        // overwrites them with the encoder's header.
        if (!WriteAll(output.Handle(), header, sizeof header))
            return CryptStatus::Failed;
        CryptedEncoder encoder(request.password);
        auto buffer = std::make_unique<std::uint8_t[]>(kRequestSize);
        auto cipher = std::make_unique<std::uint8_t[]>(kRequestSize);
        std::int64_t done = 0;
        while (done < size) {
            // Progress and Continue run before each read, so a Stop takes effect within one
            // request.
            hooks.Progress(done, size);
            if (!hooks.Continue())
                return CryptStatus::Aborted;
            DWORD got = 0;
            if (!ReadSome(input.Get(), buffer.get(), kRequestSize, got))
                return CryptStatus::Failed;
            if (got == 0)
                break;
            encoder.Process(buffer.get(), cipher.get(), got);
            if (!WriteAll(output.Handle(), cipher.get(), got))
                return CryptStatus::Failed;
            done += got;
        }
        // A read that ends early leaves the loop through got == 0, and the mismatch is caught
        // here.
        if (done != size)  // the file changed size under us
            return CryptStatus::Failed;
        std::string digest = encoder.Header();
        if (!SeekTo(output.Handle(), 0) || !WriteAll(output.Handle(), digest.data(), kCryptedHeaderSize))
            return CryptStatus::Failed;
        // The plain file's handle is released before the output is committed and before the
        // deletion below.
        input.Reset();
        // Commit is reached only after both the data and the header are written; every earlier
        // return skips it.
        if (!output.Commit())
            return CryptStatus::Failed;
        hooks.Progress(size, size);
    } catch (const std::exception&) {
        DebugLog(L"encryption failed with an exception");
        return CryptStatus::Failed;
    }
    // A failed deletion is only logged: the encrypted file is already in place, so the run still
    // reports Success.
    if (request.deleteOriginal && !OverwriteAndDelete(file, size))
        DebugLog(L"the plain file could not be removed after encryption: " + file);
    return CryptStatus::Success;
}

CryptStatus DecryptCryptedFile(const DecryptRequest& request,
                               const FileToolHooks& hooks,
                               const CoreFileRoutines& core) {
    std::wstring file = Trimmed(request.file);
    if (file.empty() || file.find(L'\\') == std::wstring::npos)
        return CryptStatus::NoFile;
    if (!EndsWithCrypted(file))
        return CryptStatus::WrongFile;
    if (!IsValidCryptPassword(request.password))
        return CryptStatus::PasswordLength;
    std::wstring target = DecryptedPathFor(file);
    std::int64_t size = core.GetFileSizeByName(file);
    // A file shorter than the header cannot hold one. A file of exactly the header size means an
    // empty plain file.
    if (size < static_cast<std::int64_t>(kCryptedHeaderSize))
        return CryptStatus::Failed;
    std::int64_t plainSize = size - static_cast<std::int64_t>(kCryptedHeaderSize);

    try {
        UniqueFileHandle input = OpenForReading(file);
        if (!input)
            return CryptStatus::Failed;
        char header[kCryptedHeaderSize];
        DWORD got = 0;
        // The header is read and checked before the user is asked to replace the target, so a
        // damaged file never triggers the prompt.
        if (!ReadSome(input.Get(), header, sizeof header, got) || got != sizeof header ||
            !IsValidCryptedHeader(std::string_view(header, sizeof header)))
            return CryptStatus::Failed;
        if (FileExists(target) && !hooks.ConfirmReplace(target))
            return CryptStatus::ReplaceDeclined;
        // Space is checked only for the plain size, because the header is not written to the
        // target.
        if (!DriveCanHold(target, plainSize, core))
            return CryptStatus::NotEnoughSpace;

        PendingOutput output(target);
        if (!output.IsOpen())
            return CryptStatus::Failed;
        // The decoder also receives the header, against which DigestMatches is checked after the
        // data pass.
        CryptedDecoder decoder(request.password, std::string_view(header, sizeof header));
        auto buffer = std::make_unique<std::uint8_t[]>(kRequestSize);
        std::int64_t done = 0;
        while (done < plainSize) {
            hooks.Progress(done, plainSize);
            if (!hooks.Continue())
                return CryptStatus::Aborted;
            if (!ReadSome(input.Get(), buffer.get(), kRequestSize, got))
                return CryptStatus::Failed;
            if (got == 0)
                break;
            // Decrypts in place in the read buffer, unlike encryption, which writes into a
            // separate cipher buffer.
            decoder.Process(buffer.get(), got);
            if (!WriteAll(output.Handle(), buffer.get(), got))
                return CryptStatus::Failed;
            done += got;
        }
        if (done != plainSize)
            return CryptStatus::Failed;
        // The digest is known only after every byte has been processed. Checking it before Commit
        // means a wrong password leaves the target as it was.
        if (!decoder.DigestMatches())
            return CryptStatus::WrongPassword;
        if (!output.Commit())
            return CryptStatus::Failed;
        hooks.Progress(plainSize, plainSize);
    } catch (const std::exception&) {
        DebugLog(L"decryption failed with an exception");
        return CryptStatus::Failed;
    }
    return CryptStatus::Success;
}
