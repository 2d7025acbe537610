// components/undelete/undelete_api.h — the interface of the volume reading engine undelete.dll: its
// one export UndeleteDLLEntryW hands out the function table; the records describe a snapshot of a
// volume's file records. Every function and callback is stdcall; texts are UTF-16. In 32-bit builds
// the records have the engine's 4-byte packed layout (checked below); 64-bit builds use natural
// alignment, which only our own stand-in engine has to match.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#ifndef _WIN64
#pragma pack(push, 4)
#endif

// How much of a deleted file's data is still intact (one byte in a 4-byte slot).
enum FILECONDITION : std::uint32_t {
    FC_UNKNOWN = 0,
    FC_GOOD = 1,
    FC_FAIR = 2,
    FC_POOR = 3,
    FC_LOST = 4,
};

// The drive types, in the order of the system's (one byte in a 4-byte slot).
enum VOLUMETYPE : std::uint32_t {
    VTP_DRIVE_UNKNOWN = 0,
    VTP_DRIVE_NO_ROOT_DIR = 1,
    VTP_DRIVE_REMOVABLE = 2,
    VTP_DRIVE_FIXED = 3,
    VTP_DRIVE_REMOTE = 4,
    VTP_DRIVE_CDROM = 5,
    VTP_DRIVE_RAMDISK = 6,
};

struct TFILE_RECORD;
struct TDIR_ITEM;
struct TDATA_STREAM;

struct TFILE_NAME {
    const wchar_t* Name;     // long name
    const wchar_t* DOSName;  // short name
    std::int64_t ParentRecord;
    TFILE_NAME* Next;
};
using PFILE_NAME = TFILE_NAME*;

struct TDATA_STREAM {
    const wchar_t* Name;  // null or empty for the unnamed main stream
    const std::uint8_t* ResidentData;
    void* Ptrs;
    std::int64_t Size;
    TDATA_STREAM* Next;
};
using PDATA_STREAM = TDATA_STREAM*;

inline constexpr std::uint32_t kFileRecordDeleted = 0x80000000u;  // Attr bit of deleted entries

struct TFILE_RECORD {
    BOOL IsDir;
    std::uint32_t Attr;       // the system's attribute bits; kFileRecordDeleted marks a deleted entry
    std::uint32_t Condition;  // FILECONDITION in the low byte
    PFILE_NAME FileNames;
    std::uint32_t Times[6];
    PDATA_STREAM Streams;
    TDIR_ITEM* DirItems;
    std::int32_t NumDirItems;
};
using PFILE_RECORD = TFILE_RECORD*;
using PPFILE_RECORD = PFILE_RECORD*;

struct TDIR_ITEM {
    PFILE_NAME FileName;
    PFILE_RECORD aRecord;
};
using PDIR_ITEM = TDIR_ITEM*;

struct TVOLUME_DETAILS {
    wchar_t PathName[260];
    wchar_t GUID[100];
    wchar_t FSType[50];
    wchar_t VolumeName[100];
    std::uint32_t VolType;  // VOLUMETYPE in the low byte
    std::int64_t BytesTotal;
    std::int64_t BytesFree;
};
using PVOLUME_DETAILS = TVOLUME_DETAILS*;

using TUpdateProgressCallback = BOOL(WINAPI*)(int cmd, const wchar_t* amessage, int progress, void* userdata);
using TImportProgressCallback = BOOL(WINAPI*)(int delta, void* userdata);

using TListVolumes = PVOLUME_DETAILS(WINAPI*)(std::uint16_t* itemCount, std::uint32_t* lastError);
using TFreeVolumeList = void(WINAPI*)(PVOLUME_DETAILS volumeList);
using TNewVolume = void*(WINAPI*)();
using TOpenVolume = BOOL(WINAPI*)(void* volume, const wchar_t* rootPath);
using TGetVolumeClusterSize = std::int32_t(WINAPI*)(void* volume);
using TCloseVolume = void(WINAPI*)(void* volume);
using TFreeVolume = void(WINAPI*)(void* volume);
using TGetDriveIcon = HICON(WINAPI*)(const wchar_t* rootPath,
                                     std::uint32_t aType,
                                     BOOL accessible,
                                     BOOL large);
