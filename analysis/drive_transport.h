// analysis/drive_transport.h — how the drive health engine reaches a device: open a device by
// name, send control requests on it, close it. The Win32 implementation sits in
// drive_transport_win.*; tests answer with recorded sectors.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct IoctlAnswer {
    bool ok = false;
    std::uint32_t error = 0;           // the system error code when !ok
    std::vector<std::uint8_t> output;  // the bytes returned (its size is the returned count)
};

// One open device; closed when the object dies.
class DeviceSession {
public:
    virtual ~DeviceSession() = default;
    [[nodiscard]] virtual IoctlAnswer Control(std::uint32_t code,
                                              std::span<const std::uint8_t> input,
                                              std::size_t outputSize) = 0;
};

class DriveTransport {
public:
    virtual ~DriveTransport() = default;
    // Opens `device` (\\.\PhysicalDriveN, \\.\ScsiN:) for reading and writing, shared; nullptr and
    // `error` set on failure.
    [[nodiscard]] virtual std::unique_ptr<DeviceSession> Open(const std::wstring& device,
                                                              std::uint32_t& error) = 0;
    // The system's message text of an error code (empty where there is none).
    virtual std::wstring ErrorText(std::uint32_t error) {
        return error ? L"error " + std::to_wstring(error) : L"";
    }
};
