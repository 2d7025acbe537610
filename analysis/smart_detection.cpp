// analysis/smart_detection.cpp — drive detection from WMI, command-path probing, the WMI
// failure-prediction tables and SMART reading.
#include <algorithm>
#include <chrono>
#include <cwctype>
#include <thread>

#include "analysis/smart_engine.h"
#include "analysis/smart_identify.h"
#include "analysis/smart_vocabulary.h"
#include "analysis/text_helpers.h"
#include "core/number_text.h"

namespace {

// Falls back whenever ParseInt32 gives no value, as for "NULL" cells.
std::int32_t NumberOr(std::wstring_view text, std::int32_t fallback) {
    return ParseInt32(text).value_or(fallback);
}

std::wstring_view AfterLast(std::wstring_view text, wchar_t c) {
    const auto at = text.rfind(c);
    return at == std::wstring_view::npos ? std::wstring_view() : text.substr(at + 1);
}

bool IsUsb(const TTreeData_SMART& r) {
    return UpperCase(r.InterfaceType).find(L"USB") != std::wstring::npos;
}

}  // namespace

// Takes the PNP id up to "__" and drops everything through the first "DISK": "IDE\DISKABC__1.0\X"
// gives "ABC". Without "__" the whole id is used, and without "DISK" the whole prefix is kept.
std::wstring ModelFromPnpId(std::wstring_view pnpId) {
    std::wstring_view model = pnpId.substr(0, pnpId.find(L"__"));
    const auto disk = UpperCase(model).find(L"DISK");
    if (disk != std::wstring::npos)
        model = model.substr(disk + 4);
    return std::wstring(model);
}

// Takes the part from "__" on, drops its last character, strips leading underscores and stops at
// the first backslash: "IDE\DISKABC__1.0\X" gives "1.0". Without "__" only the stripping and the
// cut apply.
std::wstring FirmwareFromPnpId(std::wstring_view pnpId) {
    std::wstring_view text = pnpId;
    const auto twoUnderscores = text.find(L"__");
    if (twoUnderscores != std::wstring_view::npos) {
        text = text.substr(twoUnderscores);
        text.remove_suffix(1);
    }
    while (!text.empty() && text.front() == L'_')
        text.remove_prefix(1);
    return std::wstring(text.substr(0, text.find(L'\\')));
}

// Collects the letter of every logical disk whose partition lies on disk `diskIndex`, with WMI
// rows numbered from 1. The letter is the character before the first ":" after the last "=" of
// Dependent, skipping a quote or blank there. At most kCapPartitions letters are returned.
std::wstring DriveLettersOfDisk(const WmiTable& partitions, int diskIndex) {
    std::wstring letters;
    const int antecedent = partitions.FindColumnNoCase(L"Antecedent");
    const int dependent = partitions.FindColumnNoCase(L"Dependent");
    if (antecedent < 0 || dependent < 0)
        return letters;
    for (int row = 1; row <= partitions.InstanceCount(); ++row) {
        const std::wstring a = partitions.Cell(row, antecedent);
        const std::wstring d = partitions.Cell(row, dependent);
        if (a.find(L'=') == std::wstring::npos || d.find(L'=') == std::wstring::npos)
            continue;
        // ...="Disk #1, Partition #0": the disk number runs from "DISK #" to the next non-digit.
        const std::wstring partition = UpperCase(AfterLast(a, L'='));
        const auto mark = partition.find(L"DISK #");
        if (mark == std::wstring::npos)
            continue;
        std::size_t end = mark + 6;
        while (end < partition.size() && std::iswdigit(partition[end]))
            ++end;
        // With no digits the parse gives no value and the row is skipped, as is a row of any other
        // disk.
        if (ParseInt64(std::wstring_view(partition).substr(mark + 6, end - mark - 6)) != diskIndex)
            continue;
        const std::wstring_view volume = AfterLast(d, L'=');
        const auto colon = volume.find(L':');
        if (colon == std::wstring_view::npos || colon == 0)
            continue;
        const wchar_t letter = volume[colon - 1];
        if (letter != L'"' && letter != L' ')
            letters += letter;
    }
    return letters.substr(0, kCapPartitions);
}

