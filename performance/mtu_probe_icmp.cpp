// performance/mtu_probe_icmp.cpp — echo requests through IcmpSendEcho on a worker thread.
#include "performance/mtu_probe_icmp.h"

#include <winsock2.h>

#include <windows.h>

#include <iphlpapi.h>

#include <icmpapi.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "core/debug_log.h"
#include "core/strings_win.h"

namespace {

// Upper bound for one IcmpSendEcho call; Send stops waiting before the call returns only on Stop.
constexpr DWORD kEchoTimeoutMs = 4000;

}  // namespace

// Closed when its last shared owner lets go, whether that is the path or a request still running
// after Stop.
struct IcmpEchoPath::Handle {
    HANDLE icmp = INVALID_HANDLE_VALUE;
    ~Handle() {
        if (icmp != INVALID_HANDLE_VALUE)
            IcmpCloseHandle(icmp);
    }
};

namespace {

// One request in flight; shared by the waiting caller and the worker, so either may go first.
struct PendingEcho {
    std::shared_ptr<IcmpEchoPath::Handle> handle;
    IPAddr destination = 0;
    std::vector<std::uint8_t> request;
    std::vector<std::uint8_t> reply;
    UCHAR ttl = 0;
    EchoReply result;
    std::atomic<bool> done{false};
};

// noexcept with a catch-all, so a failure on the detached thread is only logged; done is set in
// every case, which ends the caller's wait.
void SendPendingEcho(const std::shared_ptr<PendingEcho>& pending) noexcept {
    try {
        IP_OPTION_INFORMATION options{};
        options.Ttl = pending->ttl;
        options.Tos = 0;
        options.Flags = IP_FLAG_DF;
        const DWORD count =
            IcmpSendEcho(pending->handle->icmp, pending->destination, pending->request.data(),
                         static_cast<WORD>(pending->request.size()), &options, pending->reply.data(),
                         static_cast<DWORD>(pending->reply.size()), kEchoTimeoutMs);
        if (count == 0) {
            // No reply record: the status is the call's error, never the zeroed buffer's 0 ("success").
            const DWORD error = GetLastError();
            pending->result.status = error == 0 ? kEchoGeneralFailure : error;
        } else {
            ICMP_ECHO_REPLY record{};
            // Copied out rather than cast, as the byte buffer need not be aligned for the record.
            std::memcpy(&record, pending->reply.data(), sizeof record);
            pending->result.status = record.Status;
            pending->result.roundTripMs = record.RoundTripTime;
            pending->result.dataSize = record.DataSize;
        }
    } catch (...) {
        DebugLog(L"IcmpEchoPath: the echo request failed");
    }
    pending->done = true;
}

}  // namespace

IcmpEchoPath::IcmpEchoPath() = default;
IcmpEchoPath::~IcmpEchoPath() = default;

// Repeated calls keep the first handle; a failed IcmpCreateFile leaves handle_ empty, so the next
// call tries again.
bool IcmpEchoPath::Open() {
    if (handle_)
        return true;
    auto handle = std::make_shared<Handle>();
    handle->icmp = IcmpCreateFile();
    if (handle->icmp == INVALID_HANDLE_VALUE)
        return false;
    handle_ = std::move(handle);
    return true;
}

bool ResolveHostToIPv4(const std::string& host, IPv4Address& address) {
    // Cleared first, so a failed lookup leaves no earlier address behind.
    address = {};
    WSADATA data{};
    if (WSAStartup(MAKEWORD(1, 1), &data) != 0)
        return false;
    bool found = false;
    // Only a 4-byte IPv4 answer counts; its first address is copied as is, in network order.
    if (const hostent* entry = gethostbyname(host.c_str())) {
        if (entry->h_addrtype == AF_INET && entry->h_length == 4 && entry->h_addr_list &&
            entry->h_addr_list[0]) {
            std::memcpy(address.data(), entry->h_addr_list[0], 4);
            found = true;
        }
    }
    WSACleanup();
    return found;
}

bool IcmpEchoPath::Resolve(const std::wstring& host, IPv4Address& address) {
    return ResolveHostToIPv4(WideToAnsi(host), address);
}

std::optional<EchoReply> IcmpEchoPath::Send(const IPv4Address& address,
                                            int size,
                                            int ttl,
                                            const OperationHooks& hooks) {
    // Without a handle or with a size outside 0..65500 the answer is a general failure rather than
    // nothing, which would read as Stop.
    if (!handle_ || size < 0 || size > 65500)
        return EchoReply{};
    auto pending = std::make_shared<PendingEcho>();
    pending->handle = handle_;
    // Raw bytes keep the network order in which IPAddr is read.
    std::memcpy(&pending->destination, address.data(), 4);
    pending->request.assign(static_cast<std::size_t>(size), 0);
    // Room for the reply record, the echoed data and an ICMP error's quoted header.
    pending->reply.assign(sizeof(ICMP_ECHO_REPLY) + static_cast<std::size_t>(size) + 8 + 64, 0);
    pending->ttl = static_cast<UCHAR>(ttl & 0xFF);
    try {
        // The thread holds its own reference to pending, so an early return on Stop frees nothing
        // it uses; if no thread can be started, the request runs here and Stop is only seen
        // afterwards.
        std::thread([pending] { SendPendingEcho(pending); }).detach();
    } catch (...) {
        SendPendingEcho(pending);
    }
    // Polls every 5 ms; done is atomic, so the result written before it is visible here.
    while (!pending->done.load()) {
        if (!hooks.Continue())
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return pending->result;
}
