#include <drawingobjects/softobjectid.h>
#include <qvhost/dbfiler.h>

Vstr::ErrorStatus ZeftDSoftObjectId::dwgOutFields(QvDbDwgFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    (void)filer->writeSoftPointerId(QvDbSoftPointerId(m_id));
    (void)filer->writeInt32(static_cast<Qv::Int32>(m_appId));
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeftDSoftObjectId::dwgInFields(QvDbDwgFiler* filer) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    QvDbSoftPointerId id;
    // An unknown reference (13) reads as the null id; the caller decides whether to keep it.
    const Vstr::ErrorStatus idStatus = filer->readSoftPointerId(&id);
    Qv::Int32 appId = 0;
    (void)filer->readInt32(&appId);
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    m_id = id;
    m_appId = appId;
    return idStatus == Vstr::eUnknownHandle ? Vstr::eUnknownHandle : Vstr::eOk;
}
