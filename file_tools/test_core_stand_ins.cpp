// file_tools/test_core_stand_ins.cpp — stand-ins of core routines for the file tools' tests.
#include "file_tools/test_core_stand_ins.h"

#include <windows.h>

#include <algorithm>

#include "core/win_handles.h"

namespace {
void FindBelow(const std::wstring& folder, const std::wstring& mask, std::vector<std::wstring>& files) {
    WIN32_FIND_DATAW data;
    UniqueFind find(FindFirstFileW((folder + mask).c_str(), &data));
    if (find) {
        do {
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                files.push_back(folder + data.cFileName);
        } while (FindNextFileW(find.Get(), &data));
    }
    UniqueFind dirs(FindFirstFileW((folder + L"*").c_str(), &data));
    if (!dirs)
        return;
    do {
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && data.cFileName[0] != L'.')
            FindBelow(folder + data.cFileName + L"\\", mask, files);
    } while (FindNextFileW(dirs.Get(), &data));
}
}  // namespace

CoreFileRoutines TestCoreRoutines(std::shared_ptr<CoreCallRecord> record,
                                  std::wstring driveLetters,
                                  std::wstring driveRoot) {
    CoreFileRoutines core;
    core.GetDriveSpace = [](wchar_t drive, std::int64_t& freeBytes, std::int64_t& totalBytes) {
        std::wstring root = std::wstring(1, drive) + L":\\";
        ULARGE_INTEGER available, total;
        if (!GetDiskFreeSpaceExW(root.c_str(), &available, &total, nullptr)) {
            freeBytes = totalBytes = -1;
            return false;
        }
        freeBytes = static_cast<std::int64_t>(available.QuadPart);
        totalBytes = static_cast<std::int64_t>(total.QuadPart);
        return true;
    };
    core.GetFileSizeByName = [](const std::wstring& path) -> std::int64_t {
        WIN32_FIND_DATAW data;
        UniqueFind find(FindFirstFileW(path.c_str(), &data));
        if (!find || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            return -1;
        return static_cast<std::int64_t>(std::uint64_t{data.nFileSizeHigh} << 32 | data.nFileSizeLow);
    };
    core.IsFileInUse = [](const std::wstring& path) {
        UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        return !file;
    };
    core.GetLocalDriveLetters = [driveLetters] { return driveLetters; };
    core.FindFilesRecursive = [driveRoot](const std::wstring& folder, const std::wstring& mask,
                                          std::vector<std::wstring>& files) {
        bool onDrive = !driveRoot.empty() && folder.size() >= 3 && folder[1] == L':';
        FindBelow(onDrive ? driveRoot + folder.substr(2) : folder, mask, files);
    };
    core.RecycleFile = [record](const std::wstring& path) {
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
    hooks.continueAfterStep = [left] { return *left < 0 || (*left)-- > 0; };
    hooks.confirmReplace = [confirmReplace](const std::wstring&) { return confirmReplace; };
    return hooks;
}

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
