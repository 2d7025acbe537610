// analysis/ata_requests.cpp — request layouts of the ATA command paths.
#include "analysis/ata_requests.h"

namespace {

// Every SMART command carries these two values in LBA mid and LBA high: PassThroughTaskFile uses
// them for SMART, and BuildDfpRequest and BuildScsiMiniport write them only when IsSmart.
constexpr std::uint8_t kSmartLbaMid = 0x4F;
constexpr std::uint8_t kSmartLbaHigh = 0xC2;
// Both pass-through structures get this timeout, while BuildScsiMiniport writes its own value of
// 5.
constexpr std::uint32_t kTimeoutSeconds = 10;

// Writes into a vector that the caller owns, held by reference, so a Writer must not outlive that
// vector; at() throws std::out_of_range on any offset past the end, so each builder sizes input
// before it writes.
class Writer {
public:
    explicit Writer(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
    void U8(std::size_t at, std::uint8_t v) { bytes_.at(at) = v; }
    void U16(std::size_t at, std::uint16_t v) { Le(at, v, 2); }
    void U32(std::size_t at, std::uint32_t v) { Le(at, v, 4); }
    void Ptr(std::size_t at, std::uint64_t v, std::size_t pointerSize) { Le(at, v, pointerSize); }

private:
    // Writes least significant byte first: U32(8, 512) stores 00 02 00 00 at 8..11, and Ptr with
    // pointerSize 4 drops the high 32 bits of v.
    void Le(std::size_t at, std::uint64_t v, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i)
            bytes_.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
    }
    std::vector<std::uint8_t>& bytes_;
};

// The task-file registers of a command as the ATA paths load them.
struct TaskFile {
    std::uint8_t feature, count, lbaLow, lbaMid, lbaHigh;
};
// For SMART, count is 1 when data comes back (0 for ENABLE) and parameter goes to LBA low;
// otherwise parameter is the count. So kReadData gives D0 01 00 4F C2 and kIdentify gives 00 01 00
// 00 00.
TaskFile PassThroughTaskFile(const AtaCommand& cmd) {
    if (cmd.IsSmart())
        return {cmd.feature, std::uint8_t(cmd.length > 0 ? 1 : 0), cmd.parameter, kSmartLbaMid,
                kSmartLbaHigh};
    return {cmd.feature, cmd.parameter, 0, 0, 0};
}

}  // namespace

// Fills the fixed 32-byte block only; the answer is read from a separate buffer of length + 17
// bytes, with the data after its 16-byte header.
IoctlPacket BuildDfpRequest(const AtaCommand& cmd) {
    IoctlPacket p;
    p.code = kIoctlSmartRcvDriveData;
    p.input.assign(kSendCmdInParamsSent, 0);
    Writer w(p.input);
    const bool smart = cmd.IsSmart();
    // SMART always asks for 512 here, even ENABLE with length 0, as the DFP ENABLE golden bytes
    // show.
    w.U32(0, smart ? 512u : static_cast<std::uint32_t>(cmd.length));
    w.U8(4, smart ? cmd.feature : 0);
    w.U8(5, 1);
    w.U8(6, 1);
    w.U8(7, smart ? kSmartLbaMid : 0);
    w.U8(8, smart ? kSmartLbaHigh : 0);
    w.U8(9, 0xA0);
    w.U8(10, cmd.command);
    // 512 + 17 = 529 for IDENTIFY or READ DATA, and 17 for ENABLE.
    p.outputSize = cmd.length + 17;
    p.dataOffset = kSendCmdOutHeader;
    return p;
}

// One buffer serves as both input and output, with the data after the structure and a 4-byte
// filler. With pointer size 4 the header is 40 bytes, the pointer sits at 20, CurrentTaskFile at
// 32 and the data at 44; with pointer size 8 these are 48, 24, 40 and 52.
IoctlPacket BuildAtaPassThrough(const AtaCommand& cmd, std::size_t pointerSize) {
    const std::size_t header = AtaPassThroughExSize(pointerSize);
    const std::size_t pointerAt = PassThroughPointerOffset(pointerSize);
    const std::size_t taskFile = pointerAt + pointerSize;  // PreviousTaskFile, then CurrentTaskFile
    IoctlPacket p;
    p.code = kIoctlAtaPassThrough;
    p.dataOffset = header + 4;  // a ULONG filler keeps the data apart from the structure
    // 44 + 512 = 556 bytes for a data command, and 44 for ENABLE.
    p.input.assign(p.dataOffset + cmd.length, 0);
    p.outputSize = p.input.size();
    Writer w(p.input);
    w.U16(0, static_cast<std::uint16_t>(header));
    w.U16(2, cmd.length > 0 ? 2 : 0);  // ATA_FLAGS_DATA_IN
    w.U32(8, static_cast<std::uint32_t>(cmd.length));
    w.U32(12, kTimeoutSeconds);
    // DataBufferOffset holds an offset into this same buffer, not an address.
    w.Ptr(pointerAt, p.dataOffset, pointerSize);
    const TaskFile tf = PassThroughTaskFile(cmd);
    // Skips the 8 bytes of PreviousTaskFile, which stay zero.
    const std::size_t current = taskFile + 8;
    w.U8(current + 0, tf.feature);
    // Every SMART command gets 1 here, ENABLE included, so tf.count is not used on this path.
    w.U8(current + 1, cmd.IsSmart() ? 1 : cmd.parameter);
    w.U8(current + 2, tf.lbaLow);
    w.U8(current + 3, tf.lbaMid);
    w.U8(current + 4, tf.lbaHigh);
    w.U8(current + 5, cmd.IsSmart() ? 0xE0 : 0);
    w.U8(current + 6, cmd.command);
    if (cmd.length > 0)
        w.U8(p.dataOffset, 0xCF);  // marks data the drive did not overwrite
    return p;
}

