// analysis/usb_devices_win.h — the USB enumerator over SetupAPI and the hub I/O controls: every
// present hub, each of its ports, the device's descriptors and strings.
#pragma once

#include "analysis/usb_devices.h"

class SetupApiUsbEnumerator final : public UsbEnumerator {
public:
    std::vector<UsbNodeInfo> Enumerate() override;
};
