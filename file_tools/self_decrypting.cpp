/*
 * Reads whole files into strings and writes strings back through PendingOutput, which is committed
 * only after every write and a size check have succeeded. AppendSectionToExe reads the program,
 * wraps the data between section markers with BuildSelfDecrypting and writes the result back to
 * the same path. CreateSelfDecryptingProgram streams instead: stub bytes, start marker, the
 * encrypted file copied in 512 KiB chunks, end marker. It then compares the output size with the
 * sum of those parts before committing. Any failure returns false before Commit.
 */
#include "file_tools/self_decrypting.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "core/win_handles.h"
#include "file_tools/exe_payload.h"
#include "file_tools/file_io.h"

namespace {

// This bounds each read and write call and the copy buffer, and keeps every size passed to the API
// within a DWORD.
constexpr DWORD kChunk = 512 * 1024;

bool WriteBytes(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        // Taking the minimum with kChunk first makes the cast to DWORD lossless, even for strings
        // larger than 4 GiB.
        const DWORD part = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), kChunk));
        if (!WriteAll(file, bytes.data(), part))
            return false;
        bytes.remove_prefix(part);
    }
    return true;
}

// Copies a whole file to the end of `to`; the number of bytes copied, -1 on a read or write error.
std::int64_t CopyInto(const std::wstring& from, HANDLE to) {
    UniqueFileHandle source(CreateFileW(from.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!source)
        return -1;
    std::vector<char> buffer(kChunk);
    std::int64_t total = 0;
    for (;;) {
        DWORD got = 0;
        if (!ReadSome(source.Get(), buffer.data(), kChunk, got))
            return -1;
        // A read that returns 0 bytes is taken as end of file, and the bytes copied so far are the
        // result.
        if (got == 0)
            return total;
        if (!WriteAll(to, buffer.data(), got))
            return -1;
        total += got;
    }
}

std::int64_t SizeOf(HANDLE file) {
    LARGE_INTEGER size{};
    return GetFileSizeEx(file, &size) ? size.QuadPart : -1;
}

}  // namespace

bool FileToString(const std::wstring& path, std::string& bytes) {
    bytes.clear();
    UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file)
        return false;
    const std::int64_t size = SizeOf(file.Get());
    // Files larger than 0x7FFFFFFF bytes are refused, so the size fits the string and the size_t
    // arithmetic of the loop.
    if (size < 0 || size > 0x7FFFFFFF)
        return false;
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, kChunk));
        // Zero bytes before the expected size, for example when the file shrank while being read,
        // count as failure. The string is cleared so no partial content is returned.
        if (!ReadSome(file.Get(), bytes.data() + done, want, got) || got == 0) {
            bytes.clear();
            return false;
        }
        done += got;
    }
    return true;
}

bool StringToFile(std::string_view bytes, const std::wstring& path) {
    // With empty bytes nothing is opened or written, and any existing file stays as it was.
    if (bytes.empty())
        return true;
    PendingOutput output(path);
    // The && order matters. Commit runs only after the writes succeeded and the output size equals
    // the byte count, so a short write never replaces the old file.
    return output.IsOpen() && WriteBytes(output.Handle(), bytes) &&
           SizeOf(output.Handle()) == static_cast<std::int64_t>(bytes.size()) && output.Commit();
}

bool AppendSectionToExe(std::string_view section, const std::wstring& exe, std::string_view data) {
    if (section.empty())
        return true;
    std::string program;
    if (!FileToString(exe, program))
        return false;
    return StringToFile(BuildSelfDecrypting(program, data, section), exe);
}

bool AppendFileAsExeSection(std::string_view section, const std::wstring& exe, const std::wstring& dataFile) {
    if (section.empty())
        return true;
    std::string data;
    return FileToString(dataFile, data) && AppendSectionToExe(section, exe, data);
}

bool CreateSelfDecryptingProgram(const std::wstring& stub,
                                 const std::wstring& cryptedFile,
                                 const std::wstring& target) {
    std::string stubBytes;
    // An empty stub is refused like an unreadable one, so a program is never built from a payload
    // alone.
    if (!FileToString(stub, stubBytes) || stubBytes.empty())
        return false;
    PendingOutput output(target);
    if (!output.IsOpen())
        return false;
    const std::string start = SectionStartMarker(kSelfDecryptingSection);
    const std::string end = SectionEndMarker(kSelfDecryptingSection);
    if (!WriteBytes(output.Handle(), stubBytes) || !WriteBytes(output.Handle(), start))
        return false;
    const std::int64_t payload = CopyInto(cryptedFile, output.Handle());
    if (payload < 0 || !WriteBytes(output.Handle(), end))
        return false;
    // For example, a 40000-byte stub, markers of 20 bytes each and a 1048576-byte payload must
    // give exactly 1088616 bytes, or nothing is committed.
    const auto expected = static_cast<std::int64_t>(stubBytes.size() + start.size() + end.size()) + payload;
    return SizeOf(output.Handle()) == expected && output.Commit();
}
