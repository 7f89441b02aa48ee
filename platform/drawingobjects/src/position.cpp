#include <drawingobjects/position.h>
#include <drawingobjects/viewport.h>
#include <qvhost/dbfiler.h>

#include <algorithm>

QVRX_CONS_DEFINE_MEMBERS(ZeftDPosition, QvDbObject, 27, 50, 0, L"ZEFTDPOSITION",
                         L"drawingobjects|Vantix")

ZeftDPosition::ZeftDPosition() = default;
ZeftDPosition::ZeftDPosition(const ZEFTString& name) : m_name(name) {}
ZeftDPosition::~ZeftDPosition() = default;

ZEFTString ZeftDPosition::GetUIName(bool decorated) const {
    assertReadEnabled();
    if (!decorated)
        return m_name;
    ZEFTString text = m_name;
    text.AppendFormat(L" (%d)", GetElementsCount());
    return text;
}

void ZeftDPosition::SetUIName(const ZEFTString& name) {
    if (name == m_name)
        return;
    assertWriteEnabled();
    m_name = name;
}

int ZeftDPosition::GetElementsCount() const {
    assertReadEnabled();
    return static_cast<int>(m_elements.size());
}

ZeftDSoftObjectId ZeftDPosition::GetElement(int index) const {
    assertReadEnabled();
    if (index < 0 || index >= static_cast<int>(m_elements.size()))
        return ZeftDSoftObjectId();
    return m_elements[static_cast<std::size_t>(index)];
}

int ZeftDPosition::FindElement(const QvDbObjectId& id) const {
    assertReadEnabled();
    const auto it = std::find(m_elements.begin(), m_elements.end(), ZeftDSoftObjectId(id));
    return it == m_elements.end() ? -1 : static_cast<int>(it - m_elements.begin());
}

Vstr::ErrorStatus ZeftDPosition::AddElement(const ZeftDSoftObjectId& element) {
    if (element.isNull())
        return Vstr::eNullObjectId;
    if (FindElement(element.objectId()) >= 0)
        return Vstr::eDuplicateKey;
    assertWriteEnabled();
    m_elements.push_back(element);
    return Vstr::eOk;
}

Vstr::ErrorStatus ZeftDPosition::RemoveElement(const QvDbObjectId& id) {
    const int index = FindElement(id);
    if (index < 0)
        return Vstr::eKeyNotFound;
    assertWriteEnabled();
    m_elements.erase(m_elements.begin() + index);
    return Vstr::eOk;
}

void ZeftDPosition::NotifyPositionObjectChange() {
    assertWriteEnabled();
    ++m_changeCount;
    m_toBeVerified = true;
}

bool ZeftDPosition::IsToBeVerified() const {
    assertReadEnabled();
    return m_toBeVerified;
}

void ZeftDPosition::SetVerified() {
    if (!m_toBeVerified)
        return;
    assertWriteEnabled();
    m_toBeVerified = false;
}

unsigned ZeftDPosition::GetChangeCount() const {
    assertReadEnabled();
    return m_changeCount;
}

Vstr::ErrorStatus ZeftDPosition::dwgOutFields(QvDbDwgFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    assertReadEnabled();
    if (const Vstr::ErrorStatus es = QvDbObject::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    (void)filer->writeUInt16(kCurrentVersion);
    (void)m_name.dwgOutFields(filer);
    (void)filer->writeUInt32(static_cast<Qv::UInt32>(m_elements.size()));
    for (const ZeftDSoftObjectId& element : m_elements) (void)element.dwgOutFields(filer);
    (void)filer->writeUInt32(m_changeCount);
    (void)filer->writeBool(m_toBeVerified);
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeftDPosition::dwgInFields(QvDbDwgFiler* filer) {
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
    ZEFTString name;
    if (const Vstr::ErrorStatus es = name.dwgInFields(filer); es != Vstr::eOk)
        return es;
    Qv::UInt32 count = 0;
    if (const Vstr::ErrorStatus es = filer->readUInt32(&count); es != Vstr::eOk)
        return es;
    // Each element takes at least an id and a number: a count the bytes cannot hold is damage.
    constexpr Qv::Int64 kElementBytes = 12;
    if (static_cast<Qv::Int64>(count) > filer->bytesLeft() / kElementBytes) {
        filer->setFilerStatus(Vstr::eFileCorrupt);
        return Vstr::eFileCorrupt;
    }
    std::vector<ZeftDSoftObjectId> elements;
    elements.reserve(count);
    for (Qv::UInt32 i = 0; i < count; ++i) {
        ZeftDSoftObjectId element;
        const Vstr::ErrorStatus es = element.dwgInFields(filer);
        if (es == Vstr::eUnknownHandle)
            continue;  // the object is gone: the element goes with it
        if (es != Vstr::eOk)
            return es;
        if (!element.isNull())
            elements.push_back(element);
    }
    Qv::UInt32 changes = 0;
    bool toBeVerified = false;
    (void)filer->readUInt32(&changes);
    (void)filer->readBool(&toBeVerified);
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    m_name = name;
    m_elements = std::move(elements);
    m_changeCount = changes;
    m_toBeVerified = toBeVerified;
    return Vstr::eOk;
}

void ZeftDRegisterClasses() {
    ZeftDPosition::rxInit();
    ZeftDViewport::rxInit();
    ZeftExtObjInfo::rxInit();
    qvrxBuildClassHierarchy();
}

void ZeftDUnregisterClasses() {
    for (const wchar_t* name : {L"ZeftExtObjInfo", L"ZeftDViewport", L"ZeftDPosition"}) {
        if (QvRxClass* cls = qvrxFindClass(name))
            deleteQvRxClass(cls);
    }
    ZEFTSetDrawingObjActiveViewportId(QvDbObjectId::kNull);
}
