// analysis/smart_page_recorded.h — recorded drives for the drive health page's tests and the page
// gallery: a healthy disk with two volumes, a failing hot disk, and a drive that answers nothing.
#pragma once

#include <memory>

#include "analysis/smart_fake_transport.h"
#include "analysis/smart_page.h"
#include "platform/system_objects/wmi_table.h"

// Builds the IDENTIFY block that both answering drives share. Only the model and serial differ,
// and the firmware text is fixed. The words set here are the ones IdentifyRows turns into its
// supported and not-supported lines.
inline IdentifyBuilder RecordedIdentify(std::string_view model, std::string_view serial) {
    IdentifyBuilder b;
    b.Model(model).Serial(serial).Firmware("01.01A01");
    // 16384 / 512 * 2 evaluates to 64, the number written to word 21.
    b.Word(21, 16384 / 512 * 2);                 // cache
    b.Word(49, (1 << 8) | (1 << 11));            // DMA, IORDY
    // IdentifyRows reads bits 1, 2 and 8 of word 76, so the view shows SATA I, SATA II and NCQ as
    // supported and SATA III (bit 3) as not.
    b.Word(76, (1 << 1) | (1 << 2) | (1 << 8));  // SATA I and II, NCQ
    // Word 83 gets bits 9 and 3 added, so AAM and APM both show as supported. Word 82 (0x746B) has
    // bit 0 set, so S.M.A.R.T. shows as supported. Word 84 (0x4163) has bit 8 set, so the view
    // prints the WWN text instead of a not-supported line.
    b.Word(80, 0x00FE).Word(82, 0x746B).Word(83, 0x7F01 | (1 << 9) | (1 << 3)).Word(84, 0x4163);
    // Word 86 sets bit 9 but not bit 3, so AAM reads Enabled: Yes and APM reads Enabled: No.
    b.Word(86, 0x3C01 | (1 << 9)).Word(88, 0x407F).Word(94, 0x80FE).Word(91, 0x0080);
    b.Word(108, 0x5000).Word(109, 0xC5A1).Word(110, 0x2B3C).Word(111, 0x4D5E);
    // 0x0021 sets bits 0 and 5 of word 128, so security mode and enhanced erase show as supported.
    // Enabled, locked, frozen and count expired all read No.
    b.Word(128, 0x0021);
    return b;
}

