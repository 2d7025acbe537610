// file_tools/file_split.h — splitting a file into numbered pieces with a `.partX` index, and
// joining the pieces back (the file manipulator's split and join runs, without the page).
// A run that fails or is stopped leaves no partial output: pieces or joined files written so far
// are removed, and a joined file is put in place only when it holds every piece and byte.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "file_tools/file_tool_hooks.h"

enum class SplitStatus {
    Success,
    NoFile,          // empty or not a full path
    FileNotFound,    // the source is missing
    SizeZero,        // 0 bytes or locked
    NotEnoughSpace,  // no drive, a CD-ROM, or less free space than the file
    FileTooSmall,    // the file is not larger than one piece
    OpenError,       // the source cannot be opened
    NewFileError,    // a piece or the index cannot be created (path tells which)
    ReadWriteError,  // reading or writing failed (a full disk); pieces removed
    Aborted,         // Stop; pieces removed
};

struct SplitRequest {
    std::wstring file;          // full path of the source
    std::wstring targetFolder;  // optional; the source's folder when empty
    std::int64_t pieceSize = 0;
};

struct SplitResult {
    SplitResult(SplitStatus s = SplitStatus::Success, std::wstring p = {}) : status(s), path(std::move(p)) {}
    SplitStatus status;
    std::wstring path;  // the piece that could not be created
    std::uint64_t pieces = 0;
};

[[nodiscard]] SplitResult SplitFile(const SplitRequest& request,
                                    const FileToolHooks& hooks,
                                    const CoreFileRoutines& core);

// What choosing a piece (or the index) on the join page shows and the join uses.
struct JoinInfo {
    std::wstring orgFile;         // the source as if it lay next to the pieces; empty: not a piece
    std::int64_t fileCount = -1;  // PartCount of the index, else the pieces counted
    std::int64_t orgSize = -1;    // OrgSize of the index, else the pieces' sizes summed
    bool hasIndex = false;
};
JoinInfo InspectJoinChoice(const std::wstring& chosen, const CoreFileRoutines& core);

enum class JoinStatus {
    Success,
    NoFile,           // no source known
    ReplaceDeclined,  // the user kept the existing file
    NotEnoughSpace,
    BadIndex,        // PartCount or OrgSize missing, not a number or out of range
    MissingPiece,    // a piece of PartCount is missing (path tells which), or there is none
    SizeMismatch,    // the pieces do not hold OrgSize bytes
    FileError,       // the output cannot be created
    ReadWriteError,  // reading a piece or writing failed; nothing left behind
    Aborted,
};

struct JoinResult {
    JoinResult(JoinStatus s = JoinStatus::Success, std::wstring p = {}) : status(s), path(std::move(p)) {}
    JoinStatus status;
    std::wstring path;  // the missing piece
};

[[nodiscard]] JoinResult JoinFile(const JoinInfo& info,
                                  const std::wstring& targetFolder,
                                  const FileToolHooks& hooks,
                                  const CoreFileRoutines& core);
