#pragma once
// The DWG bytes of a record carried in DXF: a byte count (its own group code) followed by
// binary chunks (310) of at most 127 bytes. The table records use it for the parts that their
// short DXF form leaves out.

#include <string>
#include <vector>

#include <qvhost/dbfiler.h>
#include <qvhost/dxffiler.h>

#include "dxfgroups.h"

namespace ZeFTTableBlob {

inline constexpr int kChunkCode = 310;
inline constexpr std::size_t kChunkBytes = 127;
// Above this a byte count is refused: no table record comes near it.
inline constexpr Qv::Int64 kMaxBytes = 64 * 1024 * 1024;

inline Vstr::ErrorStatus write(QvDbDxfFiler* filer, int countCode,
                               const std::vector<unsigned char>& bytes) {
    (void)filer->writeItem(countCode, static_cast<Qv::Int32>(bytes.size()));
    static const wchar_t kHex[] = L"0123456789ABCDEF";
    for (std::size_t at = 0; at < bytes.size(); at += kChunkBytes) {
        std::wstring hex;
        for (std::size_t i = at; i < bytes.size() && i < at + kChunkBytes; ++i) {
            hex += kHex[bytes[i] >> 4];
            hex += kHex[bytes[i] & 15];
        }
        (void)filer->writeItem(kChunkCode, hex.c_str());
    }
    return filer->filerStatus();
}

inline int hexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    return -1;
}

// Reads the chunks after a count group already read; the chunks must hold exactly count bytes.
[[nodiscard]] inline Vstr::ErrorStatus readChunks(QvDbDxfFiler* filer, Qv::Int64 count,
                                                  std::vector<unsigned char>& bytes) {
    bytes.clear();
    if (count < 0 || count > kMaxBytes)
        return filer->setError(Vstr::eDxfReadAborted, L"\nError: record of %d bytes",
                               static_cast<int>(count));
    while (static_cast<Qv::Int64>(bytes.size()) < count) {
        QvDxfGroup g;
        if (const Vstr::ErrorStatus es = ZeFTDxf::expect(filer, kChunkCode, g); es != Vstr::eOk)
            return es;
        if (g.text.size() % 2 != 0 ||
            static_cast<Qv::Int64>(bytes.size() + g.text.size() / 2) > count)
            return filer->setError(Vstr::eDxfReadAborted, L"\nError: record chunk too long");
        for (std::size_t i = 0; i < g.text.size(); i += 2) {
            const int hi = hexDigit(g.text[i]);
            const int lo = hexDigit(g.text[i + 1]);
            if (hi < 0 || lo < 0)
                return filer->setError(Vstr::eDxfReadAborted, L"\nError: record chunk not hex");
            bytes.push_back(static_cast<unsigned char>(hi * 16 + lo));
        }
    }
    return Vstr::eOk;
}

}  // namespace ZeFTTableBlob
