// analysis/smart_page_rows.cpp — what the drive health page shows, as data: the drive list's texts, the
// attribute rows, the IDENTIFY view's rows and the lines of smartlog.txt. Knows no controls.
#include "analysis/smart_page.h"

#include <cstdio>

#include "analysis/smart_identify.h"
#include "analysis/smart_vocabulary.h"
#include "core/strings.h"
#include "core/strings_win.h"
#include "core/system_routines.h"
#include "core/trim.h"
#include "interface_kit/messages.h"

namespace {

// Produces upper-case hex padded with zeros to `digits` places: (0x1A2B, 4) gives 1A2B and (0xB,
// 2) gives 0B. Values wider than `digits` are printed in full.
std::wstring Hex(unsigned value, int digits) {
    wchar_t buffer[16];
    swprintf(buffer, 16, L"%0*X", digits, value);
    return buffer;
}

// Produces a three-digit, zero-padded decimal for the report columns: 5 becomes 005 and 194 stays
// 194.
std::wstring Three(int value) {
    wchar_t buffer[16];
    swprintf(buffer, 16, L"%03d", value);
    return buffer;
}

// Reads IDENTIFY word n little-endian from bytes 2n and 2n+1, so bytes 0x6B, 0x74 give 0x746B.
std::uint16_t WordOf(const TTreeData_SMART& r, std::size_t n) {
    return static_cast<std::uint16_t>(r.IdentifyData[2 * n] | (r.IdentifyData[2 * n + 1] << 8));
}

}  // namespace

// Multiplies in floating point before rounding: 57 °C gives 134.6, which rounds to 135.
int FahrenheitOf(int celsius) {
    return RoundHalfEven(celsius * 9.0 / 5.0 + 32.0);
}

std::wstring VolumeDisplayName(wchar_t letter, const std::wstring& label) {
    if (label.empty())
        return std::wstring(1, letter) + L":\\";
    return label + L" (" + letter + L":)";
}

std::wstring GroupedNumber(std::int32_t value) {
    // Widened to 64 bits first so that negating the smallest int32 cannot overflow.
    const std::int64_t v = value;
    std::wstring digits = std::to_wstring(v < 0 ? -v : v);
    std::wstring out;
    // A dot goes before each digit that has a multiple of three digits after it. For the seven
    // digits of 1234567 that is before index 1 and index 4, giving 1.234.567.
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += L'.';
        out += digits[i];
    }
    // The sign is added after grouping, so -1843 becomes -1.843.
    return v < 0 ? L"-" + out : out;
}

std::wstring ShortModelName(std::wstring_view model) {
    std::wstring text = Trim(model);
    // The match runs on an upper-cased copy so that case does not matter, while the cut is made on
    // the trimmed original.
    const std::wstring upper = UpperCase(text);
    // Longer suffixes come first because SATA DEVICE ends in ATA DEVICE; testing the shorter one
    // first would leave a stray S. Only the first match is removed, so ST3500418AS ATA Device
    // loses its last ten characters.
    for (std::wstring_view suffix : {L"SATA DISK DEVICE", L"ATA DISK DEVICE", L"IDE DISK DEVICE",
                                     L"SATA DEVICE", L"ATA DEVICE", L"IDE DEVICE"}) {
        if (upper.size() >= suffix.size() &&
            upper.compare(upper.size() - suffix.size(), suffix.size(), suffix) == 0) {
            text.resize(text.size() - suffix.size());
            break;
        }
    }
    return text;
}

std::wstring TemperatureOverviewText(std::int32_t t) {
    // Zero or below means no temperature was read.
    if (t <= 0)
        return L"(n/a - SSD/no sensor)";
    // Each band's upper bound is inclusive: 30 is low, 39 is ok, 40 is high, and 55 or more is
    // critical. For example, 57 yields 57 °C (135 °F) -> followed by the critical text.
    const std::wstring& rating = t <= 25   ? MESSAGE_SMART_OVERVIEW_TEMPERATUR_VERYLOW
                                 : t <= 30 ? MESSAGE_SMART_OVERVIEW_TEMPERATUR_LOW
                                 : t <= 39 ? MESSAGE_SMART_OVERVIEW_TEMPERATUR_OK
                                 : t <= 47 ? MESSAGE_SMART_OVERVIEW_TEMPERATUR_HIGH
                                 : t <= 54 ? MESSAGE_SMART_OVERVIEW_TEMPERATUR_HIGHER
                                           : MESSAGE_SMART_OVERVIEW_TEMPERATUR_CRITICAL;
    return std::to_wstring(t) + L" \u00B0C (" + std::to_wstring(FahrenheitOf(t)) + L" \u00B0F) -> " + rating;
}

