// analysis/ata_requests.h — the byte layouts of the four device I/O control requests that carry
// ATA commands to a drive, and where each answer holds its data. Pure: the layouts are built for
// a given pointer size (4 in the 32-bit program, 8 in the 64-bit build), so the 32-bit layouts
// are checked byte for byte everywhere; the Win32 transport static_asserts that the SDK's
// structures agree with the layout of its own build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

inline constexpr std::uint8_t kAtaIdentifyDevice = 0xEC;
inline constexpr std::uint8_t kAtaSmart = 0xB0;
inline constexpr std::uint8_t kSmartReadData = 0xD0;
inline constexpr std::uint8_t kSmartReadThresholds = 0xD1;
inline constexpr std::uint8_t kSmartExecuteOffline = 0xD4;
inline constexpr std::uint8_t kSmartReadLog = 0xD5;
inline constexpr std::uint8_t kSmartEnableOperations = 0xD8;

inline constexpr std::uint32_t kIoctlSmartRcvDriveData = 0x7C088;
inline constexpr std::uint32_t kIoctlAtaPassThrough = 0x4D02C;
inline constexpr std::uint32_t kIoctlScsiPassThrough = 0x4D004;
inline constexpr std::uint32_t kIoctlScsiMiniport = 0x4D008;

inline constexpr std::size_t kHostPointerSize = sizeof(void*);

// One ATA command as the engine asks for it.
struct AtaCommand {
    std::size_t length = 0;      // data bytes: 512 for data commands, 0 for SMART ENABLE
    std::uint8_t parameter = 0;  // sector count for IDENTIFY, LBA low for SMART commands
    std::uint8_t feature = 0;
    std::uint8_t command = 0;
    std::uint8_t device = 0;  // SAT: the device byte; miniport: the drive number (SCSI target id)
    bool IsSmart() const { return command == kAtaSmart; }
};

// What goes to DeviceIoControl: the input bytes, the size of the output buffer (the same buffer
// where the request says so) and the offset of the data in the answer.
struct IoctlPacket {
    std::uint32_t code = 0;
    std::vector<std::uint8_t> input;
    std::size_t outputSize = 0;
    std::size_t dataOffset = 0;
};

constexpr std::size_t AlignUp(std::size_t offset, std::size_t alignment) noexcept {
    return (offset + alignment - 1) / alignment * alignment;
}
// Natural layouts for a pointer size of 4 or 8: both structures hold 20 bytes of fixed fields,
// then the pointer-sized DataBufferOffset.
constexpr std::size_t PassThroughPointerOffset(std::size_t pointerSize) noexcept {
    return AlignUp(20, pointerSize);
}
// ATA_PASS_THROUGH_EX: DataBufferOffset, PreviousTaskFile[8], CurrentTaskFile[8]; 40 / 48 bytes.
constexpr std::size_t AtaPassThroughExSize(std::size_t pointerSize) noexcept {
    return AlignUp(PassThroughPointerOffset(pointerSize) + pointerSize + 16, pointerSize);
}
// SCSI_PASS_THROUGH: DataBufferOffset, SenseInfoOffset, Cdb[16]; 44 / 56 bytes.
constexpr std::size_t ScsiPassThroughSize(std::size_t pointerSize) noexcept {
    return AlignUp(PassThroughPointerOffset(pointerSize) + pointerSize + 4 + 16, pointerSize);
}
inline constexpr std::size_t kSendCmdInParamsSent = 32;  // SENDCMDINPARAMS without bBuffer
inline constexpr std::size_t kSendCmdOutHeader = 16;     // cBufferSize + DRIVERSTATUS
inline constexpr std::size_t kSrbIoControlSize = 28;

// SMART_RCV_DRIVE_DATA on \\.\PhysicalDriveN (also SMART ENABLE through the same request).
IoctlPacket BuildDfpRequest(const AtaCommand& cmd);
// IOCTL_ATA_PASS_THROUGH on \\.\PhysicalDriveN: ATA_PASS_THROUGH_EX, a filler, the data.
IoctlPacket BuildAtaPassThrough(const AtaCommand& cmd, std::size_t pointerSize = kHostPointerSize);
// ATA PASS-THROUGH (12) in IOCTL_SCSI_PASS_THROUGH: SCSI_PASS_THROUGH, filler, 32 sense bytes, data.
IoctlPacket BuildScsiPassThroughSat(const AtaCommand& cmd, std::size_t pointerSize = kHostPointerSize);
// IOCTL_SCSI_MINIPORT on \\.\ScsiN:; nullopt for a SMART feature the miniport interface lacks.
std::optional<IoctlPacket> BuildScsiMiniport(const AtaCommand& cmd);
