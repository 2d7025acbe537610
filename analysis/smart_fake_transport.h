// analysis/smart_fake_transport.h — a drive transport for tests: devices that answer chosen
// request kinds with recorded IDENTIFY and SMART sectors, and a log of every request sent.
#pragma once

#include <map>
#include <set>

#include "analysis/ata_requests.h"
#include "analysis/drive_transport.h"
#include "analysis/smart_test_data.h"

// Describes one device the fake transport serves: which codes it answers, the IDENTIFY sector and
// SMART sectors it returns, and optional truncation or target filtering.
struct FakeDrive {
    std::set<std::uint32_t> answers;  // IOCTL codes the device serves
    std::array<std::uint8_t, kSectorSize> identify{};
    SmartSectors smart{};
    std::size_t truncateTo = SIZE_MAX;  // answers cut to this many bytes
    int onlyTargetId = -1;              // SAT and miniport answer only for this device byte
};

// One logged request: the device path it was sent to, its code, a copy of the raw input, and the
// command and feature bytes read from that input at offsets that depend on the code.
struct SentRequest {
    std::wstring device;
    std::uint32_t code;
    std::vector<std::uint8_t> input;
    std::uint8_t command;
    std::uint8_t feature;
};

// Devices are found by exact path string. Opening an unknown path reports 2 and returns no
// session, so a failed open leaves no entry in sent. Each session refers to its map entry, so
// entries must not be erased while a session lives.
class FakeTransport final : public DriveTransport {
public:
    std::map<std::wstring, FakeDrive> devices;
    std::vector<SentRequest> sent;

    std::unique_ptr<DeviceSession> Open(const std::wstring& device, std::uint32_t& error) override {
        auto it = devices.find(device);
        if (it == devices.end()) {
            error = 2;  // ERROR_FILE_NOT_FOUND
            return nullptr;
        }
        return std::make_unique<Session>(*this, device, it->second);
    }

private:
    class Session final : public DeviceSession {
    public:
        Session(FakeTransport& owner, std::wstring device, FakeDrive& drive)
            : owner_(owner), device_(std::move(device)), drive_(drive) {}

        // Reads command, feature and target byte from offsets that depend on the code, logs the
        // request and then decides the answer, so refused requests also appear in sent. Bytes past
        // the end of the input read as 0.
        IoctlAnswer Control(std::uint32_t code,
                            std::span<const std::uint8_t> input,
                            std::size_t outputSize) override {
            std::uint8_t command = 0, feature = 0, device = 0;
            std::size_t dataOffset = 0;
            const std::size_t taskFile = PassThroughPointerOffset(kHostPointerSize) + kHostPointerSize + 8;
            const std::size_t cdb = PassThroughPointerOffset(kHostPointerSize) + kHostPointerSize + 4;
            auto at = [&](std::size_t i) -> std::uint8_t { return i < input.size() ? input[i] : 0; };
            switch (code) {
                case kIoctlSmartRcvDriveData:
                    command = at(10), feature = at(4), dataOffset = kSendCmdOutHeader;
                    break;
                case kIoctlAtaPassThrough:
                    command = at(taskFile + 6), feature = at(taskFile);
                    dataOffset = AtaPassThroughExSize(kHostPointerSize) + 4;
                    break;
                case kIoctlScsiPassThrough:
                    command = at(cdb + 9), feature = at(cdb + 3), device = at(cdb + 8);
                    dataOffset = ScsiPassThroughSize(kHostPointerSize) + 4 + 32;
                    break;
                case kIoctlScsiMiniport:
                    command = at(38), feature = at(32), device = at(40);
                    dataOffset = kSrbIoControlSize + kSendCmdOutHeader;
                    break;
                default:
                    break;
            }
            owner_.sent.push_back({device_, code, {input.begin(), input.end()}, command, feature});
            IoctlAnswer answer;
            // The target byte is compared only for SAT and miniport requests, and only when
            // onlyTargetId is set.
            const bool targeted = code == kIoctlScsiPassThrough || code == kIoctlScsiMiniport;
            if (!drive_.answers.count(code) ||
                (targeted && drive_.onlyTargetId >= 0 && device != drive_.onlyTargetId)) {
                answer.error = 1;  // ERROR_INVALID_FUNCTION
                return answer;
            }
            answer.ok = true;
            // The output is zero-filled to the requested size. IDENTIFY is chosen by command, and
            // the SMART sectors by feature. Any other request, such as ENABLE, succeeds with
            // zeros, and data is copied only when the output has room for a whole sector after the
            // code's data offset.
            answer.output.assign(outputSize, 0);
            const std::uint8_t* data = nullptr;
            if (command == kAtaIdentifyDevice)
                data = drive_.identify.data();
            else if (feature == kSmartReadData)
                data = drive_.smart.data.data();
            else if (feature == kSmartReadThresholds)
                data = drive_.smart.thresholds.data();
            if (data && outputSize >= dataOffset + kSectorSize)
                std::copy_n(data, kSectorSize,
                            answer.output.begin() + static_cast<std::ptrdiff_t>(dataOffset));
            // Truncation happens after the copy, so a cut below the data offset plus 512 leaves no
            // complete sector.
            if (answer.output.size() > drive_.truncateTo)
                answer.output.resize(drive_.truncateTo);
            return answer;
        }

    private:
        FakeTransport& owner_;
        std::wstring device_;
        FakeDrive& drive_;
    };
};