std::vector<TTreeData_SMART_RAW> AttributeRows(const TTreeData_SMART& r) {
    std::vector<TTreeData_SMART_RAW> rows;
    // Clamped so that a bad count never indexes past the attribute slots or past AttributeMax,
    // AttributeState and AttributeCondition.
    const int count = std::clamp<int>(r.AttributeCount, 0, static_cast<int>(kSmartAttributeSlots));
    for (int k = 0; k < count; ++k) {
        // Entries are 12 bytes each, starting at offset 2: the ID, two flag bytes (little-endian),
        // the value, the worst, then raw bytes from offset 5. Entry 1 therefore starts at 14.
        const std::size_t at = 2 + 12 * static_cast<std::size_t>(k);
        const int value = r.SmartValues[at + 3], worst = r.SmartValues[at + 4],
                  threshold = std::max(PairedThreshold(r, static_cast<std::size_t>(k)), 0);
        // Skips slots whose value, worst or threshold is above 253, and slots where all three are
        // zero, so unused entries never reach the table.
        if (value > 253 || worst > 253 || threshold > 253 || (value == 0 && worst == 0 && threshold == 0))
            continue;
        TTreeData_SMART_RAW row;
        row.ID = r.SmartValues[at];
        row.Name = std::wstring(SmartAttributeName(row.ID));
        if (row.Name.empty())
            row.Name = L"Unknown/Vendor-specific";
        row.Value = value;
        row.Threshold = threshold;
        row.Worst = worst;
        // Only the four low raw bytes are combined, little-endian. After the cast to int32, a raw
        // value of 2^31 or more prints as negative.
        std::uint32_t raw = 0;
        for (int b = 0; b < 4; ++b)
            raw |= static_cast<std::uint32_t>(r.SmartValues[at + 5 + b]) << (8 * b);
        row.RawText = GroupedNumber(static_cast<std::int32_t>(raw));
        row.MaxValue = r.AttributeMax[k];
        row.Flags = r.SmartValues[at + 1] | (r.SmartValues[at + 2] << 8);
        row.State = r.AttributeState[k];
        row.Condition = r.AttributeCondition[k];
        rows.push_back(std::move(row));
    }
    return rows;
}

