// components/exedecrypt/exe_decrypt.cpp — the self-decrypting program's stub. Its own file carries an
// encrypted file between two markers (file_tools/exe_payload.h); it asks for the password, decrypts
// into a temporary file beside itself, checks the digest and only then gives the file its name. An
// existing file of that name is replaced only when the user agrees. User interface in English.
//
// Exit codes: 0 decrypted, 1 cancelled, 2 wrong password, 3 no or damaged payload, 4 not written.
// "/password:<text>" (for tests) decrypts without any window and never replaces a file.
#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "file_tools/crypted_format.h"
#include "file_tools/exe_payload.h"

namespace {

// The caption of the password window and of every message box.
constexpr wchar_t kTitle[] = L"Self-decrypting file";
// Also the largest piece of each ReadFile and WriteFile call.
constexpr std::size_t kChunk = 512 * 1024;  // a multiple of 8: the chain stays whole

// Reads the whole file into `bytes`. Fails when it cannot be opened, when it is 2 GiB or larger,
// or when a read returns zero bytes before the expected size, which keeps the loop from spinning
// on a file that shrank.
bool ReadWholeFile(const std::wstring& path, std::string& bytes) {
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size{};
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart < 0x7FFFFFFF;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(size.QuadPart));
        std::size_t done = 0;
        while (ok && done < bytes.size()) {
            DWORD got = 0;
            const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, kChunk));
            ok = ReadFile(file, bytes.data() + done, want, &got, nullptr) && got > 0;
            done += got;
        }
    }
    CloseHandle(file);
    return ok;
}

// The password window: an edit showing "*", OK and Cancel.
struct PasswordWindow {
    // The password edit control, read when OK or Cancel is pressed.
    HWND edit = nullptr;
    std::wstring text;
    // True only after OK. `done` ends the message loop in AskPassword; the buttons and closing the
    // window set it.
    bool ok = false;
    bool done = false;
};

LRESULT CALLBACK PasswordProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
    // The pointer is null until WM_CREATE stores it; messages before that go to DefWindowProcW.
    auto* state = reinterpret_cast<PasswordWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (msg) {
        case WM_CREATE: {
            // The creation parameter is the PasswordWindow of AskPassword, which outlives the
            // window because its loop ends only after DestroyWindow.
            state = static_cast<PasswordWindow*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
            const HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
            auto make = [&](const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int w, int h,
                            int id) {
                HWND child =
                    CreateWindowExW(cls == std::wstring(L"EDIT") ? WS_EX_CLIENTEDGE : 0, cls, text,
                                    WS_CHILD | WS_VISIBLE | style, x, y, w, h, window,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
                SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
                return child;
            };
            make(L"STATIC", L"Enter the password of the encrypted file:", 0, 12, 12, 300, 18, 0);
            state->edit = make(L"EDIT", L"", WS_TABSTOP | ES_PASSWORD | ES_AUTOHSCROLL, 12, 34, 296, 22, 100);
            make(L"BUTTON", L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, 152, 68, 75, 24, IDOK);
            make(L"BUTTON", L"Cancel", WS_TABSTOP, 233, 68, 75, 24, IDCANCEL);
            SetFocus(state->edit);
            return 0;
        }
        case WM_COMMAND:
            // Cancel also copies the text, but `ok` stays false. The buffer limits the password to
            // 63 characters, and this stack copy is wiped after use.
            if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) {
                state->ok = LOWORD(wp) == IDOK;
                wchar_t buffer[64] = {};
                GetWindowTextW(state->edit, buffer, 64);
                state->text = buffer;
                SecureZeroMemory(buffer, sizeof(buffer));
                state->done = true;
                DestroyWindow(window);
            }
            return 0;
        // Closing from the title bar ends the loop without OK, so it counts as a cancel.
        case WM_CLOSE:
            state->done = true;
            DestroyWindow(window);
            return 0;
        default:
            return DefWindowProcW(window, msg, wp, lp);
    }
}

