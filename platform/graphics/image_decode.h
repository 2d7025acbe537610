// platform/graphics/image_decode.h — PNG, BMP and JPEG files into 32-bit alpha bitmaps through GDI+
// (the system's codecs; we keep none of our own).
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "platform/graphics/bitmap32.h"

// The decoded image with its transparency (PNG alpha or transparent colour; BMP and JPEG opaque).
// The error is a short text for the log: the file is missing, or no codec could decode it.
[[nodiscard]] std::expected<Bitmap32, std::wstring> LoadImageFile(const std::wstring& path);
[[nodiscard]] std::expected<Bitmap32, std::wstring> DecodeImage(std::string_view bytes);

// For the skin's pictures: a picture that cannot be loaded must not stop a page. Gives the decoded
// image, or an empty bitmap (drawn as nothing) after writing the file's name to the log once per run.
// A file is decoded once and kept while its size and time of writing stay the same (within a limit of
// memory), so pages opened again share the decoding.
[[nodiscard]] Bitmap32 LoadPictureOrBlank(const std::wstring& path);
// True the first time a name is given (and the name is logged), false ever after.
bool LogMissingPictureOnce(std::wstring_view name);
