// file_tools/self_decrypting.h — making a self-decrypting program: the stub EXEDecrypt.exe with an
// encrypted file appended between two markers (file_tools/exe_payload.h). The program is built
// under a temporary name beside its target, checked byte for byte in length, and only then put in
// place: a missing stub, a full disk or a locked old program leave the old state as it was.
#pragma once

#include <string>
#include <string_view>

// Reads the whole file, opened for reading with sharing for everyone; false when it cannot be read.
[[nodiscard]] bool FileToString(const std::wstring& path, std::string& bytes);
// Creates or replaces the file with exactly these bytes (written beside it first); false on any
// failure, the old file then unchanged. Nothing happens for empty bytes (true).
[[nodiscard]] bool StringToFile(std::string_view bytes, const std::wstring& path);
// The executable's bytes, the start marker, the data and the end marker, written back in place.
[[nodiscard]] bool AppendSectionToExe(std::string_view section,
                                      const std::wstring& exe,
                                      std::string_view data);
[[nodiscard]] bool AppendFileAsExeSection(std::string_view section,
                                          const std::wstring& exe,
                                          const std::wstring& dataFile);

// Builds `target` from the stub and the `.crypted` file, replacing an old program only when the new
// one is complete. False: the target is as it was, no temporary file is left.
[[nodiscard]] bool CreateSelfDecryptingProgram(const std::wstring& stub,
                                               const std::wstring& cryptedFile,
                                               const std::wstring& target);
