// Drawing views, their scales, extension information and the active view.

#include <drawingobjects/viewport.h>

#include <qvhost/dbdict.h>
#include <qvhost/dbfiler.h>
#include <qvhost/dbobjptr.h>

QVRX_CONS_DEFINE_MEMBERS(ZeftDViewport, QvDbObject, 27, 50, 0, L"ZEFTDVIEWPORT",
                         L"drawingobjects|Vantix")
QVRX_CONS_DEFINE_MEMBERS(ZeftExtObjInfo, QvDbObject, 27, 50, 0, L"ZEFTEXTOBJINFO",
                         L"drawingobjects|Vantix")

ZeftDViewport::ZeftDViewport() = default;
ZeftDViewport::~ZeftDViewport() = default;

const ZeftScale* ZeftDViewport::GetScale() const {
    assertReadEnabled();
    return &m_scale;
}

void ZeftDViewport::SetScale(double scale) {
    assertWriteEnabled();
    m_scale.SetScale(scale);
}

Vstr::ErrorStatus ZeftDViewport::dwgOutFields(QvDbDwgFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    assertReadEnabled();
    if (const Vstr::ErrorStatus es = QvDbObject::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    (void)filer->writeUInt16(kCurrentVersion);
    (void)filer->writeDouble(m_scale.GetScale());
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeftDViewport::dwgInFields(QvDbDwgFiler* filer) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    assertWriteEnabled();
    if (const Vstr::ErrorStatus es = QvDbObject::dwgInFields(filer); es != Vstr::eOk)
        return es;
    Qv::UInt16 version = 0;
    if (const Vstr::ErrorStatus es = filer->readUInt16(&version); es != Vstr::eOk)
        return es;
    if (version > kCurrentVersion)
        return Vstr::eMakeMeProxy;
    double scale = 1.0;
    if (const Vstr::ErrorStatus es = filer->readDouble(&scale); es != Vstr::eOk)
        return es;
    m_scale.SetScale(scale);
    return filer->filerStatus();
}

ZeftExtObjInfo::ZeftExtObjInfo() = default;
ZeftExtObjInfo::~ZeftExtObjInfo() = default;

QvDbSoftPointerId ZeftExtObjInfo::GetLinkedObjectId() const {
    assertReadEnabled();
    return m_linked;
}

void ZeftExtObjInfo::SetLinkedObjectId(const QvDbObjectId& id) {
    assertWriteEnabled();
    m_linked = QvDbSoftPointerId(id);
}

Vstr::ErrorStatus ZeftExtObjInfo::dwgOutFields(QvDbDwgFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    assertReadEnabled();
    if (const Vstr::ErrorStatus es = QvDbObject::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    (void)filer->writeUInt16(kCurrentVersion);
    (void)filer->writeSoftPointerId(m_linked);
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeftExtObjInfo::dwgInFields(QvDbDwgFiler* filer) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    assertWriteEnabled();
    if (const Vstr::ErrorStatus es = QvDbObject::dwgInFields(filer); es != Vstr::eOk)
        return es;
    Qv::UInt16 version = 0;
    if (const Vstr::ErrorStatus es = filer->readUInt16(&version); es != Vstr::eOk)
        return es;
    if (version > kCurrentVersion)
        return Vstr::eMakeMeProxy;
    QvDbSoftPointerId linked;
    Vstr::ErrorStatus es = filer->readSoftPointerId(&linked);
    if (es == Vstr::eUnknownHandle) {
        // A link to an object that is not there reads as no link.
        filer->resetFilerStatus();
        es = Vstr::eOk;
    }
    if (es != Vstr::eOk)
        return es;
    m_linked = linked;
    return filer->filerStatus();
}

namespace ZEFTUtil {

QvDbObjectId getZeftExtInfoId(QvDbObject* object, ZEFTString& key) {
    if (object == nullptr)
        return QvDbObjectId::kNull;
    QvDbObjectPointer<QvDbDictionary> extension(object->extensionDictionary(), QvDb::kForRead);
    if (extension.openStatus() != Vstr::eOk)
        return QvDbObjectId::kNull;
    QvDbObjectId id;
    if (extension->getAt(key.c_str(), id) != Vstr::eOk)
        return QvDbObjectId::kNull;
    return id;
}

Vstr::ErrorStatus setZeftExtInfo(QvDbObject* object, const ZEFTString& key, ZeftExtObjInfo* info) {
    if (object == nullptr || info == nullptr)
        return Vstr::eNullPtr;
    if (object->extensionDictionary().isNull()) {
        if (const Vstr::ErrorStatus es = object->createExtensionDictionary(); es != Vstr::eOk)
            return es;
    }
    QvDbObjectPointer<QvDbDictionary> extension(object->extensionDictionary(), QvDb::kForWrite);
    if (extension.openStatus() != Vstr::eOk)
        return extension.openStatus();
    QvDbObjectId id;
    return extension->setAt(key.c_str(), info, id);
}

}  // namespace ZEFTUtil

namespace {
QvDbObjectId g_activeViewport;
}

QvDbObjectId ZEFTGetDrawingObjActiveViewportId() {
    return g_activeViewport.isValid() ? g_activeViewport : QvDbObjectId::kNull;
}

void ZEFTSetDrawingObjActiveViewportId(const QvDbObjectId& id) {
    g_activeViewport = id;
}
