// file_tools/test_core_stand_ins.cpp — the core routines as the file tools' tests use them.
#include "file_tools/test_core_stand_ins.h"

#include <windows.h>

#include <algorithm>

#include "core/file_walks.h"
#include "core/win_handles.h"

// Starts from the default routines and replaces four of them: fixed drive letters, a redirected
// recursive find, recycling that really deletes, and statistics counters summed into the shared
// record.
CoreFileRoutines TestCoreRoutines(std::shared_ptr<CoreCallRecord> record,
                                  std::wstring driveLetters,
                                  std::wstring driveRoot) {
    CoreFileRoutines core = DefaultCoreFileRoutines();
    core.GetLocalDriveLetters = [driveLetters] { return driveLetters; };
    core.FindFilesRecursive = [driveRoot](const std::wstring& folder, const std::wstring& mask,
                                          std::vector<std::wstring>& files, const OperationHooks& hooks) {
        // With driveRoot "C:\tmp\drive", the folder "D:\data" becomes "C:\tmp\drive\data". An
        // empty driveRoot or a folder without a drive leaves the path as given.
        bool onDrive = !driveRoot.empty() && folder.size() >= 3 && folder[1] == L':';
        FindFilesRecursiveStoppable(onDrive ? driveRoot + folder.substr(2) : folder, mask, files, hooks);
    };
    core.RecycleFile = [record](const std::wstring& path) {
        // Only files that were actually deleted are recorded as recycled.
        if (!DeleteFileW(path.c_str()))
            return false;
        record->recycled.push_back(path);
        return true;
    };
    core.StatsAddToCounter = [record](const std::wstring& counter, std::int64_t amount) {
        record->counters[counter] += amount;
    };
    return core;
}

FileToolHooks StopAfter(int steps, bool confirmReplace) {
    FileToolHooks hooks;
    auto left = std::make_shared<int>(steps);
    // StopAfter(2) answers true, then true, then false on its third call. A negative step count
    // never stops.
    hooks.continueAfterStep = [left] { return *left < 0 || (*left)-- > 0; };
    hooks.confirmReplace = [confirmReplace](const std::wstring&) { return confirmReplace; };
    return hooks;
}

// Each byte is the low 8 bits of a xorshift state (shifts 13, 17 and 5), so the same seed always
// gives the same bytes. Seed 0 stays 0 and gives all zero bytes.
std::string TestBytes(std::size_t size, std::uint32_t seed) {
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        c = static_cast<char>(seed);
    }
    return bytes;
}

// "." and ".." are dropped, and the names are sorted so comparisons do not depend on enumeration
// order. A missing folder gives an empty list.
std::vector<std::wstring> FolderNames(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    UniqueFind find(FindFirstFileW((folder + L"\\*").c_str(), &data));
    if (find) {
        do {
            std::wstring name = data.cFileName;
            if (name != L"." && name != L"..")
                names.push_back(name);
        } while (FindNextFileW(find.Get(), &data));
    }
    std::sort(names.begin(), names.end());
    return names;
}
