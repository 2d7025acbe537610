// Tests of detection, probing order, SMART reading and the whole run, over recorded WMI tables
// and a fake transport that answers with recorded sectors.
#include "analysis/smart_engine.h"

#include <doctest/doctest.h>

#include "analysis/smart_fake_transport.h"
#include "analysis/smart_identify.h"

namespace {

// Tests the engine without hardware. Each case builds a Rig, records WMI classes on its
// RecordedWmiSource and places FakeDrive entries under device paths on its FakeTransport, then
// calls one engine entry point. Results are checked on the SmartDriveTree records and on the
// transport's log of sent requests, whose order of codes shows which command paths were tried and
// in what sequence. Pauses between read retries are recorded instead of waited out, so retry
// timing is checked at no cost. These two paths are the exact keys the fake transport looks up for
// drive indexes 0 and 1.
const std::wstring kDrive0 = L"\\\\.\\PhysicalDrive0";
const std::wstring kDrive1 = L"\\\\.\\PhysicalDrive1";

// Rows must list their values in this column order: DeviceID, PNPDeviceID, Index, Model, Size,
// InterfaceType, SCSIPort, SCSITargetId.
WmiTable DiskDrives(std::vector<std::vector<std::wstring>> rows) {
    return WmiTable::FromRows({L"DeviceID", L"PNPDeviceID", L"Index", L"Model", L"Size", L"InterfaceType",
                               L"SCSIPort", L"SCSITargetId"},
                              std::move(rows));
}

// Disk 1 has two partitions (D and E) and disk 10 has one (X), so a lookup for disk 1 must not
// match the prefix of "Disk #10". The last row has no "=" in its antecedent and must be skipped
// without breaking the rest.
WmiTable Partitions() {
    return WmiTable::FromRows(
        {L"Antecedent", L"Dependent"},
        {{L"\\\\PC\\root\\cimv2:Win32_DiskPartition.DeviceID=\"Disk #0, Partition #0\"",
          L"\\\\PC\\root\\cimv2:Win32_LogicalDisk.DeviceID=\"C:\""},
         {L"\\\\PC\\root\\cimv2:Win32_DiskPartition.DeviceID=\"Disk #1, Partition #0\"",
          L"\\\\PC\\root\\cimv2:Win32_LogicalDisk.DeviceID=\"D:\""},
         {L"\\\\PC\\root\\cimv2:Win32_DiskPartition.DeviceID=\"Disk #10, Partition #0\"",
          L"\\\\PC\\root\\cimv2:Win32_LogicalDisk.DeviceID=\"X:\""},
         {L"\\\\PC\\root\\cimv2:Win32_DiskPartition.DeviceID=\"Disk #1, Partition #1\"",
          L"\\\\PC\\root\\cimv2:Win32_LogicalDisk.DeviceID=\"E:\""},
         {L"garbage without equals", L"\\\\PC\\root\\cimv2:Win32_LogicalDisk.DeviceID=\"F:\""}});
}

// The third attribute, id 194, carries 35, which the tests later read back as the drive's
// Temperature.
const SmartSectors kGoodSmart{{1, 100, 100, 50}, {5, 100, 100, 10}, {194, 40, 40, 0, 35}};

// The drive answers only the IOCTL codes in `codes` and fails every other one. The default serial
// WD-123 is the one the duplicate-serial test plants on another record.
FakeDrive Answering(std::set<std::uint32_t> codes,
                    std::string_view model = "WDC WD5000AAKS",
                    std::string_view serial = "WD-123") {
    FakeDrive d;
    d.answers = std::move(codes);
    d.identify = IdentifyBuilder{}.Model(model).Serial(serial).Firmware("01.01A01").bytes;
    d.smart = kGoodSmart;
    return d;
}

// The engine keeps references to transport and wmi, and sleepMs captures this, so a Rig must stay
// in place and outlive every engine it builds.
struct Rig {
    FakeTransport transport;
    RecordedWmiSource wmi;
    std::vector<int> sleeps;
    SmartEngine Engine(bool win8) {
        SmartEngine engine(transport, wmi, win8);
        // Each pause is appended to sleeps instead of being waited out; the retry test expects
        // exactly {200, 200}.
        engine.sleepMs = [this](int ms) { sleeps.push_back(ms); };
        return engine;
    }
    // Gives the IOCTL codes in the order they were sent, which is what the probing-order checks
    // compare against.
    std::vector<std::uint32_t> Codes() const {
        std::vector<std::uint32_t> codes;
        for (const SentRequest& s : transport.sent)
            codes.push_back(s.code);
        return codes;
    }
};

}  // namespace

