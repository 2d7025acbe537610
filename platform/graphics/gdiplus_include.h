// platform/graphics/gdiplus_include.h — <gdiplus.h> for our sources: its headers call min and max,
// which NOMINMAX removes, so they get std's. Include only from .cpp files.
#pragma once

#include <windows.h>

#include <objidl.h>
#include <propidl.h>

#include <algorithm>

namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus

#include <gdiplus.h>
