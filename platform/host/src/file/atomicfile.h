#pragma once
// Whole-file reading and all-or-nothing writing, shared by the drawing and DXF writers.

#include <qvhost/status.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace QvFileIo {

// Writes the bytes to a new temporary file in the target's folder, flushes it to disk and renames
// it over the target. On any failure the temporary file is removed and the target is untouched;
// `reason` then completes "Cannot save X: ".
[[nodiscard]] Vstr::ErrorStatus writeAtomically(const std::string& path, const void* bytes,
                                                std::size_t size, std::wstring& reason);

// Reads a regular file whole.
[[nodiscard]] Vstr::ErrorStatus readWhole(const std::string& path, std::vector<std::uint8_t>& bytes,
                                          std::wstring& reason);

// Test hook: the next writeAtomically fails as if the disk were full after `bytes` bytes.
void injectWriteFault(long long bytes);

}  // namespace QvFileIo