// The IDE id yields the model before the underscore padding and the firmware after it. An id
// without that form yields "SCSI", and an empty id yields empty text. Letters gather in row order
// per disk, and a negative index finds none. A "_0" suffix matches in either direction and ignores
// case, while "_1" does not match.
TEST_CASE("pieces of detection") {
    CHECK(ModelFromPnpId(L"IDE\\DISKWDC_WD5000AAKS-00V1A0___________________01.01A01\\5&1&0&0") ==
          L"WDC_WD5000AAKS-00V1A0");
    CHECK(FirmwareFromPnpId(L"IDE\\DISKWDC_WD5000AAKS-00V1A0___________________01.01A01\\5&1&0&0") ==
          L"01.01A01");
    CHECK(FirmwareFromPnpId(L"SCSI\\DISK&VEN_ATA\\4&2") == L"SCSI");
    CHECK(FirmwareFromPnpId(L"") == L"");
    CHECK(DriveLettersOfDisk(Partitions(), 1) == L"DE");
    CHECK(DriveLettersOfDisk(Partitions(), 10) == L"X");
    CHECK(DriveLettersOfDisk(Partitions(), 0) == L"C");
    CHECK(DriveLettersOfDisk(Partitions(), -1) == L"");
    CHECK(SamePnpDevice(L"ide\\disk_x", L"IDE\\DISK_X_0"));
    CHECK(SamePnpDevice(L"IDE\\DISK_X_0", L"ide\\disk_x"));
    CHECK_FALSE(SamePnpDevice(L"", L""));
    CHECK_FALSE(SamePnpDevice(L"A", L"A_1"));
}

// Five WMI rows give three records. PHYSICALDRIVE9's PNP id "ide\disk_a_0" is the same device as
// disk A, so it is dropped, and the card reader row is left out as well.
TEST_CASE("detection lists each physical drive once, with its letters and size") {
    Rig rig;
    rig.wmi.RecordClass(kWmiCimv2, L"Win32_LogicalDiskToPartition", Partitions());
    rig.wmi.RecordClass(
        kWmiCimv2, L"Win32_DiskDrive",
        DiskDrives({
            {L"\\\\.\\PHYSICALDRIVE0", L"IDE\\DISK_A", L"0", L"Disk A", L"500107862016", L"IDE", L"0", L"0"},
            {L"\\\\.\\PHYSICALDRIVE9", L"ide\\disk_a_0", L"9", L"Disk A again", L"1", L"IDE", L"0", L"0"},
            {L"\\\\.\\PHYSICALDRIVE1", L"SCSI\\DISK_B", L"1", L"Disk B", L"2000398934016", L"SCSI", L"2",
             L"1"},
            {L"\\\\.\\PHYSICALDRIVE2", L"USBSTOR\\CARD", L"2", L"Card reader", L"NULL", L"USB", L"0", L"0"},
            {L"\\\\.\\PHYSICALDRIVE3", L"IDE\\DISK_C", L"NULL", L"Disk C", L"garbage", L"IDE", L"x", L"0"},
        }));
    rig.wmi.RecordClass(
        kWmiCimv2, L"Win32_PhysicalMedia",
        WmiTable::FromRows({L"SerialNumber", L"Tag"}, {{L"  SER-B  ", L"\\\\.\\physicaldrive1"}}));
    SmartEngine engine = rig.Engine(false);
    SmartDriveTree tree;
    engine.DetectHarddisks(tree);

    // Records keep the order of the surviving rows: Disk A, Disk B, Disk C.
    REQUIRE(tree.size() == 3);
    CHECK(tree[0].Model == L"Disk A");
    CHECK(tree[0].PhysicalDriveIndex == 0);
    // Size 500107862016 bytes gives 500107.86 MB, stored as 500108, and 500 GB.
    CHECK(tree[0].SizeMB == 500108);
    CHECK(tree[0].SizeGB == 500);
    CHECK(tree[0].Partitions == L"C");
    // The serial comes from Win32_PhysicalMedia with its spaces trimmed, matched through a Tag
    // that differs from DeviceID in letter case.
    CHECK(tree[1].SerialNumber == L"SER-B");
    CHECK(tree[1].Partitions == L"DE");
    CHECK(tree[1].SCSIPort == 2);
    CHECK(tree[1].SCSITargetId == 1);
    CHECK(tree[2].PhysicalDriveIndex == -1);  // index NULL
    CHECK(tree[2].SizeMB == 0);               // size not a number
    CHECK(tree[2].Partitions.empty());
    // Nothing answers: every drive ends without a path, before Windows 8 on WMI for SMART.
    for (const TTreeData_SMART& r : tree) {
        CHECK(r.Interface_IDENTIFY == kSmartKindNone);
        CHECK(r.Interface_SMART == kSmartKindWmi);
        CHECK(r.Interface_COMMANDS == kSmartKindAtaPassThrough);
    }
}

