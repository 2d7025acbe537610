// platform/graphics/font_faces.h — the face to use for a face name the pages ask for. Windows has Tahoma
// and Arial; a system without them (Wine without its own fonts) gets a metric-compatible face instead of
// whatever the font mapper would pick, so text keeps its width and GDI and GDI+ agree.
#pragma once

#include <string>
#include <string_view>

// The face itself when it is installed, else the first installed stand-in, else the name unchanged.
[[nodiscard]] std::wstring ResolveFontFace(std::wstring_view face);