// Equal ignoring case, or equal once one side gets "_0". An empty id matches nothing, so two
// drives without ids are never merged.
bool SamePnpDevice(std::wstring_view a, std::wstring_view b) {
    if (a.empty() || b.empty())
        return false;
    const std::wstring ua = UpperCase(a);
    const std::wstring ub = UpperCase(b);
    return ua == ub || ua + L"_0" == ub || ub + L"_0" == ua;
}

// Rebuilds the tree from Win32_DiskDrive and then probes each drive's command paths.
// gSmartDriveTree must point at this tree before probing, because the unique-serial check reaches
// the other drives through it. Without DEVICEID, PNPDEVICEID or INDEX columns the tree stays
// empty.
void SmartEngine::DetectHarddisks(SmartDriveTree& tree) {
    gSmartDriveTree = &tree;
    partitions_ = wmi_.ReadClass(kWmiCimv2, L"Win32_LogicalDiskToPartition").value_or(WmiTable());
    tree.clear();
    const WmiTable disks = wmi_.ReadClass(kWmiCimv2, L"Win32_DiskDrive").value_or(WmiTable());
    const WmiTable media = wmi_.ReadClass(kWmiCimv2, L"Win32_PhysicalMedia").value_or(WmiTable());
    const int deviceId = disks.FindColumnNoCase(L"DEVICEID");
    const int pnpId = disks.FindColumnNoCase(L"PNPDEVICEID");
    const int index = disks.FindColumnNoCase(L"INDEX");
    const int model = disks.FindColumnNoCase(L"MODEL");
    const int size = disks.FindColumnNoCase(L"SIZE");
    const int interfaceType = disks.FindColumnNoCase(L"INTERFACETYPE");
    if (deviceId < 0 || pnpId < 0 || index < 0)
        return;
    const int mediaSerial = media.FindColumnNoCase(L"SerialNumber");
    const int mediaTag = media.FindColumnNoCase(L"Tag");

    for (int row = 1; row <= disks.InstanceCount(); ++row) {
        // A NULL size marks a drive without media; an id already in the tree by SamePnpDevice is
        // skipped, so one disk is listed once.
        if (size >= 0 && IsNullText(disks.Cell(row, size)))
            continue;  // a drive without media
        const std::wstring pnp = disks.Cell(row, pnpId);
        if (std::any_of(tree.begin(), tree.end(),
                        [&](const auto& r) { return SamePnpDevice(r.PNPDeviceID, pnp); }))
            continue;
        TTreeData_SMART& r = tree.emplace_back();
        SetCapped(r.PNPDeviceID, pnp, kCapPnpDeviceId);
        // Model and firmware come from the PNP id first; the MODEL column overwrites the model
        // below, and IDENTIFY may later replace firmware and serial.
        SetCapped(r.Model, ModelFromPnpId(pnp), kCapModel);
        SetCapped(r.Firmware, FirmwareFromPnpId(pnp), kCapFirmware);
        // The serial comes from the first Win32_PhysicalMedia row whose Tag equals the disk's
        // DEVICEID, ignoring case.
        if (mediaSerial >= 0 && mediaTag >= 0) {
            const std::wstring device = UpperCase(disks.Cell(row, deviceId));
            for (int m = 1; m <= media.InstanceCount(); ++m) {
                if (UpperCase(media.Cell(m, mediaTag)) == device) {
                    SetCapped(r.SerialNumber, TrimText(media.Cell(m, mediaSerial)), kCapSerialNumber);
                    break;
                }
            }
        }
        const std::wstring indexText = disks.Cell(row, index);
        // A NULL index leaves PhysicalDriveIndex as it was; other unparsable text sets -1, which
        // the drive-index paths refuse.
        if (!IsNullText(indexText))
            r.PhysicalDriveIndex = NumberOr(indexText, -1);
        if (model >= 0)
            SetCapped(r.Model, disks.Cell(row, model), kCapModel);
        if (size >= 0) {
            // Decimal units, rounded half to even: 2000398934016 bytes give 2000398.934, so
            // 2000399 MB, then 2000.399, so 2000 GB.
            const auto bytes = ParseInt64(disks.Cell(row, size)).value_or(0);
            r.SizeMB = RoundHalfEven(static_cast<double>(bytes) / 1e6);
            r.SizeGB = RoundHalfEven(static_cast<double>(r.SizeMB) / 1000);
        }
        if (interfaceType >= 0)
            SetCapped(r.InterfaceType, disks.Cell(row, interfaceType), kCapInterfaceType);
        if (partitions_.InstanceCount() > 0)
            r.Partitions = DriveLettersOfDisk(partitions_, r.PhysicalDriveIndex);
        const struct {
            const wchar_t* name;
            std::int32_t* field;
        } scsi[] = {{L"SCSIBus", &r.SCSIBus},
                    {L"SCSILogicalUnit", &r.SCSILogicalUnit},
                    {L"SCSIPort", &r.SCSIPort},
                    {L"SCSITargetId", &r.SCSITargetId}};
        for (const auto& s : scsi) {
            if (const int column = disks.FindColumnNoCase(s.name); column >= 0)
                *s.field = NumberOr(disks.Cell(row, column), 0);
        }
    }
    // Probing starts once every drive is in the tree, so the serial check sees all of them; drives
    // not yet probed still carry their WMI serial at that point.
    for (TTreeData_SMART& r : tree)
        (void)ProbeSmart(r);
}

