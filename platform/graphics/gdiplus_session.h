// platform/graphics/gdiplus_session.h — GDI+ started once for the process, on first use.
#pragma once

// Starts GDI+ when it is not running yet; false when it cannot start (callers then draw nothing).
bool EnsureGdiplus();
