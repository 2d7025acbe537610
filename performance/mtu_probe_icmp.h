// performance/mtu_probe_icmp.h — the system's echo path: Winsock's name lookup and the ICMP functions
// of iphlpapi.dll. A request waits on a thread of its own, so Stop is answered while a probe is under
// way; a request left behind by Stop finishes on that thread with its own copy of the handle.
#pragma once

#include <memory>

#include "performance/mtu_probe.h"

class IcmpEchoPath : public EchoPath {
public:
    IcmpEchoPath();
    ~IcmpEchoPath() override;
    bool Open() override;
    bool Resolve(const std::wstring& host, IPv4Address& address) override;
    std::optional<EchoReply> Send(const IPv4Address& address,
                                  int size,
                                  int ttl,
                                  const OperationHooks& hooks) override;

    struct Handle;

private:
    std::shared_ptr<Handle> handle_;
};

// Winsock 1.1's lookup of `host` (8-bit text of the system code page): the first address of the answer.
// False when there is none; Winsock is cleaned up in every case.
bool ResolveHostToIPv4(const std::string& host, IPv4Address& address);
