// analysis/smart_identify.h — decoding of the IDENTIFY DEVICE sector into the drive record.
// Pure: works on the 512 bytes the command path left in `IdentifyData`; any bytes are accepted.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "analysis/smart_record.h"

// Byte offsets and lengths of the IDENTIFY strings.
inline constexpr std::size_t kIdentifySerialOffset = 20;  // words 10..19
inline constexpr std::size_t kIdentifySerialLength = 20;
inline constexpr std::size_t kIdentifyFirmwareOffset = 46;  // words 23..26
inline constexpr std::size_t kIdentifyFirmwareLength = 8;
inline constexpr std::size_t kIdentifyModelOffset = 54;  // words 27..46
inline constexpr std::size_t kIdentifyModelLength = 40;

// Empties every field that IDENTIFY decoding fills, IdentifyData included.
void ClearIdentifyFields(TTreeData_SMART& record) noexcept;

// Rewrites the serial number, firmware and model of `record.IdentifyData` in reading order (bytes of
// each word swapped, blanks trimmed, NUL-padded) and fills ATA_Revision, CacheSize, the UDMA texts,
// the world wide name and the AAM/APM fields from the sector.
void DecodeIdentifySector(TTreeData_SMART& record);

// A string of the decoded sector, up to its first NUL.
std::wstring IdentifyText(const std::array<std::uint8_t, kSectorSize>& data,
                          std::size_t offset,
                          std::size_t length);
// True when one of the first three model bytes is not 0 (a drive that really answered).
bool IdentifyHasModel(const std::array<std::uint8_t, kSectorSize>& data) noexcept;

// The pieces, exposed for tests.
std::wstring AtaRevisionText(std::uint16_t word80, std::uint16_t word81);
std::wstring CacheSizeText(std::uint16_t word21);
std::wstring UdmaModeText(std::uint8_t modeBits);
