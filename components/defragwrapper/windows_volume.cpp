// components/defragwrapper/windows_volume.cpp — the Windows volume through the file system's control codes.
#include "components/defragwrapper/windows_volume.h"

#include <windows.h>

#include <winioctl.h>

#include <deque>

#include "core/win_handles.h"

namespace {

// Builds the Win32 device name of the volume, e.g. \\.\C: for letter C, which CreateFileW opens as
// the raw volume rather than as its root folder; the same string is stored as the device in the
// volume info.
std::wstring DevicePath(wchar_t letter) {
    return std::wstring(L"\\\\.\\") + letter + L":";
}

// Opens the raw volume with the requested access; read and write sharing lets it stay open while
// other programs use the drive. The handle is empty when CreateFileW fails, and every caller tests
// it before use.
UniqueFileHandle OpenVolume(wchar_t letter, DWORD access) {
    return UniqueFileHandle(CreateFileW(DevicePath(letter).c_str(), access,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                        nullptr));
}

// Opens a file or folder only to query and move its clusters: read-attributes access is enough for
// both control codes, backup semantics let folders open, and opening the reparse point itself
// keeps links from being followed to their target. All sharing modes are granted so that files in
// use can still be opened.
UniqueFileHandle OpenForRuns(const std::wstring& path) {
    return UniqueFileHandle(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

// Marks every in-use cluster of the volume in `layout`, reading the bitmap in pieces of up to 1
// MiB. The first answer sets the layout size to its starting cluster plus its bit count. Each
// later call starts where the previous piece ended. Returns false when a call fails for any reason
// other than more data, or when the answer is too short to hold its header.
bool ReadBitmap(HANDLE volume, VolumeLayout& layout) {
    STARTING_LCN_INPUT_BUFFER start{};
    std::vector<std::uint8_t> buffer(1 << 20);
    bool first = true;
    for (;;) {
        DWORD got = 0;
        const BOOL ok = DeviceIoControl(volume, FSCTL_GET_VOLUME_BITMAP, &start, sizeof(start), buffer.data(),
                                        static_cast<DWORD>(buffer.size()), &got, nullptr);
        const DWORD error = ok ? ERROR_SUCCESS : GetLastError();
        if (!ok && error != ERROR_MORE_DATA)
            return false;
        // The header fields are read just below, so an answer shorter than the offset of Buffer
        // holds nothing valid.
        if (got < offsetof(VOLUME_BITMAP_BUFFER, Buffer))
            return false;
        const auto* bitmap = reinterpret_cast<const VOLUME_BITMAP_BUFFER*>(buffer.data());
        const std::uint64_t from = static_cast<std::uint64_t>(bitmap->StartingLcn.QuadPart);
        if (first) {
            layout.Resize(from + static_cast<std::uint64_t>(bitmap->BitmapSize.QuadPart));
            first = false;
        }
        // The bits present are the smaller of what the volume reports and what fit in the returned
        // bytes; a 1 MiB buffer holds about 8.4 million bits, so a volume of 20 million clusters
        // needs three calls.
        const std::uint64_t bits = std::min<std::uint64_t>(
            static_cast<std::uint64_t>(bitmap->BitmapSize.QuadPart),
            static_cast<std::uint64_t>(got - offsetof(VOLUME_BITMAP_BUFFER, Buffer)) * 8);
        // Bit i of this piece stands for cluster from + i, lowest bit first within each byte; each
        // set bit is marked as a one-cluster range.
        for (std::uint64_t i = 0; i < bits; ++i)
            if (bitmap->Buffer[i / 8] & (1u << (i % 8)))
                layout.MarkRange(from + i, 1, true);
        // Success rather than more data means this piece reached the end of the volume.
        if (ok)
            return true;
        start.StartingLcn.QuadPart = static_cast<LONGLONG>(from + bits);
        // Stopping on zero bits keeps the loop from asking for the same start forever; the size
        // test ends it once the whole volume is covered.
        if (bits == 0 || from + bits >= layout.clusterCount)
            return true;
    }
}

// The file's runs in file order; false when they cannot be read. `movable` is cleared for files with
// virtual (sparse or compressed) runs.
bool ReadRuns(HANDLE file, std::vector<LcnRun>& runs, bool& movable) {
    STARTING_VCN_INPUT_BUFFER start{};
    alignas(8) std::uint8_t buffer[16 * 1024];
    // The virtual cluster at which the next answer should start: a first answer not starting at 0,
    // or a later one not continuing where the last ended, leaves a hole and clears `movable`.
    std::uint64_t expectedVcn = 0;
    for (;;) {
        DWORD got = 0;
        const BOOL ok = DeviceIoControl(file, FSCTL_GET_RETRIEVAL_POINTERS, &start, sizeof(start), buffer,
                                        sizeof(buffer), &got, nullptr);
        const DWORD error = ok ? ERROR_SUCCESS : GetLastError();
        if (!ok && error == ERROR_HANDLE_EOF)
            return true;  // resident data: no clusters
        if (!ok && error != ERROR_MORE_DATA)
            return false;
        const auto* pointers = reinterpret_cast<const RETRIEVAL_POINTERS_BUFFER*>(buffer);
        std::uint64_t vcn = static_cast<std::uint64_t>(pointers->StartingVcn.QuadPart);
        if (vcn != expectedVcn)
            movable = false;
        // Each extent ends at NextVcn, so its length is the distance from the previous end;
        // starting at 0 with extents ending at 10 and 25 gives runs of 10 and 15 clusters. Virtual
        // extents are not stored, but `vcn` still advances so later lengths stay right.
        for (DWORD i = 0; i < pointers->ExtentCount; ++i) {
            const std::uint64_t next = static_cast<std::uint64_t>(pointers->Extents[i].NextVcn.QuadPart);
            const LONGLONG lcn = pointers->Extents[i].Lcn.QuadPart;
            if (lcn < 0)
                movable = false;
            else
                runs.push_back(LcnRun{static_cast<std::uint64_t>(lcn), next - vcn});
            vcn = next;
        }
        expectedVcn = vcn;
        if (ok)
            return true;
        // On more data, the next call resumes at the first virtual cluster after the last extent
        // returned.
        start.StartingVcn.QuadPart = static_cast<LONGLONG>(vcn);
    }
}

}  // namespace

// The root, e.g. C:\, serves the volume queries and the folder walk. Name and file system stay
// empty when GetVolumeInformationW fails, and LocalWindowsVolumes then drops the drive.
WindowsVolume::WindowsVolume(wchar_t letter) : letter_(letter) {
    info_.root = std::wstring{letter, L':', L'\\'};
    info_.device = DevicePath(letter);
    wchar_t name[MAX_PATH + 1] = {};
    wchar_t fileSystem[MAX_PATH + 1] = {};
    if (GetVolumeInformationW(info_.root.c_str(), name, MAX_PATH, nullptr, nullptr, nullptr, fileSystem,
                              MAX_PATH)) {
        info_.name = name;
        info_.fileSystem = fileSystem;
    }
}

VolumeInfo WindowsVolume::Info() const {
    return info_;
}

// Opens the volume anew on each call; a failure to open it or to query it is reported as not
// dirty.
bool WindowsVolume::IsDirty() {
    UniqueFileHandle volume = OpenVolume(letter_, GENERIC_READ);
    if (!volume)
        return false;
    ULONG flags = 0;
    DWORD got = 0;
    if (!DeviceIoControl(volume.Get(), FSCTL_IS_VOLUME_DIRTY, nullptr, 0, &flags, sizeof(flags), &got,
                         nullptr))
        return false;
    return (flags & VOLUME_IS_DIRTY) != 0;
}

// Builds everything in a local layout and moves it into the caller's only after the whole walk, so
// a failure or a stop leaves `layout` untouched. Order: bitmap, then the MFT when the NTFS data is
// available, then a breadth-first walk of the folders from the root.
VolumeResult WindowsVolume::ReadLayout(VolumeLayout& layout, const std::function<bool()>& keepGoing) {
    UniqueFileHandle volume = OpenVolume(letter_, GENERIC_READ);
    if (!volume)
        return VolumeResult::Failed;
    VolumeLayout read;
    if (!ReadBitmap(volume.Get(), read))
        return VolumeResult::Failed;

    NTFS_VOLUME_DATA_BUFFER ntfs{};
    DWORD got = 0;
    // On a file system without this data the call fails; no MFT entry is added and the zone fields
    // are not set here.
    if (DeviceIoControl(volume.Get(), FSCTL_GET_NTFS_VOLUME_DATA, nullptr, 0, &ntfs, sizeof(ntfs), &got,
                        nullptr)) {
        read.mftZoneStart = static_cast<std::uint64_t>(ntfs.MftZoneStart.QuadPart);
        read.mftZoneLength = static_cast<std::uint64_t>(ntfs.MftZoneEnd.QuadPart) -
                             static_cast<std::uint64_t>(ntfs.MftZoneStart.QuadPart);
        // A zero cluster size falls back to 4096. The MFT's valid data is rounded up to whole
        // clusters: 1,000,000 bytes at 4096 bytes per cluster gives 245 clusters.
        const std::uint64_t clusterBytes = ntfs.BytesPerCluster ? ntfs.BytesPerCluster : 4096;
        const std::uint64_t mftClusters =
            (static_cast<std::uint64_t>(ntfs.MftValidDataLength.QuadPart) + clusterBytes - 1) / clusterBytes;
        // The MFT is recorded as one unmovable run at its start cluster with an empty path, which
        // MoveWholeFile also refuses.
        read.files.push_back(VolumeFileEntry{0, 1, FileKind::Mft, false});
        read.runs.push_back(LcnRun{static_cast<std::uint64_t>(ntfs.MftStartLcn.QuadPart), mftClusters});
        read.paths.emplace_back();
    }

    // Walk the drive; reparse points are listed but never entered.
    std::deque<std::wstring> folders{info_.root};
    // Counts directory entries, not opened files, between calls to `keepGoing`.
    std::uint32_t sinceAsked = 0;
    std::vector<LcnRun> runs;
    while (!folders.empty()) {
        const std::wstring folder = std::move(folders.front());
        folders.pop_front();
        WIN32_FIND_DATAW data;
        // Every queued folder ends in a backslash, so appending * lists its contents.
        UniqueFind find(FindFirstFileExW((folder + L"*").c_str(), FindExInfoBasic, &data,
                                         FindExSearchNameMatch, nullptr, 0));
        if (!find)
            continue;
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring path = folder + name;
            const bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            const bool isLink = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
            if (isFolder && !isLink)
                folders.push_back(path + L"\\");
            // Asked before each 64th entry; a false answer returns Stopped and discards everything
            // read so far.
            if (++sinceAsked >= 64) {
                sinceAsked = 0;
                if (keepGoing && !keepGoing())
                    return VolumeResult::Stopped;
            }
            UniqueFileHandle file = OpenForRuns(path);
            // Files that cannot be opened are skipped, as are files whose runs cannot be read or
            // that own no clusters.
            if (!file)
                continue;
            runs.clear();
            // Starts false for compressed, sparse, reparse-point and encrypted files; ReadRuns can
            // only clear it further.
            bool movable =
                (data.dwFileAttributes & (FILE_ATTRIBUTE_COMPRESSED | FILE_ATTRIBUTE_SPARSE_FILE |
                                          FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_ENCRYPTED)) == 0;
            if (!ReadRuns(file.Get(), runs, movable) || runs.empty())
                continue;
            VolumeFileEntry entry;
            // The file's runs are appended as one block to the shared run list, and `firstRun`
            // indexes the first of them; paths are pushed in the same order, so files[i] and
            // paths[i] always match.
            entry.firstRun = static_cast<std::uint32_t>(read.runs.size());
            entry.runCount = static_cast<std::uint32_t>(runs.size());
            entry.kind = isFolder                                          ? FileKind::Folder
                         : (data.dwFileAttributes & FILE_ATTRIBUTE_SYSTEM) ? FileKind::System
                                                                           : FileKind::Normal;
            // System files are never movable, whatever their runs.
            entry.movable = movable && entry.kind != FileKind::System;
            read.runs.insert(read.runs.end(), runs.begin(), runs.end());
            read.files.push_back(entry);
            read.paths.push_back(path);
        } while (FindNextFileW(find.Get(), &data));
    }
    layout = std::move(read);
    return VolumeResult::Ok;
}

// Moves the file's runs in order into one contiguous area at `targetLcn`: run r goes to targetLcn
// plus the clusters of the runs before it. Runs of 10 and 15 to target 5000 move VCN 0 to LCN 5000
// for 10, then VCN 10 to LCN 5010 for 15. The first failed move returns Failed, and moves already
// done stay done.
VolumeResult WindowsVolume::MoveWholeFile(const VolumeLayout& layout,
                                          std::uint32_t file,
                                          std::uint64_t targetLcn) {
    // Rejects indexes out of range, entries with an empty path such as the MFT, and unmovable
    // files.
    if (file >= layout.files.size() || file >= layout.paths.size() || layout.paths[file].empty() ||
        !layout.files[file].movable)
        return VolumeResult::Failed;
    UniqueFileHandle volume = OpenVolume(letter_, GENERIC_READ | GENERIC_WRITE);
    UniqueFileHandle handle = OpenForRuns(layout.paths[file]);
    if (!volume || !handle)
        return VolumeResult::Failed;
    const VolumeFileEntry& entry = layout.files[file];
    std::uint64_t vcn = 0;
    for (std::uint32_t r = 0; r < entry.runCount; ++r) {
        const LcnRun& run = layout.runs[entry.firstRun + r];
        MOVE_FILE_DATA move{};
        move.FileHandle = handle.Get();
        move.StartingVcn.QuadPart = static_cast<LONGLONG>(vcn);
        move.StartingLcn.QuadPart = static_cast<LONGLONG>(targetLcn + vcn);
        move.ClusterCount = static_cast<DWORD>(run.length);
        DWORD got = 0;
        if (!DeviceIoControl(volume.Get(), FSCTL_MOVE_FILE, &move, sizeof(move), nullptr, 0, &got, nullptr))
            return VolumeResult::Failed;
        vcn += run.length;
    }
    return VolumeResult::Ok;
}

std::vector<std::unique_ptr<Volume>> LocalWindowsVolumes(bool includeRemovable) {
    std::vector<std::unique_ptr<Volume>> volumes;
    const DWORD drives = GetLogicalDrives();
    // Bit i of the mask is letter A + i; a mask of 0x0C has bits 2 and 3 and gives C and D.
    for (int i = 2; i < 26; ++i) {  // A and B are never examined
        if (!(drives & (1u << i)))
            continue;
        const wchar_t letter = static_cast<wchar_t>(L'A' + i);
        const wchar_t root[] = {letter, L':', L'\\', 0};
        const UINT type = GetDriveTypeW(root);
        if (type != DRIVE_FIXED && !(includeRemovable && type == DRIVE_REMOVABLE))
            continue;
        auto volume = std::make_unique<WindowsVolume>(letter);
        if (volume->Info().fileSystem.empty())
            continue;
        volumes.push_back(std::move(volume));
    }
    return volumes;
}