// Shows the window centred on the screen and runs its own message loop until `done`. It hands back
// the text and returns true only for OK.
bool AskPassword(std::wstring& password) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = PasswordProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"EXEDecryptPassword";
    // The result is not checked; on a later call, the class from the first registration is still
    // there.
    RegisterClassW(&windowClass);
    PasswordWindow state;
    RECT frame{0, 0, 320, 104};
    // Turns the 320 by 104 client area into the outer window size that CreateWindowExW needs.
    AdjustWindowRect(&frame, WS_CAPTION | WS_SYSMENU, FALSE);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    HWND window = CreateWindowExW(
        WS_EX_DLGMODALFRAME, windowClass.lpszClassName, kTitle, WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
        (GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width,
        height, nullptr, nullptr, windowClass.hInstance, &state);
    if (!window)
        return false;
    MSG msg;
    // IsDialogMessageW gives Tab between the controls and turns Enter and Escape into OK and
    // Cancel commands. GetMessageW above zero also stops the loop on WM_QUIT or an error.
    while (!state.done && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(window, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    password = state.text;
    return state.ok;
}

// A write that reports fewer bytes than asked counts as a failure.
bool WriteAll(HANDLE file, const char* data, std::size_t size) {
    while (size > 0) {
        DWORD written = 0;
        const DWORD part = static_cast<DWORD>(std::min<std::size_t>(size, kChunk));
        if (!WriteFile(file, data, part, &written, nullptr) || written != part)
            return false;
        data += part;
        size -= part;
    }
    return true;
}

enum class Outcome {
    Written,
    WrongPassword,
    WriteFailed
};

// Decrypts into `temporary` and checks the digest; the file is removed again unless it matched.
Outcome Decrypt(std::string_view payload, const std::wstring& password, const std::wstring& temporary) {
    // The first kCryptedHeaderSize bytes are the header that keys the decoder with the password.
    // The body follows the header.
    CryptedDecoder decoder(password, payload.substr(0, kCryptedHeaderSize));
    // CREATE_ALWAYS truncates a leftover temporary file, and no sharing keeps other programs out
    // while it is written.
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return Outcome::WriteFailed;
    std::vector<std::uint8_t> chunk(kChunk);
    bool ok = true;
    // The body is decrypted in place in a copy, one chunk at a time; a body of 1.2 MiB takes
    // pieces of 512 KiB, 512 KiB and about 176 KiB.
    for (std::size_t at = kCryptedHeaderSize; ok && at < payload.size(); at += kChunk) {
        const std::size_t size = std::min(kChunk, payload.size() - at);
        std::copy_n(payload.data() + at, size, chunk.data());
        decoder.Process(chunk.data(), size);
        ok = WriteAll(file, reinterpret_cast<const char*>(chunk.data()), size);
    }
    // Flushing before the digest test means a Written result has its data on disk.
    ok = ok && FlushFileBuffers(file);
    CloseHandle(file);
    // The digest is known only after the whole body; a mismatch after good writes means a wrong
    // password, and the temporary file is deleted in both failure cases.
    if (ok && decoder.DigestMatches())
        return Outcome::Written;
    DeleteFileW(temporary.c_str());
    return ok ? Outcome::WrongPassword : Outcome::WriteFailed;
}

// Shows the error only when not quiet, and returns the exit code either way.
int Fail(bool quiet, const wchar_t* text, int code) {
    if (!quiet)
        MessageBoxW(nullptr, text, kTitle, MB_OK | MB_ICONERROR);
    return code;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    bool quiet = false;
    std::wstring givenPassword;
    int count = 0;
    // The last /password argument wins; 10 is the length of "/password:". Other arguments are
    // ignored.
    if (LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i) {
            const std::wstring arg = args[i];
            if (arg.rfind(L"/password:", 0) == 0) {
                quiet = true;
                givenPassword = arg.substr(10);
            }
        }
        LocalFree(args);
    }

    // The buffer doubles until the path fits: a 300-character path first fills all 260, which then
    // doubles to 520.
    std::wstring self(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
        if (length < self.size()) {
            self.resize(length);
            break;
        }
        self.resize(self.size() * 2);
    }
    std::string program;
    if (!ReadWholeFile(self, program))
        return Fail(quiet, L"This program cannot read its own file.", 3);
    const PayloadSpan span = FindPayload(program);
    if (span.status == PayloadStatus::Missing)
        return Fail(quiet, L"This program holds no encrypted file.", 3);
    const std::string_view payload = std::string_view(program).substr(span.offset, span.size);
    // Damaged means an ambiguous payload, one too short for the header, or a header that fails its
    // check.
    if (span.status == PayloadStatus::Ambiguous || payload.size() < kCryptedHeaderSize ||
        !IsValidCryptedHeader(payload.substr(0, kCryptedHeaderSize)))
        return Fail(quiet, L"The encrypted file inside this program is damaged; nothing was written.", 3);

    // data.zip.exe writes data.zip beside itself.
    std::wstring output = self;
    // The comparison ignores case, so DATA.ZIP.EXE works too; a name without .exe gets .decrypted
    // appended.
    if (output.size() > 4 && lstrcmpiW(output.c_str() + output.size() - 4, L".exe") == 0)
        output.resize(output.size() - 4);
    else
        output += L".decrypted";
    // Asked before the password. Quiet runs never replace a file and end with 4, and the dialog
    // defaults to No.
    if (GetFileAttributesW(output.c_str()) != INVALID_FILE_ATTRIBUTES) {
        if (quiet)
            return 4;
        const std::wstring question = L"The file\r\n" + output + L"\r\nalready exists. Replace it?";
        if (MessageBoxW(nullptr, question.c_str(), kTitle, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) !=
            IDYES)
            return 1;
    }
    // Lies in the output's folder, so the final rename stays on one volume.
    const std::wstring temporary = output + L".decrypting";
    // Repeats only after an invalid or wrong password in an interactive run.
    for (;;) {
        std::wstring password = givenPassword;
        if (!quiet && !AskPassword(password))
            return 1;
        if (!IsValidCryptPassword(password)) {
            if (quiet)
                return 2;
            MessageBoxW(nullptr, L"The password has 4 to 16 characters.", kTitle, MB_OK | MB_ICONWARNING);
            continue;
        }
        const Outcome outcome = Decrypt(payload, password, temporary);
        // Wipes this copy of the password before the outcome is handled.
        SecureZeroMemory(password.data(), password.size() * sizeof(wchar_t));
        if (outcome == Outcome::WriteFailed)
            return Fail(
                quiet,
                L"The decrypted file could not be written (the disk may be full). Nothing was left behind.",
                4);
        if (outcome == Outcome::WrongPassword) {
            if (quiet)
                return 2;
            MessageBoxW(nullptr, L"The password is wrong. Please try again.", kTitle, MB_OK | MB_ICONERROR);
            continue;
        }
        // Replaces the existing file the user agreed to replace, and writes through. On failure
        // the temporary file is removed, so the old file stays as it was.
        if (!MoveFileExW(temporary.c_str(), output.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            DeleteFileW(temporary.c_str());
            return Fail(quiet, L"The decrypted file could not be given its name; the old file is unchanged.",
                        4);
        }
        if (!quiet) {
            const std::wstring done = L"The file was decrypted:\r\n" + output;
            MessageBoxW(nullptr, done.c_str(), kTitle, MB_OK | MB_ICONINFORMATION);
        }
        return 0;
    }
}