// Picks the first kind whose IDENTIFY answer decodes and holds a model: ATA pass-through, then
// before Windows 8 SAT, miniport and SAT again with target id 1, and DFP last. On Windows 8 or
// later a USB drive gets no kind and nothing is sent.
bool SmartEngine::ProbeIdentify(TTreeData_SMART& record) {
    if (isWin8OrLater_ && IsUsb(record)) {
        record.Interface_IDENTIFY = record.Interface_SMART = record.Interface_COMMANDS = kSmartKindNone;
        return false;
    }
    auto attempt = [&](TSmartInterfaceKind kind) {
        record.Interface_IDENTIFY = kind;
        return DecodeIdentify(record) && IdentifyHasModel(record.IdentifyData);
    };
    if (attempt(kSmartKindAtaPassThrough))
        return true;
    if (!isWin8OrLater_) {
        if (attempt(kSmartKindSat) || attempt(kSmartKindScsiMiniport))
            return true;
        // A success with target id 1 keeps that id for every later command; on failure the WMI
        // value is put back.
        const std::int32_t oldTarget = record.SCSITargetId;
        record.SCSITargetId = 1;
        if (attempt(kSmartKindSat))
            return true;
        record.SCSITargetId = oldTarget;
    }
    if (attempt(kSmartKindDfp))
        return true;
    record.Interface_IDENTIFY = kSmartKindNone;
    return false;
}

// Looks for another element of the global tree, told apart by address, with the same trimmed
// serial. An empty serial or no tree counts as not taken, and the record must be one of the tree's
// own elements for the address test to exclude it.
bool SmartEngine::SerialTakenByOtherDrive(const TTreeData_SMART& record) const {
    const std::wstring serial = TrimText(record.SerialNumber);
    if (serial.empty() || !gSmartDriveTree)
        return false;
    return std::any_of(gSmartDriveTree->begin(), gSmartDriveTree->end(), [&](const TTreeData_SMART& other) {
        return &other != &record && TrimText(other.SerialNumber) == serial;
    });
}

// Sets the kind for SMART and other commands alike, enables SMART regardless of the answer and
// reads the data sector. A first attribute id of 0 means no attributes came back. With
// requireUniqueSerial, a serial already held by another drive rejects the kind.
bool SmartEngine::TrySmartKind(TTreeData_SMART& record, TSmartInterfaceKind kind, bool requireUniqueSerial) {
    record.Interface_SMART = record.Interface_COMMANDS = kind;
    (void)SmartCommand(record, {}, 0, 0, kSmartEnableOperations, kAtaSmart);
    std::array<std::uint8_t, kSectorSize> sector{};
    const bool answered = SmartCommand(record, sector, kSectorSize, 0, kSmartReadData, kAtaSmart);
    std::copy_n(sector.begin(), kSmartValuesSize, record.SmartValues.begin());
    if (!answered || SmartAttributeAt(record.SmartValues, 0).id == 0)
        return false;
    return !requireUniqueSerial || !SerialTakenByOtherDrive(record);
}

