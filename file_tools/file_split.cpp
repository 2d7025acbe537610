// file_tools/file_split.cpp — the split and join runs.
#include "file_tools/file_split.h"

#include <memory>
#include <vector>

#include "core/debug_log.h"
#include "core/strings_win.h"
#include "file_tools/file_io.h"
#include "file_tools/split_format.h"

namespace {
// Each read and write moves at most 512 KiB, so Stop and the progress bar are checked at least
// once per step, and the buffers in SplitFile and JoinFile are sized to match.
constexpr DWORD kStepSize = 524288;

// The folder box: trimmed, without a trailing "\"; used only when it holds a "\".
std::wstring TargetFolder(const std::wstring& box) {
    // Example: a box holding "D:\out\\" becomes "D:\out". A bare "C:\" becomes "C:", which has no
    // "\", so the empty result sends the output next to the source.
    std::wstring folder = Trimmed(box);
    while (!folder.empty() && folder.back() == L'\\')
        folder.pop_back();
    return folder.find(L'\\') == std::wstring::npos ? std::wstring() : folder;
}

std::wstring ReadAnsiFile(const std::wstring& path) {
    UniqueFileHandle file = OpenForReading(path);
    if (!file)
        return {};
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    // An index is small; a huge file named like one is not read whole.
    while (bytes.size() < (1u << 24) && ReadSome(file.Get(), buffer, sizeof buffer, got) && got > 0)
        bytes.append(buffer, got);
    // The bytes are read as ANSI text, so the index is decoded the same way SplitFile wrote it
    // with WideToAnsi.
    return AnsiToWide(bytes);
}

// Copies up to `count` bytes (all that is left when negative) from `in` to `out` in steps.
enum class CopyEnd {
    Done,
    // Stopped means hooks.Continue returned false. Failed means a read or write failed, or a fixed
    // count met the end of the input early.
    Stopped,
    Failed
};
// Progress is reported before each step and never after the last one, so callers send the final
// done-of-total report themselves once the run has succeeded.
CopyEnd CopySteps(HANDLE in,
                  HANDLE out,
                  std::int64_t count,
                  std::uint8_t* buffer,
                  std::int64_t& done,
                  std::int64_t total,
                  const FileToolHooks& hooks) {
    std::int64_t left = count;
    while (count < 0 || left > 0) {
        hooks.Progress(done, total);
        if (!hooks.Continue())
            return CopyEnd::Stopped;
        // With a fixed count, the last step shrinks to what is left. Example: a 700000-byte piece
        // takes 524288 bytes, then 175712. A negative count always asks for a full step.
        DWORD want = (count >= 0 && left < kStepSize) ? static_cast<DWORD>(left) : kStepSize;
        DWORD got = 0;
        if (!ReadSome(in, buffer, want, got))
            return CopyEnd::Failed;
        if (got == 0)
            return count < 0 ? CopyEnd::Done : CopyEnd::Failed;
        if (!WriteAll(out, buffer, got))
            return CopyEnd::Failed;
        done += got;
        left -= got;
    }
    return CopyEnd::Done;
}

// The highest piece number next to `org` (-1 when there is none): a gap in the numbering is
// only visible from the pieces after it.
std::int64_t HighestPieceNumber(const std::wstring& org) {
    std::int64_t highest = -1;
    WIN32_FIND_DATAW data;
    UniqueFind find(FindFirstFileW((org + L".part*").c_str(), &data));
    if (!find)
        return highest;
    std::wstring prefix = NameOf(org) + L".part";
    do {
        std::wstring name = data.cFileName;
        // Only names whose text after ".part" is 5 to 15 characters long are considered. That text
        // must be made of 0-9 or uppercase A-F and is read as hex. Example: "0000A" counts as 10.
        // Any other character marks the name as not hex, and it is skipped.
        if (name.size() < prefix.size() + 5 || name.size() > prefix.size() + 15)
            continue;
        std::int64_t n = 0;
        bool hex = true;
        for (wchar_t c : name.substr(prefix.size())) {
            int digit = c >= L'0' && c <= L'9' ? c - L'0' : c >= L'A' && c <= L'F' ? c - L'A' + 10 : -1;
            hex = hex && digit >= 0;
            n = n * 16 + digit;
        }
        if (hex && n > highest)
            highest = n;
    } while (FindNextFileW(find.Get(), &data));
    return highest;
}

// Removes the pieces of a split that did not finish.
void RemovePieces(const std::vector<std::wstring>& pieces) {
    for (const auto& piece : pieces) {
        // A failed delete is only logged, so the caller still returns the status of the real
        // failure.
        if (!DeleteFileW(piece.c_str()))
            DebugLog(L"piece of an unfinished split could not be removed: " + piece);
    }
}
}  // namespace