// The tree starts with two records and still ends empty, so detection clears it even when the
// table lacks the columns it needs or the WMI query fails.
TEST_CASE("detection without the key columns or without WMI adds nothing") {
    Rig rig;
    rig.wmi.RecordClass(kWmiCimv2, L"Win32_DiskDrive",
                        WmiTable::FromRows({L"DeviceID", L"Model"}, {{L"x", L"y"}}));
    SmartEngine engine = rig.Engine(false);
    SmartDriveTree tree(2);
    engine.DetectHarddisks(tree);
    CHECK(tree.empty());

    Rig broken;
    broken.wmi.RecordFailure(kWmiCimv2, L"Win32_DiskDrive");
    SmartEngine engine2 = broken.Engine(false);
    engine2.DetectHarddisks(tree);
    CHECK(tree.empty());
}

TEST_CASE("probing order per Windows version") {
    // Only the DFP path answers, so each earlier path is tried and fails first.
    SUBCASE("before Windows 8 a drive on DFP only is found on DFP after all other tries") {
        Rig rig;
        rig.transport.devices[kDrive0] = Answering({kIoctlSmartRcvDriveData});
        SmartEngine engine = rig.Engine(false);
        SmartDriveTree tree(1);
        tree[0].PhysicalDriveIndex = 0;
        CHECK(engine.ProbeSmart(tree[0]));
        CHECK(tree[0].Interface_IDENTIFY == kSmartKindDfp);
        CHECK(tree[0].Interface_SMART == kSmartKindDfp);
        CHECK(tree[0].Interface_COMMANDS == kSmartKindAtaPassThrough);
        CHECK(tree[0].SerialNumber == L"WD-123");
        CHECK(tree[0].Firmware == L"01.01A01");
        // IDENTIFY: ATA, SAT, (miniport: no \\.\Scsi0: device), SAT target 1, DFP;
        // SMART: ATA enable+read, SAT enable+read, SAT target 1 enable+read, DFP enable+read+thresholds.
        const std::vector<std::uint32_t> expected = {
            kIoctlAtaPassThrough,   kIoctlScsiPassThrough, kIoctlScsiPassThrough,   kIoctlSmartRcvDriveData,
            kIoctlAtaPassThrough,   kIoctlAtaPassThrough,  kIoctlScsiPassThrough,   kIoctlScsiPassThrough,
            kIoctlScsiPassThrough,  kIoctlScsiPassThrough, kIoctlSmartRcvDriveData, kIoctlSmartRcvDriveData,
            kIoctlSmartRcvDriveData};
        // No "\\.\Scsi0:" device is registered, so the miniport's open fails before any request
        // and adds no code to this list.
        CHECK(rig.Codes() == expected);
        // The last three requests succeeded, yet the code stays 1 (the fake's failure code), so
        // successful requests do not clear the last error.
        CHECK(engine.gSmartLastError == 1);
    }
    // The interface type is lower case here, and the skip still applies to it.
    SUBCASE("Windows 8: a USB disk gets no request at all") {
        Rig rig;
        rig.transport.devices[kDrive0] = Answering({kIoctlAtaPassThrough});
        SmartEngine engine = rig.Engine(true);
        SmartDriveTree tree(1);
        tree[0].PhysicalDriveIndex = 0;
        tree[0].InterfaceType = L"usb";
        CHECK_FALSE(engine.ProbeSmart(tree[0]));
        CHECK(tree[0].Interface_IDENTIFY == kSmartKindNone);
        CHECK(tree[0].Interface_SMART == kSmartKindNone);
        CHECK(tree[0].Interface_COMMANDS == kSmartKindNone);
        CHECK(rig.transport.sent.empty());
    }
    // No code answers; the loop checks that no SAT or miniport request was even tried.
    SUBCASE("Windows 8: an internal disk tries only ATA pass-through and DFP") {
        Rig rig;
        rig.transport.devices[kDrive0] = Answering({});
        SmartEngine engine = rig.Engine(true);
        SmartDriveTree tree(1);
        tree[0].PhysicalDriveIndex = 0;
        CHECK(engine.ProbeSmart(tree[0]));
        CHECK(tree[0].Interface_SMART == kSmartKindNone);
        CHECK(tree[0].Interface_COMMANDS == kSmartKindNone);
        for (const SentRequest& s : rig.transport.sent)
            CHECK((s.code == kIoctlAtaPassThrough || s.code == kIoctlSmartRcvDriveData));
    }
    // ATA answers at once, so probing stops there without trying SAT, the miniport or DFP.
    SUBCASE("ATA pass-through answers at once") {
        Rig rig;
        rig.transport.devices[kDrive0] = Answering({kIoctlAtaPassThrough});
        SmartEngine engine = rig.Engine(false);
        SmartDriveTree tree(1);
        tree[0].PhysicalDriveIndex = 0;
        CHECK(engine.ProbeSmart(tree[0]));
        CHECK(tree[0].Interface_IDENTIFY == kSmartKindAtaPassThrough);
        CHECK(tree[0].Interface_SMART == kSmartKindAtaPassThrough);
        CHECK(rig.transport.sent.size() == 3);  // IDENTIFY, ENABLE, READ DATA
        CHECK(IdentifyText(tree[0].IdentifyData, kIdentifyModelOffset, kIdentifyModelLength) ==
              L"WDC WD5000AAKS");
    }
}