// Runs IDENTIFY first so that its non-empty firmware and serial replace the WMI ones before the
// unique-serial checks. It then tries SMART kinds in ProbeIdentify's order, then DFP with ATA
// pass-through for other commands. Past the USB check the result is true on every path, even when
// only a fallback is set.
bool SmartEngine::ProbeSmart(TTreeData_SMART& record) {
    if (ProbeIdentify(record)) {
        const std::wstring firmware =
            IdentifyText(record.IdentifyData, kIdentifyFirmwareOffset, kIdentifyFirmwareLength);
        const std::wstring serial =
            IdentifyText(record.IdentifyData, kIdentifySerialOffset, kIdentifySerialLength);
        if (!firmware.empty())
            SetCapped(record.Firmware, firmware, kCapFirmware);
        if (!serial.empty())
            SetCapped(record.SerialNumber, serial, kCapSerialNumber);
    }
    if (isWin8OrLater_ && IsUsb(record)) {
        record.Interface_IDENTIFY = record.Interface_SMART = record.Interface_COMMANDS = kSmartKindNone;
        return false;
    }
    if (TrySmartKind(record, kSmartKindAtaPassThrough, false))
        return true;
    if (!isWin8OrLater_) {
        if (TrySmartKind(record, kSmartKindSat, true) || TrySmartKind(record, kSmartKindScsiMiniport, true))
            return true;
        const std::int32_t oldTarget = record.SCSITargetId;
        record.SCSITargetId = 1;
        if (TrySmartKind(record, kSmartKindSat, true))
            return true;
        record.SCSITargetId = oldTarget;
    }
    record.Interface_SMART = kSmartKindDfp;
    record.Interface_COMMANDS = kSmartKindAtaPassThrough;
    if (DFP_ReadSmart(record) && SmartAttributeAt(record.SmartValues, 0).id != 0)
        return true;
    // Nothing answered. From Windows 8 on, no SMART kind is left; before that, values come from
    // the WMI failure-prediction tables, which Run loads only when some drive ends here.
    if (isWin8OrLater_) {
        record.Interface_SMART = record.Interface_COMMANDS = kSmartKindNone;
    } else {
        record.Interface_SMART = kSmartKindWmi;
        record.Interface_COMMANDS = kSmartKindAtaPassThrough;
    }
    return true;
}

// Loads the WMI failure-prediction data and thresholds and finds their instance-name and
// vendor-data columns. The four global column numbers are reset to -1 first and set only when
// every step works, so after any failure ReadSmartOnce's WMI case reads nothing. A table that is
// missing or has no properties or instances fails without a log line.
bool SmartEngine::Trelvan2_Service() {
    gWmiDataInstanceColumn = gWmiDataVendorColumn = -1;
    gWmiThresholdsInstanceColumn = gWmiThresholdsVendorColumn = -1;
    auto usable = [](const std::optional<WmiTable>& t) {
        return t && t->PropertyCount() > 0 && t->InstanceCount() > 0;
    };
    std::optional<WmiTable> data = wmi_.ReadClass(kWmiRootWmi, L"MSStorageDriver_FailurePredictData");
    if (!usable(data))
        return false;
    std::optional<WmiTable> thresholds =
        wmi_.ReadClass(kWmiRootWmi, L"MSStorageDriver_FailurePredictThresholds");
    if (!usable(thresholds))
        return false;
    failureData_ = std::move(*data);
    failureThresholds_ = std::move(*thresholds);
    const int dataInstance = failureData_.FindColumnNoCase(L"INSTANCENAME");
    const int dataVendor = failureData_.FindColumnNoCase(L"VENDORSPECIFIC");
    if (dataInstance < 0 || dataVendor < 0) {
        log(L"Trelvan2_Service: ***Refresh WMI failed -> MSStorageDriver_FailurePredictData not correct");
        return false;
    }
    const int thresholdsInstance = failureThresholds_.FindColumnNoCase(L"INSTANCENAME");
    const int thresholdsVendor = failureThresholds_.FindColumnNoCase(L"VENDORSPECIFIC");
    if (thresholdsInstance < 0 || thresholdsVendor < 0) {
        log(L"Trelvan2_Service: ***Refresh WMI failed -> MSStorageDriver_FailurePredictThresholds not "
            L"correct");
        return false;
    }
    gWmiDataInstanceColumn = dataInstance;
    gWmiDataVendorColumn = dataVendor;
    gWmiThresholdsInstanceColumn = thresholdsInstance;
    gWmiThresholdsVendorColumn = thresholdsVendor;
    return true;
}