using TGetVolumeName = void(WINAPI*)(const wchar_t* rootPath, wchar_t* volumeName);
using TNewSnapshot = void*(WINAPI*)(void* volume);
using TUpdateSnapshot = BOOL(WINAPI*)(void* snapshot,
                                      std::uint32_t flags,
                                      PPFILE_RECORD root,
                                      TUpdateProgressCallback callback,
                                      void* userdata);
using TFreeSnapshot = void(WINAPI*)(void* snapshot);
using TNewStreamReader = void*(WINAPI*)(void* volume, PDATA_STREAM stream);
using TReadStreamClusters = BOOL(WINAPI*)(void* reader, std::uint8_t* buffer, std::int32_t num);
using TFreeStreamReader = void(WINAPI*)(void* reader);
using TNewImportContext = void*(WINAPI*)(void* volume,
                                         PDATA_STREAM stream,
                                         std::uint8_t* buffer,
                                         std::int32_t bufsize,
                                         TImportProgressCallback callback,
                                         void* userdata);
using TEncryptedFileImportCallback = std::uint32_t(WINAPI*)(std::uint8_t* data,
                                                            void* context,
                                                            std::uint32_t* ulLength);
using TFreeImportContext = void(WINAPI*)(void* context);
using TGetFirstCluster = std::int64_t(WINAPI*)(PDATA_STREAM stream);

struct TUNDELETE_EXPORT_TABLE {
    TListVolumes ListVolumes;
    TFreeVolumeList FreeVolumeList;
    TNewVolume NewVolume;
    TOpenVolume OpenVolume;
    TGetVolumeClusterSize GetVolumeClusterSize;
    TCloseVolume CloseVolume;
    TFreeVolume FreeVolume;
    TGetDriveIcon GetDriveIcon;
    TGetVolumeName GetVolumeName;
    TNewSnapshot NewSnapshot;
    TUpdateSnapshot UpdateSnapshot;
    TFreeSnapshot FreeSnapshot;
    TNewStreamReader NewStreamReader;
    TReadStreamClusters ReadStreamClusters;
    TFreeStreamReader FreeStreamReader;
    TNewImportContext NewImportContext;
    TEncryptedFileImportCallback EncryptedFileImportCallback;
    TFreeImportContext FreeImportContext;
    TGetFirstCluster GetFirstCluster;
    const wchar_t* ErrorStr;
    const wchar_t* SysErrorStr;
    std::uint32_t ErrorID;
    std::uint32_t SysErrorID;
};
using PUNDELETE_EXPORT_TABLE = TUNDELETE_EXPORT_TABLE*;

// The type of the export UndeleteDLLEntryW.
using TUndelExportTable = PUNDELETE_EXPORT_TABLE(WINAPI*)();
inline constexpr char kUndeleteEntryName[] = "UndeleteDLLEntryW";

#ifndef _WIN64
#pragma pack(pop)
static_assert(sizeof(TFILE_RECORD) == 52 && offsetof(TFILE_RECORD, Streams) == 40 &&
              offsetof(TFILE_RECORD, NumDirItems) == 48);
static_assert(sizeof(TFILE_NAME) == 20 && offsetof(TFILE_NAME, ParentRecord) == 8 &&
              offsetof(TFILE_NAME, Next) == 16);
static_assert(sizeof(TDATA_STREAM) == 24 && offsetof(TDATA_STREAM, Size) == 12 &&
              offsetof(TDATA_STREAM, Next) == 20);
static_assert(sizeof(TDIR_ITEM) == 8);
static_assert(sizeof(TVOLUME_DETAILS) == 1040 && offsetof(TVOLUME_DETAILS, VolType) == 1020 &&
              offsetof(TVOLUME_DETAILS, BytesTotal) == 1024);
static_assert(sizeof(TUNDELETE_EXPORT_TABLE) == 92 &&
              offsetof(TUNDELETE_EXPORT_TABLE, UpdateSnapshot) == 40 &&
              offsetof(TUNDELETE_EXPORT_TABLE, ErrorStr) == 76);
#endif