SplitResult SplitFile(const SplitRequest& request, const FileToolHooks& hooks, const CoreFileRoutines& core) {
    SplitResult result;
    std::wstring file = Trimmed(request.file);
    if (file.empty() || file.find(L'\\') == std::wstring::npos)
        return {SplitStatus::NoFile};
    if (!FileExists(file))
        return {SplitStatus::FileNotFound};
    // A non-positive size covers both an empty file and one whose size cannot be read.
    std::int64_t size = core.GetFileSizeByName(file);
    if (size <= 0)
        return {SplitStatus::SizeZero};
    std::wstring base = file;
    std::wstring folder = TargetFolder(request.targetFolder);
    if (!folder.empty())
        base = folder + L"\\" + NameOf(file);
    // Free space is checked for the whole file on the target drive before anything is created or
    // recycled.
    if (!DriveCanHold(base, size, core))
        return {SplitStatus::NotEnoughSpace};
    // A piece size at or above the file size would give a single piece, so at least two pieces are
    // required.
    if (request.pieceSize <= 0 || request.pieceSize >= size)
        return {SplitStatus::FileTooSmall};
    UniqueFileHandle input = OpenForReading(file);
    if (!input)
        return {SplitStatus::OpenError};
    if (!folder.empty() && !CreateFolderPath(folder))
        return {SplitStatus::NewFileError, folder};

    // Old pieces and an old index of the same name go to the Recycle Bin.
    for (std::uint64_t n = 0; FileExists(SplitPieceName(base, n)); ++n)
        (void)core.RecycleFile(SplitPieceName(base, n));
    if (FileExists(SplitIndexName(base)))
        (void)core.RecycleFile(SplitIndexName(base));

    auto buffer = std::make_unique<std::uint8_t[]>(kStepSize);
    std::vector<std::wstring> pieces, names;
    std::int64_t done = 0;
    // Example: 1500000 bytes in 700000-byte pieces gives pieces 0 and 1 of 700000 bytes and piece
    // 2 of 100000 bytes, so three pieces in all.
    for (std::uint64_t n = 0; done < size; ++n) {
        std::wstring piece = SplitPieceName(base, n);
        UniqueFileHandle out(CreateFileW(piece.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                         FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
        if (!out) {
            RemovePieces(pieces);
            return {SplitStatus::NewFileError, piece};
        }
        // The piece is recorded before copying, so a failed or stopped copy also removes the piece
        // being written.
        pieces.push_back(piece);
        names.push_back(NameOf(piece));
        std::int64_t want = size - done < request.pieceSize ? size - done : request.pieceSize;
        // Write errors (a full disk) show in WriteFile; the pieces replace nothing, so no flush.
        CopyEnd end = CopySteps(input.Get(), out.Get(), want, buffer.get(), done, size, hooks);
        // Pieces are opened with no sharing, so each handle is closed before the next piece is
        // created and before RemovePieces tries to delete it.
        out.Reset();
        if (end != CopyEnd::Done) {
            RemovePieces(pieces);
            return {end == CopyEnd::Stopped ? SplitStatus::Aborted : SplitStatus::ReadWriteError};
        }
    }
    input.Reset();

    std::wstring index = SplitIndexName(base);
    // The index lists the piece names without folders, together with the total size.
    std::string text = WideToAnsi(BuildSplitIndex(names, size));
    UniqueFileHandle out(CreateFileW(index.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    bool written = out && WriteAll(out.Get(), text.data(), static_cast<DWORD>(text.size()));
    out.Reset();
    if (!written) {
        // A partly written index is deleted along with the pieces.
        DeleteFileW(index.c_str());
        RemovePieces(pieces);
        return {SplitStatus::NewFileError, index};
    }
    hooks.Progress(size, size);
    // The status stays at the default Success.
    result.pieces = pieces.size();
    return result;
}

JoinInfo InspectJoinChoice(const std::wstring& chosen, const CoreFileRoutines& core) {
    JoinInfo info;
    std::wstring path = Trimmed(chosen);
    // A missing or empty choice returns the defaults: an empty orgFile and counts of -1.
    if (path.empty() || !FileExists(path))
        return info;
    info.orgFile = SourceOfPiece(path);
    if (info.orgFile.empty())
        return info;
    DebugLog(L"Orgfile=" + info.orgFile);
    std::wstring index = SplitIndexName(info.orgFile);
    if (FileExists(index)) {
        SplitIndex parsed = ParseSplitIndex(ReadAnsiFile(index));
        info.hasIndex = true;
        info.fileCount = parsed.partCount;
        info.orgSize = parsed.orgSize;
        return info;
    }
    // Without an index, pieces are counted from 0 up to the first gap, and their sizes are added
    // up to get the expected total.
    info.fileCount = 0;
    info.orgSize = 0;
    for (std::uint64_t n = 0; FileExists(SplitPieceName(info.orgFile, n)); ++n) {
        info.fileCount++;
        info.orgSize += core.GetFileSizeByName(SplitPieceName(info.orgFile, n));
    }
    return info;
}

JoinResult JoinFile(const JoinInfo& info,
                    const std::wstring& targetFolder,
                    const FileToolHooks& hooks,
                    const CoreFileRoutines& core) {
    std::wstring org = Trimmed(info.orgFile);
    if (org.empty() || org.find(L'\\') == std::wstring::npos)
        return {JoinStatus::NoFile};
    DebugLog(L"Join_OrgDir=" + FolderOf(org));
    // Without an index, the pieces counted when the choice was made.
    if (info.fileCount <= 0 || info.orgSize < 0)
        return info.hasIndex ? JoinResult{JoinStatus::BadIndex}
                             : JoinResult{JoinStatus::MissingPiece, SplitPieceName(org, 0)};
    // Example: pieces 0, 1 and 3 were counted as 2, but the highest number is 3, so piece 2 is
    // reported missing.
    if (!info.hasIndex && HighestPieceNumber(org) >= info.fileCount)
        return {JoinStatus::MissingPiece, SplitPieceName(org, static_cast<std::uint64_t>(info.fileCount))};
    // Every piece of the count must be there and hold OrgSize bytes together; this also bounds a
    // hostile PartCount, since the first missing piece ends the check.
    std::int64_t sum = 0;
    for (std::int64_t n = 0; n < info.fileCount; ++n) {
        std::wstring piece = SplitPieceName(org, static_cast<std::uint64_t>(n));
        std::int64_t pieceSize = core.GetFileSizeByName(piece);
        // A negative size is taken to mean the piece is absent.
        if (pieceSize < 0)
            return {JoinStatus::MissingPiece, piece};
        sum += pieceSize;
    }
    if (sum != info.orgSize)
        return {JoinStatus::SizeMismatch};

    std::wstring target = org;
    std::wstring folder = TargetFolder(targetFolder);
    if (!folder.empty())
        target = folder + L"\\" + NameOf(org);
    // The question is asked only when the target already exists. Declining ends the run before any
    // space check or write.
    if (FileExists(target) && !hooks.ConfirmReplace(target))
        return {JoinStatus::ReplaceDeclined};
    if (!DriveCanHold(target, info.orgSize, core))
        return {JoinStatus::NotEnoughSpace};
    if (!folder.empty() && !CreateFolderPath(folder))
        return {JoinStatus::FileError};

    // Every failure return from here on comes before Commit, so the target is put in place only
    // after all pieces were copied.
    PendingOutput output(target);
    if (!output.IsOpen())
        return {JoinStatus::FileError};
    // Taking the whole length first finds a full disk before any copying.
    if (!SeekTo(output.Handle(), info.orgSize) || !SetEndOfFile(output.Handle()) ||
        !SeekTo(output.Handle(), 0))
        return {JoinStatus::FileError};
    auto buffer = std::make_unique<std::uint8_t[]>(kStepSize);
    std::int64_t done = 0;
    for (std::int64_t n = 0; n < info.fileCount; ++n) {
        std::wstring piece = SplitPieceName(org, static_cast<std::uint64_t>(n));
        UniqueFileHandle input = OpenForReading(piece);
        if (!input)
            return {JoinStatus::ReadWriteError, piece};
        // A count of -1 copies each piece to its end. The shared `done` carries the running byte
        // total across pieces, for both the progress bar and the check below.
        CopyEnd end = CopySteps(input.Get(), output.Handle(), -1, buffer.get(), done, info.orgSize, hooks);
        if (end == CopyEnd::Stopped)
            return {JoinStatus::Aborted};
        if (end == CopyEnd::Failed)
            return {JoinStatus::ReadWriteError, piece};
    }
    if (done != info.orgSize)  // a piece changed under us
        return {JoinStatus::SizeMismatch};
    if (!output.Commit())
        return {JoinStatus::ReadWriteError};
    // The final full progress report, which CopySteps never sends itself.
    hooks.Progress(done, info.orgSize);
    return {JoinStatus::Success};
}
