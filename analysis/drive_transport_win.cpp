// analysis/drive_transport_win.cpp — device I/O for the ATA command paths. The request layouts
// are built in ata_requests.cpp; here they meet the SDK's structures, whose sizes and offsets must
// agree with the layouts of this build (the 32-bit program checks the documented 32-bit sizes).
#include "analysis/drive_transport_win.h"

#include <windows.h>

#include <ntddscsi.h>
#include <winioctl.h>

#include <cstddef>

#include "analysis/ata_requests.h"
#include "core/system_routines.h"
#include "core/win_handles.h"

static_assert(sizeof(ATA_PASS_THROUGH_EX) == AtaPassThroughExSize(kHostPointerSize));
static_assert(offsetof(ATA_PASS_THROUGH_EX, DataBufferOffset) == PassThroughPointerOffset(kHostPointerSize));
static_assert(offsetof(ATA_PASS_THROUGH_EX, CurrentTaskFile) ==
              PassThroughPointerOffset(kHostPointerSize) + kHostPointerSize + 8);
static_assert(sizeof(SCSI_PASS_THROUGH) == ScsiPassThroughSize(kHostPointerSize));
static_assert(offsetof(SCSI_PASS_THROUGH, DataBufferOffset) == PassThroughPointerOffset(kHostPointerSize));
static_assert(offsetof(SCSI_PASS_THROUGH, Cdb) ==
              PassThroughPointerOffset(kHostPointerSize) + kHostPointerSize + 4);
#if defined(__i386__)
// The 32-bit program's layouts, as the request tables give them.
static_assert(sizeof(ATA_PASS_THROUGH_EX) == 40);
static_assert(sizeof(SCSI_PASS_THROUGH) == 44);
static_assert(offsetof(SCSI_PASS_THROUGH, SenseInfoOffset) == 24);
static_assert(offsetof(SCSI_PASS_THROUGH, Cdb) == 28);
#endif
static_assert(sizeof(SENDCMDINPARAMS) - 1 == kSendCmdInParamsSent);
static_assert(offsetof(SENDCMDOUTPARAMS, bBuffer) == kSendCmdOutHeader);
static_assert(sizeof(SRB_IO_CONTROL) == kSrbIoControlSize);
static_assert(SMART_RCV_DRIVE_DATA == kIoctlSmartRcvDriveData);
static_assert(IOCTL_ATA_PASS_THROUGH == kIoctlAtaPassThrough);
static_assert(IOCTL_SCSI_PASS_THROUGH == kIoctlScsiPassThrough);
static_assert(IOCTL_SCSI_MINIPORT == kIoctlScsiMiniport);

namespace {

class Win32DeviceSession final : public DeviceSession {
public:
    explicit Win32DeviceSession(UniqueFileHandle file) : file_(std::move(file)) {}

    IoctlAnswer Control(std::uint32_t code,
                        std::span<const std::uint8_t> input,
                        std::size_t outputSize) override {
        IoctlAnswer answer;
        // All four requests are METHOD_BUFFERED, so one buffer serves as input and output.
        std::vector<std::uint8_t> buffer(std::max(input.size(), outputSize), 0);
        std::copy(input.begin(), input.end(), buffer.begin());
        DWORD returned = 0;
        if (!::DeviceIoControl(file_.Get(), code, buffer.data(), static_cast<DWORD>(input.size()),
                               buffer.data(), static_cast<DWORD>(outputSize), &returned, nullptr)) {
            answer.error = ::GetLastError();
            return answer;
        }
        answer.ok = true;
        buffer.resize(std::min<std::size_t>(returned, outputSize));
        answer.output = std::move(buffer);
        return answer;
    }

private:
    UniqueFileHandle file_;
};

}  // namespace

std::unique_ptr<DeviceSession> Win32DriveTransport::Open(const std::wstring& device, std::uint32_t& error) {
    UniqueFileHandle file(::CreateFileW(device.c_str(), GENERIC_READ | GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                        nullptr));
    if (!file) {
        error = ::GetLastError();
        return nullptr;
    }
    error = 0;
    return std::make_unique<Win32DeviceSession>(std::move(file));
}

std::wstring Win32DriveTransport::ErrorText(std::uint32_t error) {
    return GetErrorText(error);
}
