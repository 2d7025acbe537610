// analysis/smart_record.h — the drive health engine's record of one physical drive and the
// command-path kinds it stores. Plain data: the engine, the health calculation and the pages
// read and write the fields directly.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The command path through which a drive answers one kind of request.
using TSmartInterfaceKind = std::int32_t;
inline constexpr TSmartInterfaceKind kSmartKindNotTested = 0;
inline constexpr TSmartInterfaceKind kSmartKindNone = 1;
inline constexpr TSmartInterfaceKind kSmartKindWmi = 2;             // SMART reads only
inline constexpr TSmartInterfaceKind kSmartKindDfp = 3;             // SMART_RCV_DRIVE_DATA
inline constexpr TSmartInterfaceKind kSmartKindAtaPassThrough = 4;  // IOCTL_ATA_PASS_THROUGH
inline constexpr TSmartInterfaceKind kSmartKindScsiMiniport = 5;    // IOCTL_SCSI_MINIPORT
inline constexpr TSmartInterfaceKind kSmartKindSat = 6;             // ATA PASS-THROUGH (12) in SCSI
// 7 to 11 are kept for USB bridge variants that nothing selects yet.

// "Not yet tested", "None found", "WMI", "DFP", "ATA_PASS_THROUGH"; empty for every other kind.
std::wstring_view SmartKindName(TSmartInterfaceKind kind) noexcept;

inline constexpr std::size_t kSectorSize = 512;
inline constexpr std::size_t kSmartAttributeSlots = 30;
inline constexpr std::size_t kSmartValuesSize = 374;  // READ DATA bytes the record keeps

// Text capacities of the record (values are cut to them).
inline constexpr std::size_t kCapPnpDeviceId = 255;
inline constexpr std::size_t kCapInterfaceType = 31;
inline constexpr std::size_t kCapModel = 127;
inline constexpr std::size_t kCapSerialNumber = 63;
inline constexpr std::size_t kCapFirmware = 31;
inline constexpr std::size_t kCapPartitions = 15;
inline constexpr std::size_t kCapAtaRevision = 127;
inline constexpr std::size_t kCapCacheSize = 15;
inline constexpr std::size_t kCapUdma = 63;
inline constexpr std::size_t kCapWwn = 31;

// Attribute state per entry position.
inline constexpr std::int32_t kAttrNotEvaluated = 0;
inline constexpr std::int32_t kAttrOk = 1;
inline constexpr std::int32_t kAttrFailed = 2;
inline constexpr std::int32_t kAttrWarning = 3;

// One physical drive. A default-constructed record is the freshly created one.
struct TTreeData_SMART {
    TSmartInterfaceKind Interface_SMART = kSmartKindNotTested;
    TSmartInterfaceKind Interface_COMMANDS = kSmartKindNotTested;
    TSmartInterfaceKind Interface_IDENTIFY = kSmartKindNotTested;
    std::int32_t PhysicalDriveIndex = -1;
    std::wstring PNPDeviceID;
    std::wstring InterfaceType;
    std::wstring Model;
    std::wstring SerialNumber;
    std::wstring Firmware;
    std::wstring Partitions;
    std::int32_t USB_VendorID = 0;
    std::int32_t USB_ProductID = 0;
    std::int32_t SizeGB = -1;
    std::int64_t SizeMB = -1;
    std::int32_t SCSIBus = 0;
    std::int32_t SCSILogicalUnit = 0;
    std::int32_t SCSIPort = 0;
    std::int32_t SCSITargetId = 0;
    std::int32_t Health = -1;
    std::int32_t Performance = -1;
    std::int32_t Temperature = -1;
    std::int32_t ReallocatedSectors = 0;
    std::int32_t AttributesFailed = 0;
    std::int32_t AttributesWarnings = 0;
    std::int32_t AttributeCount = 0;
    std::array<std::uint8_t, kSmartValuesSize> SmartValues{};
    std::array<std::uint8_t, kSectorSize> SmartThresholds{};
    // Decoded from IDENTIFY DEVICE (cleared before every IDENTIFY request).
    std::wstring ATA_Revision;
    std::wstring CacheSize;
    std::wstring UDMA_Max;
    std::wstring UDMA_Active;
    bool WWN_Present = false;
    std::wstring WWN;
    bool AAM_Supported = false;
    bool AAM_Enabled = false;
    std::uint8_t AAM_Current = 0;
    std::uint8_t AAM_Recommended = 0;
    bool APM_Supported = false;
    bool APM_Enabled = false;
    std::uint8_t APM_Current = 0;
    std::uint8_t APM_Recommended = 0;
    std::array<std::uint8_t, kSectorSize> IdentifyData{};  // strings rewritten in reading order
    // Health evaluation per entry position.
    std::array<std::uint8_t, kSmartAttributeSlots> AttributeMax{};
    std::array<std::int32_t, kSmartAttributeSlots> AttributeCondition = FilledConditions();
    std::array<std::int32_t, kSmartAttributeSlots> AttributeState{};
    bool AttributeMaxSet = false;
    bool IsSSD = false;

private:
    static constexpr std::array<std::int32_t, kSmartAttributeSlots> FilledConditions() {
        std::array<std::int32_t, kSmartAttributeSlots> a{};
        a.fill(-1);
        return a;
    }
};

// The drives of one engine run, in detection order.
using SmartDriveTree = std::vector<TTreeData_SMART>;

// Stores `text` in a record field, cut to the field's capacity.
void SetCapped(std::wstring& field, std::wstring_view text, std::size_t capacity);
