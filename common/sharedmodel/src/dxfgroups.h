#pragma once
// Reading DXF filings group by group, shared by the marker, the counter and the automation
// object. The host's group reader is that of its DXF memory filer.

#include <qvhost/dxffiler.h>
#include <qvhost/dxfgroup.h>

namespace ZeFTDxf {

inline constexpr int kVersionCode = 90;

// The next group; 41 (eEndOfObject) at the end of the object's groups.
[[nodiscard]] inline Vstr::ErrorStatus nextGroup(QvDbDxfFiler* filer, QvDxfGroup& group) {
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    if (QvDbDxfMemoryFiler* memory = QvDbDxfMemoryFiler::cast(filer))
        return memory->readGroup(group);
    return filer->setError(Vstr::eNotImplementedYet,
                           L"\nError: this DXF filer cannot be read group by group");
}

// The class version group (90): pushed back with 50 when another group comes, 301 above
// maxVersion.
[[nodiscard]] inline Vstr::ErrorStatus readVersion(QvDbDxfFiler* filer, Qv::Int32 maxVersion,
                                                   Qv::Int32& version) {
    QvDxfGroup g;
    const Vstr::ErrorStatus es = nextGroup(filer, g);
    if (es == Vstr::eOk && g.code != kVersionCode)
        (void)filer->pushBackItem();
    if (es != Vstr::eOk || g.code != kVersionCode) {
        if (es != Vstr::eOk && es != Vstr::eEndOfObject)
            return es;
        return filer->setError(Vstr::eInvalidDxfCode, L"\nError: expected group code %d (version)",
                               kVersionCode);
    }
    version = static_cast<Qv::Int32>(g.integer);
    if (version < 1)
        return filer->setError(Vstr::eDxfReadAborted, L"\nError: class version %d", version);
    if (version > maxVersion)
        return Vstr::eMakeMeProxy;
    return Vstr::eOk;
}

// The next group, which must carry code: 48 at the end of the groups, 50 for another code.
[[nodiscard]] inline Vstr::ErrorStatus expect(QvDbDxfFiler* filer, int code, QvDxfGroup& group) {
    const Vstr::ErrorStatus es = nextGroup(filer, group);
    if (es == Vstr::eEndOfObject)
        return filer->setError(Vstr::eMissingDxfField, L"\nMissing DXF group code: %d", code);
    if (es != Vstr::eOk)
        return es;
    if (group.code != code) {
        (void)filer->pushBackItem();
        return filer->setError(Vstr::eInvalidDxfCode, L"\nError: expected group code %d", code);
    }
    return Vstr::eOk;
}

[[nodiscard]] inline Vstr::ErrorStatus readInt(QvDbDxfFiler* filer, int code, Qv::Int64& value) {
    QvDxfGroup g;
    if (const Vstr::ErrorStatus es = expect(filer, code, g); es != Vstr::eOk)
        return es;
    value = g.integer;
    return Vstr::eOk;
}

}  // namespace ZeFTDxf
