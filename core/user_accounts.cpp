/*
 * Wraps the network-management user functions: reading one account at level 3 into a TNTUserInfo,
 * listing account names at level 0 through a callback, and a disabled check built on the single
 * read. Each call's result buffer is held in a NetBuffer, which frees it on every return path.
 */
#include "core/user_accounts.h"

#include <lm.h>

namespace {
const wchar_t* ServerName(const std::wstring& server) {
    return server.empty() ? nullptr : server.c_str();
}

// Fields the system leaves null become empty strings.
std::wstring Text(const wchar_t* text) {
    return text ? std::wstring(text) : std::wstring();
}

// Frees a buffer of the network-management functions.
struct NetBuffer {
    LPBYTE data = nullptr;
    ~NetBuffer() {
        if (data)
            NetApiBufferFree(data);
    }
};
}  // namespace

DWORD NTUserGetInfo(const std::wstring& server, const std::wstring& userName, TNTUserInfo& info) {
    if (userName.empty())
        return 0;
    NetBuffer buffer;
    const NET_API_STATUS status = NetUserGetInfo(ServerName(server), userName.c_str(), 3, &buffer.data);
    // A success that returns no buffer is reported as ERROR_INVALID_DATA instead of being read.
    if (status != NERR_Success || !buffer.data)
        return status != NERR_Success ? status : static_cast<DWORD>(ERROR_INVALID_DATA);
    const auto* user = reinterpret_cast<const USER_INFO_3*>(buffer.data);
    // Filling a local record and moving it in last keeps info unchanged on every earlier return.
    TNTUserInfo read;
    read.name = Text(user->usri3_name);
    read.fullName = Text(user->usri3_full_name);
    read.comment = Text(user->usri3_comment);
    read.homeFolder = Text(user->usri3_home_dir);
    read.scriptPath = Text(user->usri3_script_path);
    read.passwordAge = user->usri3_password_age;
    read.privilege = user->usri3_priv;
    read.flags = user->usri3_flags;
    read.lastLogon = user->usri3_last_logon;
    read.accountExpiry = user->usri3_acct_expires;
    read.maximumStorage = user->usri3_max_storage;
    read.badPasswordCount = user->usri3_bad_pw_count;
    read.logonCount = user->usri3_num_logons;
    read.userId = user->usri3_user_id;
    read.passwordExpired = user->usri3_password_expired;
    info = std::move(read);
    return 0;
}

DWORD NTUserEnum(const std::wstring& server, DWORD filter, const TNTUserEnumCallback& callback) {
    NetBuffer buffer;
    DWORD read = 0, total = 0, resume = 0;
    const NET_API_STATUS status = NetUserEnum(ServerName(server), 0, filter, &buffer.data,
                                              MAX_PREFERRED_LENGTH, &read, &total, &resume);
    // ERROR_MORE_DATA still counts as success here. Only the entries of this one call are passed
    // on, and resume is not used for a further call.
    if (status != NERR_Success && status != ERROR_MORE_DATA)
        return status;
    if (!callback || !buffer.data)
        return 0;
    const auto* users = reinterpret_cast<const USER_INFO_0*>(buffer.data);
    for (DWORD i = 0; i < read; ++i) {
        // entriesRead is this call's count, the same for every name.
        if (!callback(Text(users[i].usri0_name), read))
            break;
    }
    return 0;
}

bool NTUserIsDisabled(const std::wstring& server, const std::wstring& userName) {
    TNTUserInfo info;
    // An empty name or a failed query counts as disabled.
    if (userName.empty() || NTUserGetInfo(server, userName, info) != 0)
        return true;
    return (info.flags & UF_ACCOUNTDISABLE) != 0;
}