// The three recorded drives as the engine finds them: 0 healthy (C: and D:), 1 failing and hot (E:),
// 2 without any answer.
inline void RecordDrives(FakeTransport& transport, RecordedWmiSource& wmi) {
    // Drive 0 answers both listed control codes.
    FakeDrive healthy;
    healthy.answers = {kIoctlAtaPassThrough, kIoctlSmartRcvDriveData};
    healthy.identify = RecordedIdentify("WDC WD5000AAKS-00V1A0", "WD-WCAWF1234567").bytes;
    healthy.smart =
        SmartSectors{{1, 200, 200, 51},      {3, 175, 172, 21},     {5, 200, 200, 140}, {9, 95, 95, 0, 4012},
                     {12, 100, 100, 0, 812}, {194, 108, 96, 0, 35}, {197, 200, 200, 0}, {199, 200, 200, 0}};
    // IdentifyRows reads these offsets back. 363 >> 4 is 0, which selects the first self-test
    // result text. 367 = 0x5B gives off-line read scanning but not abort/restart. 368 = 0x03 gives
    // both save capabilities. 372 and 373 give 2 and 84 minutes.
    healthy.smart.data[363] = 0x00;
    healthy.smart.data[367] = 0x5B;
    healthy.smart.data[368] = 0x03;
    healthy.smart.data[372] = 2;
    healthy.smart.data[373] = 84;
    transport.devices[L"\\\\.\\PhysicalDrive0"] = healthy;

    FakeDrive failing;
    failing.answers = {kIoctlAtaPassThrough, kIoctlSmartRcvDriveData};
    failing.identify = RecordedIdentify("ST3500418AS", "9VM12345").bytes;
    // The entry with ID 254 has value 255. AttributeRows drops any entry whose value is above 253,
    // so the table leaves it out, while WriteDriveReport still lists every slot up to the count.
    failing.smart = SmartSectors{{1, 98, 88, 6},       {5, 3, 3, 36, 1843},    {9, 60, 60, 0, 35210},
                                 {194, 57, 40, 0, 57}, {197, 100, 100, 0, 24}, {254, 255, 255, 255}};
    // 0x25 >> 4 is 2, so the IDENTIFY view shows the third self-test result text.
    failing.smart.data[363] = 0x25;
    transport.devices[L"\\\\.\\PhysicalDrive1"] = failing;

    // Maps C: and D: to disk 0 and E: to disk 1, which leaves the third drive without a volume.
    wmi.RecordClass(
        kWmiCimv2, L"Win32_LogicalDiskToPartition",
        WmiTable::FromRows({L"Antecedent", L"Dependent"},
                           {{L"\\\\PC\\root\\cimv2:Win32_DiskPartition.DeviceID=\"Disk #0, Partition #0\"",
                             L"\\\\PC\\root\\cimv2:Win32_LogicalDisk.DeviceID=\"C:\""},
                            {L"\\\\PC\\root\\cimv2:Win32_DiskPartition.DeviceID=\"Disk #0, Partition #1\"",
                             L"\\\\PC\\root\\cimv2:Win32_LogicalDisk.DeviceID=\"D:\""},
                            {L"\\\\PC\\root\\cimv2:Win32_DiskPartition.DeviceID=\"Disk #1, Partition #0\"",
                             L"\\\\PC\\root\\cimv2:Win32_LogicalDisk.DeviceID=\"E:\""}}));
    // Lists three drives. The transport has no device for PhysicalDrive2, so the USB disk gets no
    // answer. The other two model names end in ATA Device, the suffix ShortModelName removes.
    wmi.RecordClass(
        kWmiCimv2, L"Win32_DiskDrive",
        WmiTable::FromRows({L"DeviceID", L"PNPDeviceID", L"Index", L"Model", L"Size", L"InterfaceType",
                            L"SCSIPort", L"SCSITargetId"},
                           {{L"\\\\.\\PHYSICALDRIVE0", L"IDE\\DISKWDC_WD5000AAKS\\5&1", L"0",
                             L"WDC WD5000AAKS-00V1A0 ATA Device", L"500105249280", L"IDE", L"0", L"0"},
                            {L"\\\\.\\PHYSICALDRIVE1", L"IDE\\DISKST3500418AS\\5&2", L"1",
                             L"ST3500418AS ATA Device", L"500105249280", L"IDE", L"1", L"0"},
                            {L"\\\\.\\PHYSICALDRIVE2", L"USBSTOR\\DISK&VEN_GENERIC\\6&3", L"2",
                             L"Generic Flash Disk USB Device", L"8011120640", L"USB", L"0", L"0"}}));
    // Recorded with no rows, so this class yields no serial number for any drive.
    wmi.RecordClass(kWmiCimv2, L"Win32_PhysicalMedia", WmiTable::FromRows({L"SerialNumber", L"Tag"}, {}));
    // Both failure-prediction classes are recorded as failing queries, so this source yields no
    // data from them.
    wmi.RecordFailure(kWmiRootWmi, L"MSStorageDriver_FailurePredictData");
    wmi.RecordFailure(kWmiRootWmi, L"MSStorageDriver_FailurePredictThresholds");
}

// A page source over the recorded drives, volumes C:, D: and E: with fixed sizes.
inline SmartPageSource RecordedSmartSource(FakeTransport** transportOut = nullptr) {
    SmartPageSource source;
    source.isWin8OrLater = true;
    // std::function needs copyable lambdas, so each unique_ptr is held in a shared_ptr. The first
    // call moves the object out, and any later call returns null.
    auto transport = std::make_shared<std::unique_ptr<FakeTransport>>(std::make_unique<FakeTransport>());
    auto wmi = std::make_shared<std::unique_ptr<RecordedWmiSource>>(std::make_unique<RecordedWmiSource>());
    RecordDrives(**transport, **wmi);
    // The raw pointer lets a test change the recorded devices after the page has taken ownership.
    // It stays valid for as long as the owner of the moved-out transport keeps it.
    if (transportOut)
        *transportOut = transport->get();
    source.transport = [transport]() -> std::unique_ptr<DriveTransport> { return std::move(*transport); };
    source.wmi = [wmi]() -> std::unique_ptr<WmiSource> { return std::move(*wmi); };
    source.volumes.volumeInformation = [](wchar_t letter, std::wstring& label, std::wstring& fileSystem) {
        label = letter == L'C' ? L"System" : letter == L'D' ? L"" : L"Archiv";
        fileSystem = L"NTFS";
        return true;
    };
    source.volumes.driveSpace = [](wchar_t letter, std::int64_t& freeBytes, std::int64_t& totalBytes) {
        // The sizes are 100, 365 and 465 GiB, with C: 15 % free, D: 80 % free and E: half free.
        // IdentifyRows therefore shows C: as NTFS ; 102400 MB (15360 MB free).
        totalBytes = (letter == L'C' ? 100LL : letter == L'D' ? 365LL : 465LL) << 30;
        freeBytes = letter == L'C'   ? totalBytes * 15 / 100
                    : letter == L'D' ? totalBytes * 80 / 100
                                     : totalBytes / 2;
        return true;
    };
    return source;
}