// Zeroes values and thresholds, then reads by the drive's SMART kind; a false result can leave
// them zero or partly filled.
bool SmartEngine::ReadSmartOnce(TTreeData_SMART& r) {
    r.SmartValues.fill(0);
    r.SmartThresholds.fill(0);
    switch (r.Interface_SMART) {
        case kSmartKindNotTested:
        case kSmartKindNone:
            return false;
        case kSmartKindDfp:
            if (!DFP_ReadSmart(r)) {
                log(L"***DFP ReadSmart+Thresholds failed!");
                return false;
            }
            return true;
        case kSmartKindWmi: {
            if (gWmiDataInstanceColumn < 0 || gWmiDataVendorColumn < 0 || gWmiThresholdsVendorColumn < 0)
                return false;
            // Rows count from 1, so 0 means no match; the loop does not stop early, so the last
            // matching row wins.
            int match = 0;
            for (int row = 1; row <= failureData_.InstanceCount(); ++row) {
                // The WMI instance name is the PNP id, upper-cased, often with "_0" appended.
                if (SamePnpDevice(failureData_.Cell(row, gWmiDataInstanceColumn), r.PNPDeviceID))
                    match = row;
            }
            if (match == 0)
                return false;
            const auto values = failureData_.Raw(match, gWmiDataVendorColumn);
            // The vendor data needs at least 373 bytes. Thresholds come from the same row number
            // of the thresholds table and are optional: with fewer than 362 bytes they stay zero
            // and the read still counts as done.
            if (values.size() < 373)
                return false;
            std::copy_n(values.begin(), 373, r.SmartValues.begin());
            const auto thresholds = failureThresholds_.Raw(match, gWmiThresholdsVendorColumn);
            if (thresholds.size() >= 362)
                std::copy_n(thresholds.begin(), 362, r.SmartThresholds.begin());
            return true;
        }
        default: {
            std::array<std::uint8_t, kSectorSize> sector{};
            if (!SmartCommand(r, sector, kSectorSize, 0, kSmartReadData, kAtaSmart)) {
                log(L"***ATA_SMART_READ_VALUES failed!");
                return false;
            }
            std::copy_n(sector.begin(), kSmartValuesSize, r.SmartValues.begin());
            if (!SmartCommand(r, r.SmartThresholds, kSectorSize, 0, kSmartReadThresholds, kAtaSmart)) {
                log(L"***ATA_SMART_READ_THRESHOLDS failed!");
                return false;
            }
            return true;
        }
    }
}

// Marks every attribute unevaluated, then reads up to three times. A retry follows only a
// successful read with at most one attribute, so two such reads mean two 200 ms waits and a third
// read whose result stands. The sleepMs hook, when set, replaces the real wait.
bool SmartEngine::ReadSmartValues(TTreeData_SMART& r) {
    r.AttributeCondition.fill(-1);
    r.AttributeState.fill(kAttrNotEvaluated);
    bool ok = false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        ok = ReadSmartOnce(r);
        // One attribute or none: the drive may not have settled; ask again shortly.
        if (!ok || SmartAttributeCount(r.SmartValues) > 1 || attempt == 2)
            break;
        if (sleepMs)
            sleepMs(200);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return ok;
}

// Drives without a usable SMART kind are skipped. The others get their health calculated even when
// the read failed, from whatever the read left.
void SmartEngine::ReadAndEvaluate(SmartDriveTree& tree, const HealthSettings& settings) {
    for (TTreeData_SMART& r : tree) {
        if (r.Interface_SMART == kSmartKindNotTested || r.Interface_SMART == kSmartKindNone)
            continue;
        (void)ReadSmartValues(r);
        CalculateHealth(r, settings);
    }
}

// The order matters: detection sets each drive's kind, the WMI tables are loaded only when some
// drive fell back to WMI, and reading comes last so those drives find the tables and columns
// ready.
void SmartEngine::Run(SmartDriveTree& tree, const HealthSettings& settings) {
    DetectHarddisks(tree);
    if (std::any_of(tree.begin(), tree.end(),
                    [](const auto& r) { return r.Interface_SMART == kSmartKindWmi; }))
        (void)Trelvan2_Service();
    ReadAndEvaluate(tree, settings);
}