// Rows come out in a fixed order of groups, and every group after the first is preceded by a
// spacer row. Bit lines read IDENTIFY words through WordOf and SMART data bytes through smartByte.
std::vector<TTreeData_IdentifyRow> IdentifyRows(const TTreeData_SMART& r, const SmartVolumeInfo& volumes) {
    std::vector<TTreeData_IdentifyRow> rows;
    // Header rows carry a group icon from 2 to 5. Spacers are header rows with no caption and no
    // icon (-1).
    auto header = [&](std::wstring caption, int image) {
        rows.push_back({std::move(caption), L"", true, image});
    };
    auto spacer = [&] { rows.push_back({L"", L"", true, -1}); };
    auto value = [&](std::wstring caption, std::wstring text) {
        rows.push_back({std::move(caption), std::move(text), false, -1});
    };
    // A set bit gets image 0 and the supported text; a clear bit gets image 1 and the
    // not-supported text.
    auto bit = [&](std::wstring caption, unsigned word, int b) {
        const bool set = (word >> b) & 1;
        rows.push_back({std::move(caption), set ? MESSAGE_IDENTIFY_SUPPORTED : MESSAGE_IDENTIFY_NOTSUPPORTED,
                        false, set ? 0 : 1});
    };
    // Reuses bit for the icon, then replaces the text with yes or no based on that icon.
    auto yesNo = [&](std::wstring caption, unsigned word, int b) {
        bit(std::move(caption), word, b);
        rows.back().Value = rows.back().ImageIndex == 0 ? MESSAGE_ASKER_YES : MESSAGE_ASKER_NO;
    };
    // Offsets past the end of the SMART data read as 0, so their bit lines show not supported.
    auto smartByte = [&](std::size_t n) -> unsigned { return n < kSmartValuesSize ? r.SmartValues[n] : 0; };
    auto w = [&](std::size_t n) -> unsigned { return WordOf(r, n); };

    header(MESSAGE_SMART_INFO_HEADER1, 2);
    value(L"Model", IdentifyText(r.IdentifyData, kIdentifyModelOffset, kIdentifyModelLength));
    value(L"Serial", IdentifyText(r.IdentifyData, kIdentifySerialOffset, kIdentifySerialLength));
    value(L"Firmware", IdentifyText(r.IdentifyData, kIdentifyFirmwareOffset, kIdentifyFirmwareLength));
    // Shown only when both USB IDs are nonzero; masking with 0xFFFF keeps each to four hex digits.
    if (r.USB_VendorID != 0 && r.USB_ProductID != 0)
        value(L"USB Bridge", L"Vendor ID = $" + Hex(r.USB_VendorID & 0xFFFF, 4) + L" ; Product ID = $" +
                                 Hex(r.USB_ProductID & 0xFFFF, 4));
    if (!r.Partitions.empty()) {
        spacer();
        header(MESSAGE_SMART_INFO_HEADER7, 2);
        for (wchar_t letter : r.Partitions) {
            std::wstring label, fileSystem, text;
            if (volumes.volumeInformation)
                volumes.volumeInformation(letter, label, fileSystem);
            // If the file system name is empty, whether because the callback is missing or leaves
            // it blank, the volume's value stays empty. Sizes are added only when driveSpace
            // succeeds and reports a total above zero.
            if (!fileSystem.empty()) {
                text = fileSystem;
                std::int64_t freeBytes = 0, totalBytes = 0;
                // Sizes are whole MiB by integer division, so 100 GiB gives 102400 MB.
                if (volumes.driveSpace && volumes.driveSpace(letter, freeBytes, totalBytes) && totalBytes > 0)
                    text += L" ; " + std::to_wstring(totalBytes / 1048576) + L" MB (" +
                            std::to_wstring(freeBytes / 1048576) + L" MB free)";
            }
            value(VolumeDisplayName(letter, label), text);
        }
    }
    spacer();
    header(MESSAGE_SMART_INFO_HEADER2, 2);
    value(L"ATA Revision", r.ATA_Revision);
    value(L"Max UDMA Mode supported", r.UDMA_Max);
    value(L"Active UDMA Mode", r.UDMA_Active);
    value(L"Min MultiwordDmaCycleTime", std::to_wstring(w(65)) + L" ns");
    value(L"Recommended MultiwordDmaCycleTime", std::to_wstring(w(66)) + L" ns");
    value(L"Min PioCycleTimewoFlowCtrl", std::to_wstring(w(67)) + L" ns");
    value(L"Min PioCycleTimeWithFlowCtrl", std::to_wstring(w(68)) + L" ns");
    value(L"Cache", r.CacheSize);
    value(L"ECC Bytes ", std::to_wstring(w(22)));

    spacer();
    header(L"Automatic Acoustic Management (AAM)", 3);
    bit(L"Supports AAM", w(83), 9);
    yesNo(L"Enabled", w(86), 9);
    // The current and recommended levels appear only when the record's AAM_Supported is set,
    // whatever the bit line above shows.
    if (r.AAM_Supported) {
        value(L"Current AAM", L"$" + Hex(r.AAM_Current, 2));
        value(L"Recommended AAM", L"$" + Hex(r.AAM_Recommended, 2));
    }
    spacer();
    header(L"Advanced Power Managment (APM)", 4);
    bit(L"Supports APM", w(83), 3);
    yesNo(L"Enabled", w(86), 3);
    if (r.APM_Supported) {
        value(L"Current APM", L"$" + Hex(r.APM_Current, 2));
        value(L"Recommended APM", L"$" + Hex(r.APM_Recommended, 2));
    }

    spacer();
    header(MESSAGE_SMART_INFO_HEADER3, 2);
    bit(L"S.M.A.R.T.", w(82), 0);
    bit(L"Smart Error Log", w(84), 0);
    bit(L"Smart Selftest", w(84), 1);
    bit(L"Pre-power mode saving capability", smartByte(368), 0);
    bit(L"Auto save capability", smartByte(368), 1);
    bit(L"Abort/restart off-line by host", smartByte(367), 2);
    bit(L"Off-line Read Scanning", smartByte(367), 3);
    static std::wstring* const kTestResults[] = {
        &MESSAGE_SMARTTEST_ERRORTYPE_0, &MESSAGE_SMARTTEST_ERRORTYPE_1, &MESSAGE_SMARTTEST_ERRORTYPE_2,
        &MESSAGE_SMARTTEST_ERRORTYPE_3, &MESSAGE_SMARTTEST_ERRORTYPE_4, &MESSAGE_SMARTTEST_ERRORTYPE_5,
        &MESSAGE_SMARTTEST_ERRORTYPE_6, &MESSAGE_SMARTTEST_ERRORTYPE_7,
    };
    // The upper nibble of byte 363 holds the last self-test result. 15 means in progress, 0 to 7
    // pick a text, and 8 to 14 fall back to the first text; 0x25 gives 2.
    const unsigned result = smartByte(363) >> 4;
    value(L"Last self-test result", result == 15  ? std::wstring(L"In progress")
                                    : result <= 7 ? *kTestResults[result]
                                                  : MESSAGE_SMARTTEST_ERRORTYPE_0);
    value(L"Short test completion time", std::to_wstring(smartByte(372)) + L" " + MESSAGE_IDENTIFY_MINUTES);
    value(L"Extended test completion time",
          std::to_wstring(smartByte(373)) + L" " + MESSAGE_IDENTIFY_MINUTES);
    // The offline collection time is the 16-bit little-endian value of bytes 364 and 365.
    value(L"Total time to complete offline-Collection",
          std::to_wstring(smartByte(364) | (smartByte(365) << 8)) + L" " + MESSAGE_IDENTIFY_SECONDS);

    spacer();
    header(MESSAGE_SMART_INFO_HEADER4, 5);
    bit(L"Security Mode", w(128), 0);
    yesNo(L"Enabled", w(128), 1);
    yesNo(L"Locked", w(128), 2);
    yesNo(L"Frozen", w(128), 3);
    yesNo(L"Count expired", w(128), 4);
    bit(L"\"Enhanced Security Erase\"", w(128), 5);
    value(L"Time for SecurityErase", std::to_wstring(w(89)) + L" min");
    value(L"Time for EnhancedSecure", std::to_wstring(w(90)) + L" min");

    spacer();
    header(MESSAGE_SMART_INFO_HEADER5, 2);
    bit(L"Removeable Media Feature", w(82), 2);
    bit(L"Mandatory Power Managment", w(82), 3);
    bit(L"Write Cache", w(82), 5);
    bit(L"Look-Ahead", w(82), 6);
    bit(L"Host Protected Area", w(82), 10);
    bit(L"NOP-Command", w(82), 14);
    bit(L"DMA-Queue", w(83), 1);
    bit(L"CFA Feature-Set", w(83), 2);
    bit(L"Media status notification feature set", w(83), 4);
    bit(L"PowerUp in Standby", w(83), 5);
    bit(L"ManualPowerUp", w(83), 6);
    bit(L"\"SET MAX security\" extension", w(83), 8);
    bit(L"48-Bit LBA", w(83), 10);
    bit(L"Device Config Overlay", w(83), 11);
    bit(L"Media Card Pass Through", w(84), 3);
    bit(L"Streaming", w(84), 4);
    bit(L"GP-Logging", w(84), 5);
    bit(L"DMA", w(49), 8);
    bit(L"IORDY", w(49), 11);
    bit(L"NV Cache Power-Mode", w(214), 0);
    bit(L"NV Cache Feature", w(214), 4);
    value(L"NV Cache Size", std::to_wstring(w(215)));
    bit(L"Free-fall sensor", w(119), 5);
    bit(L"TRIM (SSD)", w(169), 0);
    // When bit 8 of word 84 is set, the view shows the WWN text. Otherwise the same bit, being
    // clear, yields a not-supported line.
    if ((w(84) >> 8) & 1)
        value(L"64-Bit World Wide ID", r.WWN);
    else
        bit(L"64-Bit World Wide ID", w(84), 8);

    spacer();
    header(MESSAGE_SMART_INFO_HEADER6, 2);
    bit(L"S-ATA I Signaling Speed (1.5 Gb/s)", w(76), 1);
    bit(L"S-ATA II Signaling Speed (3 Gb/s)", w(76), 2);
    bit(L"S-ATA III Signaling Speed (6 Gb/s)", w(76), 3);
    bit(L"Native Command Queuing (NCQ)", w(76), 8);
    bit(L"Unload while NCQ commands outstanding", w(76), 11);
    bit(L"NCQ priority information", w(76), 12);
    bit(L"HIPM requests", w(76), 9);
    bit(L"PHY events counters", w(76), 10);
    bit(L"Nonzero buffer offsets in DMA Setup FIS", w(78), 1);
    bit(L"DMA Setup auto-activate optimization", w(78), 2);
    bit(L"Initiating interface power managment (DIPM)", w(78), 3);
    bit(L"In-order data delivery", w(78), 4);
    bit(L"Software settings preservation", w(78), 6);
    return rows;
}

