// analysis/drive_transport_win.h — the drive transport over CreateFileW and DeviceIoControl.
#pragma once

#include "analysis/drive_transport.h"

class Win32DriveTransport final : public DriveTransport {
public:
    std::unique_ptr<DeviceSession> Open(const std::wstring& device, std::uint32_t& error) override;
    std::wstring ErrorText(std::uint32_t error) override;
};
