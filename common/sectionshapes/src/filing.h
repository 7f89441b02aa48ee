#pragma once
// Bounds for counts read from a filer: a count the remaining bytes cannot hold is refused
// before anything is allocated.

#include <qvhost/dbfiler.h>
#include <qvhost/status.h>

namespace sectionshapes_detail {

// Smallest number of bytes one filed element takes in the host's binary filers.
inline constexpr Qv::Int64 kMinBytesVertex = 16 + 8;           // point, bulge
inline constexpr Qv::Int64 kMinBytesContour = 1 + 1 + 4;       // flags, count
inline constexpr Qv::Int64 kMinBytesParams = 16 + 8 + 4 + 32;  // offset, alpha, point, box
inline constexpr Qv::Int64 kMinBytesSection = 1 + 4 + 4 + 4;   // flag, three counts
inline constexpr Qv::Int64 kMinBytesPoint = 16 + 8 + 4;
inline constexpr Qv::Int64 kMinBytesDimLine = 16 + 16 + 4 + 4 + 8 + 4;

// True when count elements of at least minBytes each can still be in the stream. A filer that
// cannot tell its length (or stands at its end) passes: callers read element by element without
// allocating by the count, and the first read past the end fails. A refusal sets the filer's
// status so that the caller's read fails.
inline bool countFits(QvDbDwgFiler* filer, Qv::Int32 count, Qv::Int64 minBytes) {
    if (count <= 0)
        return true;
    const Qv::Int64 left = filer->bytesLeft();
    if (left == 0 || static_cast<Qv::Int64>(count) * minBytes <= left)
        return true;
    filer->setFilerStatus(Vstr::eFileCorrupt);
    return false;
}

}  // namespace sectionshapes_detail