// Input is only the structure (44 or 56 bytes), but the output spans the structure, a 4-byte
// filler, 32 sense bytes and the data. With pointer size 4: sense at 48, data at 80, output 80 +
// 512 = 592.
IoctlPacket BuildScsiPassThroughSat(const AtaCommand& cmd, std::size_t pointerSize) {
    const std::size_t header = ScsiPassThroughSize(pointerSize);
    const std::size_t pointerAt = PassThroughPointerOffset(pointerSize);
    const std::size_t senseOffsetAt = pointerAt + pointerSize;
    // With pointer size 4 the sense offset sits at 24 and the CDB at 28; with 8 they sit at 32 and
    // 36.
    const std::size_t cdbAt = senseOffsetAt + 4;
    const std::size_t senseAt = header + 4;
    IoctlPacket p;
    p.code = kIoctlScsiPassThrough;
    p.dataOffset = senseAt + 32;
    p.input.assign(header, 0);
    // Larger than input, so the output buffer the caller passes must be a separate, bigger one.
    p.outputSize = p.dataOffset + cmd.length;
    Writer w(p.input);
    w.U16(0, static_cast<std::uint16_t>(header));
    w.U8(6, 12);  // CDB length
    w.U8(7, 24);  // sense info length
    w.U8(8, 1);   // SCSI_IOCTL_DATA_IN
    w.U32(12, static_cast<std::uint32_t>(cmd.length));
    w.U32(16, kTimeoutSeconds);
    w.Ptr(pointerAt, p.dataOffset, pointerSize);
    w.U32(senseOffsetAt, static_cast<std::uint32_t>(senseAt));
    const TaskFile tf = PassThroughTaskFile(cmd);
    w.U8(cdbAt + 0, 0xA1);                          // ATA PASS-THROUGH (12)
    w.U8(cdbAt + 1, cmd.length > 0 ? 0x08 : 0x06);  // PIO data-in, or non-data
    w.U8(cdbAt + 2, 0x0E);                          // from the device, blocks, count in sector count
    w.U8(cdbAt + 3, tf.feature);
    // 1 for SMART with data, 0 for ENABLE, otherwise the caller's parameter, such as 1 for
    // IDENTIFY.
    w.U8(cdbAt + 4, tf.count);
    w.U8(cdbAt + 5, tf.lbaLow);
    w.U8(cdbAt + 6, tf.lbaMid);
    w.U8(cdbAt + 7, tf.lbaHigh);
    w.U8(cdbAt + 8, cmd.device);
    w.U8(cdbAt + 9, cmd.command);
    return p;
}

// Any command that is not SMART maps to the IDENTIFY control code, whatever its command byte. A
// SMART feature outside the five listed, such as 0xD9, gives nullopt.
std::optional<IoctlPacket> BuildScsiMiniport(const AtaCommand& cmd) {
    std::uint32_t control = 0;
    if (!cmd.IsSmart()) {
        control = 0x1B0501;  // IOCTL_SCSI_MINIPORT_IDENTIFY
    } else {
        switch (cmd.feature) {
            case kSmartReadData:
                control = 0x1B0502;
                break;
            case kSmartReadThresholds:
                control = 0x1B0503;
                break;
            case kSmartEnableOperations:
                control = 0x1B0504;  // IOCTL_SCSI_MINIPORT_ENABLE_SMART
                break;
            case kSmartExecuteOffline:
                control = 0x1B0509;
                break;
            case kSmartReadLog:
                control = 0x1B050B;
                break;
            default:
                return std::nullopt;
        }
    }
    IoctlPacket p;
    p.code = kIoctlScsiMiniport;
    // A 28-byte SRB_IO_CONTROL followed by the 32-byte block. The output is length + 28 + 17 (557
    // for 512, 45 for ENABLE), and the data starts at 28 + 16 = 44.
    p.input.assign(kSrbIoControlSize + kSendCmdInParamsSent, 0);
    p.outputSize = cmd.length + kSrbIoControlSize + 17;
    p.dataOffset = kSrbIoControlSize + kSendCmdOutHeader;
    Writer w(p.input);
    w.U32(0, kSrbIoControlSize);
    // Copies only the 8 characters, not the terminating null.
    const char signature[] = "SCSIDISK";
    for (std::size_t i = 0; i < 8; ++i)
        w.U8(4 + i, static_cast<std::uint8_t>(signature[i]));
    w.U32(12, 5);  // timeout in seconds
    w.U32(16, control);
    // 512 + 17 = 529, stored as 11 02 00 00.
    w.U32(24, static_cast<std::uint32_t>(cmd.length + 17));
    const bool smart = cmd.IsSmart();
    w.U8(32, smart ? cmd.feature : 0);
    // The count is 1 only for a SMART command that returns data.
    w.U8(33, smart && cmd.length > 0 ? 1 : 0);
    w.U8(34, smart ? cmd.parameter : 0);
    w.U8(35, smart ? kSmartLbaMid : 0);
    w.U8(36, smart ? kSmartLbaHigh : 0);
    w.U8(38, cmd.command);
    w.U8(40, cmd.device);
    return p;
}