// Without SetDriveTree the engine has no other records to compare serials against.
TEST_CASE("a SAT answer with another drive's serial is rejected") {
    Rig rig;
    // Drive 1 answers SAT, but with the identity of drive 0 (a controller speaking for another disk).
    rig.transport.devices[kDrive1] = Answering({kIoctlScsiPassThrough}, "WDC WD5000AAKS", "WD-123");
    SmartEngine engine = rig.Engine(false);
    SmartDriveTree tree(2);
    engine.SetDriveTree(&tree);
    tree[0].PhysicalDriveIndex = 0;
    tree[0].SerialNumber = L"WD-123";
    tree[1].PhysicalDriveIndex = 1;
    CHECK(engine.ProbeSmart(tree[1]));
    // IDENTIFY over SAT is still accepted; only the SMART path is refused for the duplicate serial
    // WD-123, and it falls back to WMI because this is before Windows 8.
    CHECK(tree[1].Interface_IDENTIFY == kSmartKindSat);
    CHECK(tree[1].Interface_SMART == kSmartKindWmi);  // SAT refused, nothing else answered
}

TEST_CASE("reading SMART values") {
    // Two recorded pauses and six requests mean three attempts in all, since one attribute is too
    // few to accept on the first read.
    SUBCASE("a read with one attribute is repeated twice, 200 ms apart") {
        Rig rig;
        FakeDrive drive = Answering({kIoctlAtaPassThrough});
        drive.smart = SmartSectors{{5, 100, 100, 10}};
        rig.transport.devices[kDrive0] = drive;
        SmartEngine engine = rig.Engine(false);
        TTreeData_SMART r;
        r.PhysicalDriveIndex = 0;
        r.Interface_SMART = r.Interface_COMMANDS = kSmartKindAtaPassThrough;
        CHECK(engine.ReadSmartValues(r));
        CHECK(rig.transport.sent.size() == 6);
        CHECK(rig.sleeps == std::vector<int>{200, 200});
    }
    // A 100-byte answer cannot hold a 512-byte sector past its data offset, so both the SMART read
    // and IDENTIFY decoding fail, and health is -1 because no values were read.
    SUBCASE("a truncated answer is no sector") {
        Rig rig;
        FakeDrive drive = Answering({kIoctlAtaPassThrough});
        drive.truncateTo = 100;
        rig.transport.devices[kDrive0] = drive;
        SmartEngine engine = rig.Engine(false);
        TTreeData_SMART r;
        r.PhysicalDriveIndex = 0;
        r.Interface_SMART = r.Interface_COMMANDS = kSmartKindAtaPassThrough;
        CHECK_FALSE(engine.ReadSmartValues(r));
        CalculateHealth(r, {});
        CHECK(r.Health == -1);
        CHECK_FALSE(engine.DecodeIdentify(r));
    }
    // On Windows 8 only ATA pass-through and DFP are tried; both answer, but with a zeroed model,
    // so neither is taken as the path.
    SUBCASE("an all-zero IDENTIFY model means the path does not answer") {
        Rig rig;
        FakeDrive drive = Answering({kIoctlAtaPassThrough, kIoctlSmartRcvDriveData});
        drive.identify = {};
        rig.transport.devices[kDrive0] = drive;
        SmartEngine engine = rig.Engine(true);
        TTreeData_SMART r;
        r.PhysicalDriveIndex = 0;
        CHECK_FALSE(engine.ProbeIdentify(r));
        CHECK(r.Interface_IDENTIFY == kSmartKindNone);
    }
    // The PNP id "ide\disk_a" matches the instance "IDE\DISK_A_0" through the "_0" rule, so the
    // first instance is skipped. Values and thresholds come from the VendorSpecific bytes given
    // with each instance.
    SUBCASE("the WMI path matches an instance name with _0 and takes the vendor bytes") {
        Rig rig;
        WmiTable data({L"InstanceName", L"VendorSpecific", L"Active"});
        data.AddInstance({L"IDE\\OTHER_0", L"", L"True"}, {{}, std::vector<std::uint8_t>(512, 0), {}});
        data.AddInstance({L"IDE\\DISK_A_0", L"", L"True"},
                         {{}, {kGoodSmart.data.begin(), kGoodSmart.data.end()}, {}});
        WmiTable thresholds({L"InstanceName", L"VendorSpecific"});
        thresholds.AddInstance({L"IDE\\OTHER_0", L""}, {{}, std::vector<std::uint8_t>(512, 0)});
        thresholds.AddInstance({L"IDE\\DISK_A_0", L""},
                               {{}, {kGoodSmart.thresholds.begin(), kGoodSmart.thresholds.end()}});
        rig.wmi.RecordClass(kWmiRootWmi, L"MSStorageDriver_FailurePredictData", data);
        rig.wmi.RecordClass(kWmiRootWmi, L"MSStorageDriver_FailurePredictThresholds", thresholds);
        SmartEngine engine = rig.Engine(false);
        TTreeData_SMART r;
        r.PNPDeviceID = L"ide\\disk_a";
        r.Interface_SMART = kSmartKindWmi;
        // The WMI tables are empty until Trelvan2_Service fills them, so the read fails before
        // that.
        CHECK_FALSE(engine.ReadSmartValues(r));  // tables not refreshed yet
        REQUIRE(engine.Trelvan2_Service());
        CHECK(engine.ReadSmartValues(r));
        CalculateHealth(r, {});
        CHECK(r.AttributeCount == 3);
        CHECK(r.Temperature == 35);
        CHECK(r.Health == 100);

        // Vendor bytes too short: no values.
        WmiTable shortData({L"InstanceName", L"VendorSpecific"});
        // This table has no Active column and the refresh still succeeds, yet the 100 vendor bytes
        // are too short for a values sector.
        shortData.AddInstance({L"IDE\\DISK_A_0", L""}, {{}, std::vector<std::uint8_t>(100, 1)});
        rig.wmi.RecordClass(kWmiRootWmi, L"MSStorageDriver_FailurePredictData", shortData);
        REQUIRE(engine.Trelvan2_Service());
        CHECK_FALSE(engine.ReadSmartValues(r));
    }
    // The data table lacks VendorSpecific, so the refresh is refused and logs exactly one line
    // naming that class.
    SUBCASE("failure tables without the needed columns are refused") {
        Rig rig;
        rig.wmi.RecordClass(kWmiRootWmi, L"MSStorageDriver_FailurePredictData",
                            WmiTable::FromRows({L"InstanceName"}, {{L"x"}}));
        rig.wmi.RecordClass(kWmiRootWmi, L"MSStorageDriver_FailurePredictThresholds",
                            WmiTable::FromRows({L"InstanceName", L"VendorSpecific"}, {{L"x", L""}}));
        std::vector<std::wstring> logged;
        SmartEngine engine = rig.Engine(false);
        engine.log = [&](std::wstring_view text) { logged.emplace_back(text); };
        CHECK_FALSE(engine.Trelvan2_Service());
        REQUIRE(logged.size() == 1);
        CHECK(logged[0].find(L"MSStorageDriver_FailurePredictData not correct") != std::wstring::npos);
    }
}

// On Windows 8 with ATA answering, one Run detects the drive, takes the serial from IDENTIFY,
// reads SMART and evaluates it, all without a partitions table.
TEST_CASE("a whole run detects, reads and evaluates") {
    Rig rig;
    rig.wmi.RecordClass(kWmiCimv2, L"Win32_DiskDrive",
                        DiskDrives({{L"\\\\.\\PHYSICALDRIVE0", L"IDE\\DISK_A", L"0", L"WDC WD5000AAKS",
                                     L"500107862016", L"IDE", L"0", L"0"}}));
    rig.transport.devices[kDrive0] = Answering({kIoctlAtaPassThrough});
    SmartEngine engine = rig.Engine(true);
    SmartDriveTree tree;
    engine.Run(tree, {});
    REQUIRE(tree.size() == 1);
    CHECK(tree[0].Health == 100);
    CHECK(tree[0].Performance == 100);
    CHECK(tree[0].Temperature == 35);
    CHECK(tree[0].SerialNumber == L"WD-123");
}
