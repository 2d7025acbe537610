// tools/page_gallery/scenes_capture.cpp — the scenes' further pictures: the screen under a window as a
// BMP file.
#include "tools/page_gallery/scenes_capture.h"

#include <filesystem>
#include <fstream>

bool SaveScreenPicture(HWND window, const std::wstring& path) {
    // The whole screen is kept when window is null; otherwise the window's screen rectangle
    // replaces it.
    RECT r{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (window && !GetWindowRect(window, &r))
        return false;
    const int width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0)
        return false;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // bottom-up, as BMP files store it
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    // The DIB section exposes its pixels through bits, which are written to the file as they are.
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool saved = false;
    if (bitmap && bits) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        // Copies whatever the screen shows there, so popup menus or windows lying over it are
        // pictured too. GdiFlush makes sure the copy is done before bits are read.
        BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
        GdiFlush();
        SelectObject(memory, old);
        // BMP rows are padded to a multiple of four bytes. Example: width 101 gives 303 bytes,
        // rounded up to 304.
        const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
        const DWORD size = stride * static_cast<DWORD>(height);
        BITMAPFILEHEADER file = {};
        file.bfType = 0x4D42;
        // A 24-bit image has no colour table, so the pixels follow straight after the two headers.
        file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
        file.bfSize = file.bfOffBits + size;
        std::ofstream out(std::filesystem::path(path), std::ios::binary);
        out.write(reinterpret_cast<const char*>(&file), sizeof(file));
        out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof(info.bmiHeader));
        out.write(static_cast<const char*>(bits), static_cast<std::streamsize>(size));
        // True only if all three writes reached the stream.
        saved = out.good();
    }
    if (bitmap)
        DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return saved;
}

std::wstring ScenePicturePath(const std::wstring& workFolder, const std::wstring& name) {
    // Example: work folder C:\out\work and name TForm_SB_ give C:\out\TForm_SB_.
    return std::filesystem::path(workFolder).parent_path().wstring() + L"\\" + name;
}
