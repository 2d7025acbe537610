// components/defragwrapper/volume.h — what the engine knows of a volume: its layout (the in-use bitmap,
// every file's runs in file order, the MFT zone) and the one volume interface its backends implement
// (the Windows volume through the file system's control codes, the simulated volume of the tests).
// Knows no windows.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class FileKind : std::uint8_t {
    Normal,
    Folder,
    System,  // metadata and other unmovable files
    PagingFile,
    Mft,
};

// One run of a file: `length` clusters from `lcn`, following the previous run in the file's order.
struct LcnRun {
    std::uint64_t lcn = 0;
    std::uint64_t length = 0;
};

struct VolumeFileEntry {
    std::uint32_t firstRun = 0;  // index into VolumeLayout::runs
    std::uint32_t runCount = 0;
    FileKind kind = FileKind::Normal;
    bool movable = true;
};

struct VolumeLayout {
    std::uint64_t clusterCount = 0;
    std::uint64_t mftZoneStart = 0;  // kept free for the MFT's growth; never a target
    std::uint64_t mftZoneLength = 0;
    std::vector<std::uint64_t> usedBits;  // 1 = in use, 64 clusters per word
    std::vector<LcnRun> runs;
    std::vector<VolumeFileEntry> files;
    std::vector<std::wstring> paths;  // per file where the backend moves by path; else empty

    void Resize(std::uint64_t clusters);
    bool IsUsed(std::uint64_t lcn) const { return (usedBits[lcn >> 6] >> (lcn & 63)) & 1u; }
    void MarkRange(std::uint64_t lcn, std::uint64_t length, bool used);
    bool RangeFree(std::uint64_t lcn, std::uint64_t length) const;
    std::uint64_t CountUsed(std::uint64_t lcn, std::uint64_t length) const;
    std::uint64_t FileClusters(std::uint32_t file) const;
    // True when the file's runs do not follow each other on the volume.
    bool IsFragmented(std::uint32_t file) const;
    bool InMftZone(std::uint64_t lcn, std::uint64_t length) const {
        return mftZoneLength && lcn < mftZoneStart + mftZoneLength && mftZoneStart < lcn + length;
    }
    // The whole file now lies in one run from `lcn`: its old clusters freed, the new ones marked. The
    // caller made sure the target was free.
    void ApplyWholeFileMove(std::uint32_t file, std::uint64_t lcn);
};

// Consistency of a layout: every run inside the volume and marked in use, no cluster owned twice.
// Empty when sound, else the first fault.
std::wstring CheckLayout(const VolumeLayout& layout);

struct VolumeInfo {
    std::wstring root;  // "C:\"
    std::wstring name;
    std::wstring device;
    std::wstring fileSystem;
};

enum class VolumeResult : std::uint8_t {
    Ok,
    Failed,   // the volume cannot be read or refused the move (gone, not ready, locked)
    Stopped,  // keepGoing answered false
};

class Volume {
public:
    virtual ~Volume() = default;
    virtual VolumeInfo Info() const = 0;
    // The current layout; keepGoing is asked between steps of a long read.
    virtual VolumeResult ReadLayout(VolumeLayout& layout, const std::function<bool()>& keepGoing) = 0;
    // The file system reports errors to be repaired first.
    virtual bool IsDirty() = 0;
    // Moves the whole file `file` of `layout` (as last read) to one run from `targetLcn`.
    virtual VolumeResult MoveWholeFile(const VolumeLayout& layout,
                                       std::uint32_t file,
                                       std::uint64_t targetLcn) = 0;
    // Pause between the engine's steps (simulated volumes slow down so tests see every state).
    virtual std::chrono::microseconds StepDelay() const { return {}; }
};
