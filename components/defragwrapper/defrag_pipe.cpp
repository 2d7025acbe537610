// components/defragwrapper/defrag_pipe.cpp — the pipe's server and client.
#include "components/defragwrapper/defrag_pipe.h"

#include "core/debug_log.h"

namespace {

// Overlapped transfer of exactly `size` bytes; false on failure or when `stop` is signalled.
bool Transfer(HANDLE pipe, void* data, DWORD size, bool write, HANDLE stop) {
    auto* bytes = static_cast<std::uint8_t*>(data);
    // A manual-reset event. Each pass resets it before issuing the operation, because an earlier
    // completion leaves it signalled and the next wait would otherwise return at once.
    UniqueHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!done)
        return false;
    // Each pass issues one read or write on whatever is still left, so a partial transfer moves
    // `bytes` forward and shrinks `size` until every requested byte has moved. An operation that
    // completes at once fills `moved` directly and skips the wait.
    while (size) {
        OVERLAPPED overlapped{};
        overlapped.hEvent = done.Get();
        ResetEvent(done.Get());
        DWORD moved = 0;
        BOOL ok = write ? WriteFile(pipe, bytes, size, &moved, &overlapped)
                        : ReadFile(pipe, bytes, size, &moved, &overlapped);
        if (!ok && GetLastError() == ERROR_IO_PENDING) {
            HANDLE waits[2] = {done.Get(), stop};
            // With a null `stop`, as the client passes, only the completion event is waited on. A
            // set stop event (WAIT_OBJECT_0 + 1) or a failed wait takes the cancel path.
            const DWORD which = WaitForMultipleObjects(stop ? 2 : 1, waits, FALSE, INFINITE);
            if (which != WAIT_OBJECT_0) {
                // Cancel, then wait for the cancelled operation with a blocking
                // GetOverlappedResult. This way the kernel is done with the stack `overlapped` and
                // the buffer before the function returns.
                CancelIo(pipe);
                GetOverlappedResult(pipe, &overlapped, &moved, TRUE);
                return false;
            }
            ok = GetOverlappedResult(pipe, &overlapped, &moved, FALSE);
        }
        // A completion that moves nothing counts as failure, so the loop cannot spin forever on
        // zero-byte results.
        if (!ok || moved == 0)
            return false;
        bytes += moved;
        size -= moved;
    }
    return true;
}

bool WriteMessage(HANDLE pipe, const DefragBytes& message, HANDLE stop) {
    const auto length = static_cast<std::uint32_t>(message.size());
    // The header is the length in little-endian order. For example, a 300-byte message (0x12C)
    // sends 2C 01 00 00.
    std::uint8_t header[4] = {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
                              static_cast<std::uint8_t>(length >> 16),
                              static_cast<std::uint8_t>(length >> 24)};
    // An empty message sends only the header. The const_cast exists because Transfer takes one
    // non-const pointer for both directions, and a write only reads from it.
    return Transfer(pipe, header, 4, true, stop) &&
           (message.empty() || Transfer(pipe, const_cast<std::uint8_t*>(message.data()), length, true, stop));
}

std::optional<DefragBytes> ReadMessage(HANDLE pipe, HANDLE stop) {
    std::uint8_t header[4] = {};
    if (!Transfer(pipe, header, 4, false, stop))
        return std::nullopt;
    // The top byte is cast to unsigned before the shift by 24, so that shift happens in unsigned
    // arithmetic.
    const std::uint32_t length =
        header[0] | (header[1] << 8) | (header[2] << 16) | (static_cast<std::uint32_t>(header[3]) << 24);
    // The length is checked before the buffer is allocated, so a peer cannot force more than
    // kDefragMaxMessage bytes. On the server, the nullopt ends Serve's loop and closes that
    // connection.
    if (length > kDefragMaxMessage)
        return std::nullopt;
    DefragBytes message(length);
    if (length && !Transfer(pipe, message.data(), length, false, stop))
        return std::nullopt;
    return message;
}

}  // namespace

DefragPipeServer::DefragPipeServer(DefragEngine& engine, std::wstring pipeName)
    : engine_(engine), pipeName_(std::move(pipeName)) {}

DefragPipeServer::~DefragPipeServer() {
    Stop();
}

bool DefragPipeServer::Start() {
    // A manual-reset event shared by the acceptor and every Serve thread. Once it is set, every
    // wait that includes it returns.
    stop_.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!stop_)
        return false;
    acceptor_ = std::thread([this] { Accept(); });
    return true;
}

