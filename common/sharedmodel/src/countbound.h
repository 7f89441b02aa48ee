#pragma once
// Counts read from a filer size the lists that follow them. A count the remaining bytes cannot
// hold is refused before anything is allocated: the filer is put in error (eFileCorrupt) so
// that the owner's reader stops as well.

#include <qvhost/dbfiler.h>

namespace ZeFTFiling {

// Smallest filed size of the items that follow counts: every id kind is 8 bytes, a text at
// least its 4-byte length.
inline constexpr Qv::Int64 kIdBytes = 8;
inline constexpr Qv::Int64 kTextBytes = 4;

// True when count items of at least bytesPerItem bytes each fit into what is left.
[[nodiscard]] inline bool countFits(QvDbDwgFiler* filer, Qv::UInt64 count, Qv::Int64 bytesPerItem) {
    if (count == 0)
        return true;
    const Qv::Int64 left = filer->bytesLeft();
    if (bytesPerItem <= 0)
        bytesPerItem = 1;
    return count <= static_cast<Qv::UInt64>(left / bytesPerItem);
}

// Refuses a count: the filer keeps eFileCorrupt and the status is returned.
[[nodiscard]] inline Vstr::ErrorStatus refuseCount(QvDbDwgFiler* filer) {
    filer->setFilerStatus(Vstr::eFileCorrupt);
    return Vstr::eFileCorrupt;
}

// Reads an unsigned 32-bit count and bounds it by the bytes left.
[[nodiscard]] inline Vstr::ErrorStatus readCount(QvDbDwgFiler* filer, Qv::UInt32& count,
                                                 Qv::Int64 bytesPerItem) {
    count = 0;
    Qv::UInt32 raw = 0;
    if (const Vstr::ErrorStatus es = filer->readUInt32(&raw); es != Vstr::eOk)
        return es;
    if (raw > 0x7FFFFFFFu || !countFits(filer, raw, bytesPerItem))
        return refuseCount(filer);
    count = raw;
    return Vstr::eOk;
}

// The same for a signed 32-bit count; a negative one is refused.
[[nodiscard]] inline Vstr::ErrorStatus readCount(QvDbDwgFiler* filer, Qv::Int32& count,
                                                 Qv::Int64 bytesPerItem) {
    count = 0;
    Qv::Int32 raw = 0;
    if (const Vstr::ErrorStatus es = filer->readInt32(&raw); es != Vstr::eOk)
        return es;
    if (raw < 0 || !countFits(filer, static_cast<Qv::UInt64>(raw), bytesPerItem))
        return refuseCount(filer);
    count = raw;
    return Vstr::eOk;
}

}  // namespace ZeFTFiling
