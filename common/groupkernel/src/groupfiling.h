#pragma once
// Small pieces shared by the group classes: bounded reading of id lists, the main part index
// after a removal, and class ids of the automation wrappers.

#include <com/guid.h>
#include <qvhost/dbfiler.h>

#include <cstdio>
#include <cwchar>

namespace ZeFTGroupFiling {

// Reads count ids of one kind and hands each to read. A negative count, or one the stream
// cannot hold, is refused with eInvalidInput left in the filer; an id naming no object reads
// as the null id.
template <class Id, class Read>
Vstr::ErrorStatus ReadIds(QvDbDwgFiler* filer, Qv::Int64 count, Read read) {
    // A filer that cannot tell its size answers 0: its reads stop at the end instead.
    const Qv::Int64 left = filer->bytesLeft();
    if (count < 0 || (left > 0 && count > left)) {
        filer->setFilerStatus(Vstr::eInvalidInput);
        return Vstr::eInvalidInput;
    }
    for (Qv::Int64 i = 0; i < count; ++i) {
        Id id;
        Vstr::ErrorStatus es = filer->readItem(&id);
        if (es == Vstr::eUnknownHandle) {
            filer->resetFilerStatus();
            es = Vstr::eOk;
        }
        if (es != Vstr::eOk) {
            return es;
        }
        read(id);
    }
    return Vstr::eOk;
}

// The main part index once the member at removed has gone and count are left: the main part
// itself gone gives the first member, a later one moves down, none left gives -1.
inline Qv::Int32 IndexAfterRemove(Qv::Int32 mainPart, int removed, int count) {
    if (count < 1) {
        return -1;
    }
    if (mainPart == removed) {
        return 0;
    }
    return mainPart > removed ? mainPart - 1 : mainPart;
}

inline Vstr::ErrorStatus ClassId(const wchar_t* guid, _GUID* classId) {
    wchar_t text[64] = {};
    std::swprintf(text, 64, L"{%ls}", guid);
    if (classId != nullptr) {
        static_cast<void>(CLSIDFromString(text, classId));
    }
    return Vstr::eOk;
}

}  // namespace ZeFTGroupFiling