void DefragPipeServer::Stop() {
    // When the server was never started or is already stopped there is nothing to do. This makes
    // the destructor's call after an explicit Stop a no-op.
    if (!stop_)
        return;
    SetEvent(stop_.Get());
    // The acceptor is joined first, so no new client thread can be added to clients_ after the
    // swap below.
    if (acceptor_.joinable())
        acceptor_.join();
    std::vector<std::thread> clients;
    {
        std::lock_guard lock(mutex_);
        // The threads are taken out under the mutex but joined outside it.
        clients.swap(clients_);
    }
    for (auto& client : clients)
        client.join();
    // Clearing the handle makes any later Stop return early.
    stop_.Reset();
}

void DefragPipeServer::Accept() {
    try {
        UniqueHandle connected(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        // The stop event is polled with a zero timeout before each new instance is created.
        while (WaitForSingleObject(stop_.Get(), 0) != WAIT_OBJECT_0) {
            // A fresh instance is created for every client. Unlimited instances let earlier ones
            // stay with their own Serve threads while this one waits for the next client.
            HANDLE pipe = CreateNamedPipeW(pipeName_.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                                           PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT,
                                           PIPE_UNLIMITED_INSTANCES, 64 * 1024, 64 * 1024, 0, nullptr);
            if (pipe == INVALID_HANDLE_VALUE) {
                DebugLog(L"DfSdkS: the pipe cannot be created");
                // After a failure to create the pipe, wait up to one second and retry. A stop set
                // meanwhile ends the wait, and the loop condition then exits.
                WaitForSingleObject(stop_.Get(), 1000);
                continue;
            }
            OVERLAPPED overlapped{};
            overlapped.hEvent = connected.Get();
            ResetEvent(connected.Get());
            // ERROR_PIPE_CONNECTED means a client connected between creation and this call, which
            // counts as success. ERROR_IO_PENDING means waiting for the connection event.
            bool ok = ConnectNamedPipe(pipe, &overlapped) != FALSE;
            const DWORD error = GetLastError();
            if (!ok && error == ERROR_IO_PENDING) {
                HANDLE waits[2] = {connected.Get(), stop_.Get()};
                if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
                    CancelIo(pipe);
                    CloseHandle(pipe);
                    break;
                }
                DWORD unused = 0;
                ok = GetOverlappedResult(pipe, &overlapped, &unused, FALSE) != FALSE;
            } else if (!ok && error == ERROR_PIPE_CONNECTED) {
                ok = true;
            }
            if (!ok) {
                CloseHandle(pipe);
                continue;
            }
            std::lock_guard lock(mutex_);
            // The client's thread takes over the handle; Serve disconnects and closes it when it
            // finishes.
            clients_.emplace_back([this, pipe] { Serve(pipe); });
        }
    } catch (...) {
        DebugLog(L"DfSdkS: exception in the pipe's acceptor");
    }
}

void DefragPipeServer::Serve(HANDLE pipe) {
    try {
        // One request, one answer, until a read fails, a length is too large, stop is set, or a
        // write fails. An empty answer from ServeRequest goes out as a zero-length message.
        while (auto request = ReadMessage(pipe, stop_.Get())) {
            if (!WriteMessage(pipe, ServeRequest(engine_, *request), stop_.Get()))
                break;
        }
    } catch (...) {
        DebugLog(L"DfSdkS: exception while serving a client");
    }
    DisconnectNamedPipe(pipe);
    CloseHandle(pipe);
}

bool DefragPipeClient::Connect(const std::wstring& pipeName, DWORD timeoutMs) {
    // At least one open is attempted even with a timeout of 0, because the deadline is checked
    // only after a failed attempt. ERROR_PIPE_BUSY means every instance is in use, so wait up to
    // 100 ms for one. Any other error sleeps 50 ms before retrying.
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        pipe_.Reset(CreateFileW(pipeName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OVERLAPPED, nullptr));
        if (pipe_)
            return true;
        if (GetTickCount64() >= deadline)
            return false;
        if (GetLastError() == ERROR_PIPE_BUSY)
            WaitNamedPipeW(pipeName.c_str(), 100);
        else
            Sleep(50);
    }
}

std::optional<DefragBytes> DefragPipeClient::Transact(const DefragBytes& request) {
    if (!pipe_)
        return std::nullopt;
    // The client passes no stop event, so its transfers wait without limit. After any failure the
    // handle is dropped, and Transact returns nullopt until Connect succeeds again.
    if (!WriteMessage(pipe_.Get(), request, nullptr)) {
        pipe_.Reset();
        return std::nullopt;
    }
    auto answer = ReadMessage(pipe_.Get(), nullptr);
    if (!answer)
        pipe_.Reset();
    return answer;
}
