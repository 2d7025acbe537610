// components/defragwrapper/defrag_pipe.h — the service's pipe (\\.\pipe\DfSdkS): each message is a
// 32-bit length and that many bytes. The server answers every connected client on its own thread
// with ServeRequest; the client sends one request and reads its answer.
#pragma once

#include <windows.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "components/defragwrapper/defrag_protocol.h"
#include "core/win_handles.h"

// The largest message either side accepts (a cluster map of 10000 44-byte entries and its header).
inline constexpr std::uint32_t kDefragMaxMessage = 512 * 1024;

class DefragPipeServer {
public:
    DefragPipeServer(DefragEngine& engine, std::wstring pipeName);
    ~DefragPipeServer();  // Stop()
    DefragPipeServer(const DefragPipeServer&) = delete;
    DefragPipeServer& operator=(const DefragPipeServer&) = delete;

    bool Start();
    // Ends the accepting thread and every client's thread.
    void Stop();

private:
    void Accept();
    void Serve(HANDLE pipe);
    DefragEngine& engine_;
    std::wstring pipeName_;
    UniqueHandle stop_;
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<std::thread> clients_;
};

class DefragPipeClient {
public:
    // Waits up to `timeoutMs` for the pipe; false when no server answers.
    bool Connect(const std::wstring& pipeName, DWORD timeoutMs);
    std::optional<DefragBytes> Transact(const DefragBytes& request);

private:
    UniqueFileHandle pipe_;
};