// Writes one header line with the drive count and a blank line, then a block per drive that ends
// with a blank line.
void WriteDriveReport(std::vector<std::wstring>& lines, const SmartDriveTree& tree) {
    lines.push_back(L"Harddisks detected: " + std::to_wstring(tree.size()));
    lines.emplace_back();
    for (const TTreeData_SMART& r : tree) {
        const std::wstring index = std::to_wstring(r.PhysicalDriveIndex);
        lines.push_back(L"[Harddisk " + index + L" ; Modell=" + r.Model + L" ; Size=" +
                        std::to_wstring(r.SizeGB) + L" GB ; SN=" + r.SerialNumber + L"]");
        if (r.USB_VendorID != 0 && r.USB_ProductID != 0)
            lines.push_back(L"USB-Bridge chip: Vendor ID = $" + Hex(r.USB_VendorID & 0xFFFF, 4) +
                            L" ; Product ID = $" + Hex(r.USB_ProductID & 0xFFFF, 4));
        lines.push_back(L"Physical Drive Index : " + index);
        lines.push_back(L"Interface (SMART) : " + std::wstring(SmartKindName(r.Interface_SMART)));
        lines.push_back(L"Interface (COMMANDS) : " + std::wstring(SmartKindName(r.Interface_COMMANDS)));
        lines.push_back(L"Interface (IDENTIFY) : " + std::wstring(SmartKindName(r.Interface_IDENTIFY)));
        lines.push_back(L"SCSI Bus : " + std::to_wstring(r.SCSIBus));
        lines.push_back(L"SCSI LogicalUnit : " + std::to_wstring(r.SCSILogicalUnit));
        lines.push_back(L"SCSI Port : " + std::to_wstring(r.SCSIPort));
        lines.push_back(L"SCSI TargetID : " + std::to_wstring(r.SCSITargetId));
        lines.push_back(L"Current Health: " + std::to_wstring(r.Health) + L"%");
        lines.push_back(L"Current Performance: " + std::to_wstring(r.Performance) + L"%");
        // A temperature of zero or below prints as N/A.
        lines.push_back(r.Temperature > 0
                            ? L"Current Temperature: " + std::to_wstring(r.Temperature) + L" \u00B0C"
                            : std::wstring(L"Current Temperature: N/A"));
        lines.push_back(L"Contains Partitions: " + r.Partitions);
        lines.push_back(L"HDD-Firmware Revision: " + r.Firmware);
        lines.push_back(L"Reallocated Sectors: " + std::to_wstring(r.ReallocatedSectors));
        lines.push_back(L"Attributes failed: " + std::to_wstring(r.AttributesFailed));
        lines.push_back(L"Attributes warnings: " + std::to_wstring(r.AttributesWarnings));
        // The printed count is the raw AttributeCount, while the lines below stop at the clamped
        // count.
        lines.push_back(L"RAW-Values (" + std::to_wstring(r.AttributeCount) + L" found):");
        const int count = std::clamp<int>(r.AttributeCount, 0, static_cast<int>(kSmartAttributeSlots));
        // Unlike AttributeRows, nothing is skipped here: every slot up to the count gets a line,
        // including empty ones and ones above 253.
        for (int k = 0; k < count; ++k) {
            const std::size_t at = 2 + 12 * static_cast<std::size_t>(k);
            std::uint32_t raw = 0;
            for (int b = 0; b < 4; ++b)
                raw |= static_cast<std::uint32_t>(r.SmartValues[at + 5 + b]) << (8 * b);
            const int condition = r.AttributeCondition[k];
            // For ID 5, value 3, worst 3, threshold 36, condition -1 and raw 1843, the line reads
            // 005 Value=003 Worst=003 Threshold=036 Condition=---- RAW=1.843 followed by one
            // space.
            lines.push_back(Three(r.SmartValues[at]) + L" Value=" + Three(r.SmartValues[at + 3]) +
                            L" Worst=" + Three(r.SmartValues[at + 4]) + L" Threshold=" +
                            Three(std::max(PairedThreshold(r, static_cast<std::size_t>(k)), 0)) +
                            (condition < 0 ? std::wstring(L" Condition=----")
                                           : L" Condition=" + Three(condition) + L"%") +
                            L" RAW=" + GroupedNumber(static_cast<std::int32_t>(raw)) + L" ");
        }
        lines.emplace_back();
    }
}
