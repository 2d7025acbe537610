// analysis/smart_commands.cpp — the engine's command paths: the dispatcher, the four request
// routines and IDENTIFY reading.
#include <algorithm>

#include "analysis/smart_engine.h"
#include "analysis/smart_identify.h"

namespace {

// Device name built from the WMI index; the DFP, ATA pass-through and SAT paths use it and refuse
// a negative index before building it.
std::wstring PhysicalDriveName(const TTreeData_SMART& r) {
    return L"\\\\.\\PhysicalDrive" + std::to_wstring(r.PhysicalDriveIndex);
}

// The miniport path opens the controller port rather than the drive; the drive is chosen by the
// target id that SmartCommand puts into the command.
std::wstring ScsiPortName(const TTreeData_SMART& r) {
    return L"\\\\.\\Scsi" + std::to_wstring(r.SCSIPort) + L":";
}

void Clear(std::span<std::uint8_t> buffer) {
    std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
}

}  // namespace

SmartEngine::SmartEngine(DriveTransport& transport, WmiSource& wmi, bool isWin8OrLater)
    : transport_(transport), wmi_(wmi), isWin8OrLater_(isWin8OrLater) {}

// Stores the error number and its text in the shared globals on every failure. An empty
// failureText logs nothing, which is how the SMART enable step fails silently.
void SmartEngine::NoteError(std::uint32_t error, std::wstring_view failureText) {
    gSmartLastError = error;
    gSmartLastErrorText = transport_.ErrorText(error);
    if (!failureText.empty())
        log(std::wstring(failureText) + L" Error = " + std::to_wstring(error) + L" ; " + gSmartLastErrorText);
}

std::unique_ptr<DeviceSession> SmartEngine::OpenDevice(const std::wstring& device,
                                                       std::wstring_view failureText) {
    std::uint32_t error = 0;
    std::unique_ptr<DeviceSession> session = transport_.Open(device, error);
    if (!session)
        NoteError(error, failureText);
    return session;
}

// Succeeds only when the control call works and the answer holds all `length` bytes after
// dataOffset. Whatever did arrive is still copied, capped by the buffer: with 100 output bytes,
// dataOffset 16 and length 512, 84 bytes land in the buffer and the result is false. A length of 0
// succeeds on any working call.
bool SmartEngine::Exchange(DeviceSession& session,
                           const IoctlPacket& packet,
                           std::span<std::uint8_t> buffer,
                           std::size_t length,
                           std::wstring_view failureText) {
    const IoctlAnswer answer = session.Control(packet.code, packet.input, packet.outputSize);
    if (!answer.ok) {
        NoteError(answer.error, failureText);
        return false;
    }
    // Copy what came back of the data, then insist on all of it: a short answer is no sector.
    const std::size_t available =
        answer.output.size() > packet.dataOffset ? answer.output.size() - packet.dataOffset : 0;
    const std::size_t copied = std::min({length, available, buffer.size()});
    std::copy_n(answer.output.begin() + static_cast<std::ptrdiff_t>(packet.dataOffset), copied,
                buffer.begin());
    return answer.output.size() >= packet.dataOffset + length;
}

// Refuses buffers shorter than `length`, and the target id's low byte goes into the command.
// IDENTIFY follows Interface_IDENTIFY and every other command follows Interface_COMMANDS, so the
// two are probed separately. Kinds without a case here return false.
bool SmartEngine::SmartCommand(TTreeData_SMART& record,
                               std::span<std::uint8_t> buffer,
                               std::size_t length,
                               std::uint8_t parameter,
                               std::uint8_t feature,
                               std::uint8_t command) {
    if (buffer.size() < length)
        return false;
    const AtaCommand cmd{length, parameter, feature, command,
                         static_cast<std::uint8_t>(record.SCSITargetId & 0xFF)};
    const TSmartInterfaceKind kind =
        command == kAtaIdentifyDevice ? record.Interface_IDENTIFY : record.Interface_COMMANDS;
    switch (kind) {
        case kSmartKindDfp:
            // DFP SMART reads go through DFP_ReadSmart; only IDENTIFY takes this branch.
            return command == kAtaIdentifyDevice && DFP_Identify(record, buffer.first(length));
        case kSmartKindAtaPassThrough:
            return ATA_PassThrough(record, buffer, cmd);
        case kSmartKindScsiMiniport:
            return SCSI_Miniport(record, buffer, cmd);
        case kSmartKindSat:
        case 7:  // a USB bridge variant that uses the SAT path
            return SCSI_PassThrough_SAT(record, buffer, cmd);
        default:
            return false;
    }
}

