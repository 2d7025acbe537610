// analysis/smart_engine.h — the drive health engine: lists the physical drives from WMI, finds
// the command path each drive answers on, decodes IDENTIFY, reads SMART values and thresholds
// (over a path or from WMI's failure-prediction classes) and evaluates them. Pure: devices are
// reached through a DriveTransport and WMI through a WmiSource, so tests feed recorded sectors.
//
// One engine serves one caller on one thread; the drive health page and the start page's
// detection thread each own one, so the two never share tables or error state.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "analysis/ata_requests.h"
#include "analysis/drive_transport.h"
#include "analysis/smart_health.h"
#include "analysis/smart_record.h"
#include "platform/system_objects/wmi_table.h"

class SmartEngine {
public:
    SmartEngine(DriveTransport& transport, WmiSource& wmi, bool isWin8OrLater);

    std::function<void(std::wstring_view)> log = [](std::wstring_view) {};  // diagnostics
    std::function<void(int)> sleepMs;                                       // between read retries

    // The last failed open or request (code and system text).
    std::uint32_t gSmartLastError = 0;
    std::wstring gSmartLastErrorText;

    // The whole sequence of both callers: detect, probe, refresh the WMI tables when a drive
    // needs them, read and evaluate every drive that has a SMART path.
    void Run(SmartDriveTree& tree, const HealthSettings& settings);
    // The page's refresh: read and evaluate again without detecting.
    void ReadAndEvaluate(SmartDriveTree& tree, const HealthSettings& settings);

    // The tree the duplicate-serial test of the probing runs against (DetectHarddisks sets it to
    // the tree it fills).
    void SetDriveTree(SmartDriveTree* tree) noexcept { gSmartDriveTree = tree; }
    // Detection: clears the tree, adds one record per physical drive and probes each.
    void DetectHarddisks(SmartDriveTree& tree);
    [[nodiscard]] bool ProbeIdentify(TTreeData_SMART& record);
    [[nodiscard]] bool ProbeSmart(TTreeData_SMART& record);
    // Refreshes the WMI failure-prediction tables; true when both are usable.
    [[nodiscard]] bool Trelvan2_Service();
    // Fills SmartValues and SmartThresholds through the record's SMART path.
    [[nodiscard]] bool ReadSmartValues(TTreeData_SMART& record);

    // Command paths. `buffer` receives `length` data bytes (it may be empty for commands without
    // data); every routine is false without I/O when its preconditions fail.
    [[nodiscard]] bool SmartCommand(TTreeData_SMART& record,
                                    std::span<std::uint8_t> buffer,
                                    std::size_t length,
                                    std::uint8_t parameter,
                                    std::uint8_t feature,
                                    std::uint8_t command);
    [[nodiscard]] bool DFP_Identify(TTreeData_SMART& record, std::span<std::uint8_t> buffer);
    [[nodiscard]] bool DFP_ReadSmart(TTreeData_SMART& record);
    [[nodiscard]] bool ATA_PassThrough(TTreeData_SMART& record,
                                       std::span<std::uint8_t> buffer,
                                       const AtaCommand& cmd);
    [[nodiscard]] bool SCSI_PassThrough_SAT(TTreeData_SMART& record,
                                            std::span<std::uint8_t> buffer,
                                            const AtaCommand& cmd);
    [[nodiscard]] bool SCSI_Miniport(TTreeData_SMART& record,
                                     std::span<std::uint8_t> buffer,
                                     const AtaCommand& cmd);
    // Reads IDENTIFY DEVICE into the record through SmartCommand and decodes it.
    [[nodiscard]] bool DecodeIdentify(TTreeData_SMART& record);

private:
    // Sends one prepared packet on an open session; copies the answer's data into `buffer`.
    bool Exchange(DeviceSession& session,
                  const IoctlPacket& packet,
                  std::span<std::uint8_t> buffer,
                  std::size_t length,
                  std::wstring_view failureText);
    std::unique_ptr<DeviceSession> OpenDevice(const std::wstring& device, std::wstring_view failureText);
    void NoteError(std::uint32_t error, std::wstring_view failureText);
    bool TrySmartKind(TTreeData_SMART& record, TSmartInterfaceKind kind, bool requireUniqueSerial);
    bool SerialTakenByOtherDrive(const TTreeData_SMART& record) const;
    bool ReadSmartOnce(TTreeData_SMART& record);

    DriveTransport& transport_;
    WmiSource& wmi_;
    bool isWin8OrLater_;
    SmartDriveTree* gSmartDriveTree = nullptr;  // the tree the duplicate-serial test runs against

    WmiTable partitions_;
    WmiTable failureData_;
    WmiTable failureThresholds_;
    int gWmiDataInstanceColumn = -1;
    int gWmiDataVendorColumn = -1;
    int gWmiThresholdsInstanceColumn = -1;
    int gWmiThresholdsVendorColumn = -1;
};

// Pieces of detection, exposed for tests.
std::wstring ModelFromPnpId(std::wstring_view pnpId);
std::wstring FirmwareFromPnpId(std::wstring_view pnpId);
// Drive letters of disk `diskIndex` from a Win32_LogicalDiskToPartition table, at most 15.
std::wstring DriveLettersOfDisk(const WmiTable& partitions, int diskIndex);
// PNP ids equal without case, or one is the other followed by "_0"; empty ids never match.
bool SamePnpDevice(std::wstring_view a, std::wstring_view b);