// Needs a whole-sector buffer and a known drive index. The buffer is zeroed first so that a short
// answer leaves zeros rather than earlier contents; parameter 1 matches what DecodeIdentify
// passes.
bool SmartEngine::DFP_Identify(TTreeData_SMART& record, std::span<std::uint8_t> buffer) {
    if (buffer.size() < kSectorSize || record.PhysicalDriveIndex < 0)
        return false;
    Clear(buffer);
    auto session = OpenDevice(PhysicalDriveName(record), L"DFP failed!");
    if (!session)
        return false;
    const AtaCommand cmd{buffer.size(), 1, 0, kAtaIdentifyDevice, 0};
    return Exchange(*session, BuildDfpRequest(cmd), buffer, buffer.size(), L"DFP failed!");
}

// Clears values and thresholds first, so any failure leaves zeros. One session carries three
// exchanges: SMART enable, with its result ignored and unlogged; the data sector, of which only
// the first kSmartValuesSize bytes are kept; and the thresholds, read straight into the record.
bool SmartEngine::DFP_ReadSmart(TTreeData_SMART& record) {
    if (record.PhysicalDriveIndex < 0)
        return false;
    record.SmartValues.fill(0);
    record.SmartThresholds.fill(0);
    auto session = OpenDevice(PhysicalDriveName(record), L"DFP failed!");
    if (!session)
        return false;
    std::array<std::uint8_t, kSectorSize> sector{};
    (void)Exchange(*session, BuildDfpRequest({0, 0, kSmartEnableOperations, kAtaSmart, 0}), {}, 0, {});
    if (!Exchange(*session, BuildDfpRequest({kSectorSize, 0, kSmartReadData, kAtaSmart, 0}), sector,
                  kSectorSize, L"DFP failed!"))
        return false;
    std::copy_n(sector.begin(), kSmartValuesSize, record.SmartValues.begin());
    return Exchange(*session, BuildDfpRequest({kSectorSize, 0, kSmartReadThresholds, kAtaSmart, 0}),
                    record.SmartThresholds, kSectorSize, L"DFP failed!");
}

bool SmartEngine::ATA_PassThrough(TTreeData_SMART& record,
                                  std::span<std::uint8_t> buffer,
                                  const AtaCommand& cmd) {
    if (record.PhysicalDriveIndex < 0)
        return false;
    auto session = OpenDevice(PhysicalDriveName(record), L"ATA_PASS_THROUGH failed!");
    if (!session)
        return false;
    return Exchange(*session, BuildAtaPassThrough(cmd), buffer, cmd.length, L"ATA_PASS_THROUGH failed!");
}

bool SmartEngine::SCSI_PassThrough_SAT(TTreeData_SMART& record,
                                       std::span<std::uint8_t> buffer,
                                       const AtaCommand& cmd) {
    // Zeroed before the index check, so even a refused call leaves an all-zero buffer.
    Clear(buffer);
    if (record.PhysicalDriveIndex < 0)
        return false;
    auto session = OpenDevice(PhysicalDriveName(record), L"SCSI_PASS_THROUGH failed!");
    if (!session)
        return false;
    return Exchange(*session, BuildScsiPassThroughSat(cmd), buffer, cmd.length, L"SCSI_PASS_THROUGH failed!");
}

bool SmartEngine::SCSI_Miniport(TTreeData_SMART& record,
                                std::span<std::uint8_t> buffer,
                                const AtaCommand& cmd) {
    Clear(buffer);
    // BuildScsiMiniport may decline the command; then nothing is opened or logged.
    const std::optional<IoctlPacket> packet = BuildScsiMiniport(cmd);
    if (!packet)
        return false;
    log(L"SCSI_MINIPORT opening -> Port=" + std::to_wstring(record.SCSIPort) + L" ;TargetID=" +
        std::to_wstring(record.SCSITargetId));
    auto session = OpenDevice(ScsiPortName(record), L"IOCTL_SCSI_MINIPORT failed!");
    if (!session)
        return false;
    return Exchange(*session, *packet, buffer, cmd.length, L"IOCTL_SCSI_MINIPORT failed!");
}

// Identify fields are cleared before the read so a failed probe keeps nothing from an earlier one.
// The sector lands in record.IdentifyData and is decoded only when all of it arrived.
bool SmartEngine::DecodeIdentify(TTreeData_SMART& record) {
    ClearIdentifyFields(record);
    if (!SmartCommand(record, record.IdentifyData, kSectorSize, 1, 0, kAtaIdentifyDevice))
        return false;
    DecodeIdentifySector(record);
    return true;
}
