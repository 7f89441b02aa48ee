// Proxies: objects kept as their filed bytes.

#include "dbimpl.h"

QVRX_CONS_DEFINE_MEMBERS(QvDbProxyObject, QvDbObject, 0, 0, 0, L"PROXY_OBJECT", nullptr)
QVRX_CONS_DEFINE_MEMBERS(QvDbProxyEntity, QvDbEntity, 0, 0, 0, L"PROXY_ENTITY", nullptr)

namespace {
constexpr Qv::UInt16 kProxyVersion = 1;

struct ProxyData {
    std::wstring& className;
    std::wstring& dxfName;
    std::wstring& appName;
    Qv::UInt32& flags;
    std::vector<unsigned char>& data;
};

// From a drawing file: the bytes as they stand, all of them. The base fields are decoded on the
// way (owner, reactors, extension dictionary) so that the proxy sits in its place.
Vstr::ErrorStatus readRaw(QvDbDwgFiler* filer, QvDbObject* proxy,
                          Vstr::ErrorStatus (QvDbObject::*base)(QvDbDwgFiler*),
                          std::vector<unsigned char>& data) {
    const Qv::Int64 start = filer->tell();
    if ((proxy->*base)(filer) != Vstr::eOk)
        filer->resetFilerStatus();
    if (filer->seek(start, QvDb::kSeekFromStart) != Vstr::eOk)
        return Vstr::eFileCorrupt;
    const Qv::Int64 size = filer->bytesLeft();
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    if (size > 0)
        filer->readBytes(bytes.data(), static_cast<Qv::UIntPtr>(size));
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    data = std::move(bytes);
    return Vstr::eOk;
}

Vstr::ErrorStatus writeCarried(QvDbDwgFiler* filer, const ProxyData& p) {
    filer->writeUInt16(kProxyVersion);
    filer->writeString(p.className);
    filer->writeString(p.dxfName);
    filer->writeString(p.appName);
    filer->writeUInt32(p.flags);
    filer->writeUInt32(static_cast<Qv::UInt32>(p.data.size()));
    if (!p.data.empty())
        filer->writeBytes(p.data.data(), p.data.size());
    return filer->filerStatus();
}

Vstr::ErrorStatus readCarried(QvDbDwgFiler* filer, const ProxyData& p) {
    Qv::UInt16 version = 0;
    if (const Vstr::ErrorStatus es = filer->readUInt16(&version); es != Vstr::eOk)
        return es;
    if (version > kProxyVersion)
        return Vstr::eMakeMeProxy;
    std::wstring cls, dxf, app;
    Qv::UInt32 flags = 0, size = 0;
    filer->readString(cls);
    filer->readString(dxf);
    filer->readString(app);
    filer->readUInt32(&flags);
    if (const Vstr::ErrorStatus es = filer->readUInt32(&size); es != Vstr::eOk)
        return es;
    if (static_cast<Qv::Int64>(size) > filer->bytesLeft()) {
        filer->setFilerStatus(Vstr::eFileCorrupt);
        return Vstr::eFileCorrupt;
    }
    std::vector<unsigned char> data(size);
    if (size > 0)
        filer->readBytes(data.data(), size);
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    p.className = std::move(cls);
    p.dxfName = std::move(dxf);
    p.appName = std::move(app);
    p.flags = flags;
    p.data = std::move(data);
    return Vstr::eOk;
}
}  // namespace

QvDbProxyObject::QvDbProxyObject() = default;
QvDbProxyObject::~QvDbProxyObject() = default;

void QvDbProxyObject::setOriginal(const std::wstring& className, const std::wstring& dxfName,
                                  const std::wstring& appName, Qv::UInt32 proxyFlags) {
    m_className = className;
    m_dxfName = dxfName;
    m_appName = appName;
    m_proxyFlags = proxyFlags;
}

Vstr::ErrorStatus QvDbProxyObject::dwgOutFields(QvDbDwgFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    assertReadEnabled();
    if (filer->filerType() == QvDb::kFileFiler) {
        if (!m_data.empty())
            filer->writeBytes(m_data.data(), m_data.size());
        return filer->filerStatus();
    }
    if (const Vstr::ErrorStatus es = baseDwgOutFields(filer); es != Vstr::eOk)
        return es;
    auto& self = const_cast<QvDbProxyObject&>(*this);
    return writeCarried(
        filer, {self.m_className, self.m_dxfName, self.m_appName, self.m_proxyFlags, self.m_data});
}

Vstr::ErrorStatus QvDbProxyObject::dwgInFields(QvDbDwgFiler* filer) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    assertWriteEnabled(false, false);
    if (filer->filerType() == QvDb::kFileFiler)
        return readRaw(filer, this, &QvDbProxyObject::baseDwgInFields, m_data);
    if (const Vstr::ErrorStatus es = baseDwgInFields(filer); es != Vstr::eOk)
        return es;
    return readCarried(filer, {m_className, m_dxfName, m_appName, m_proxyFlags, m_data});
}

QvDbProxyEntity::QvDbProxyEntity() = default;
QvDbProxyEntity::~QvDbProxyEntity() = default;

void QvDbProxyEntity::setOriginal(const std::wstring& className, const std::wstring& dxfName,
                                  const std::wstring& appName, Qv::UInt32 proxyFlags) {
    m_className = className;
    m_dxfName = dxfName;
    m_appName = appName;
    m_proxyFlags = proxyFlags;
}

Vstr::ErrorStatus QvDbProxyEntity::dwgOutFields(QvDbDwgFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    assertReadEnabled();
    if (filer->filerType() == QvDb::kFileFiler) {
        if (!m_data.empty())
            filer->writeBytes(m_data.data(), m_data.size());
        return filer->filerStatus();
    }
    if (const Vstr::ErrorStatus es = baseDwgOutFields(filer); es != Vstr::eOk)
        return es;
    auto& self = const_cast<QvDbProxyEntity&>(*this);
    return writeCarried(
        filer, {self.m_className, self.m_dxfName, self.m_appName, self.m_proxyFlags, self.m_data});
}

Vstr::ErrorStatus QvDbProxyEntity::dwgInFields(QvDbDwgFiler* filer) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    assertWriteEnabled(false, false);
    if (filer->filerType() == QvDb::kFileFiler)
        return readRaw(filer, this, &QvDbProxyEntity::baseDwgInFields, m_data);
    if (const Vstr::ErrorStatus es = baseDwgInFields(filer); es != Vstr::eOk)
        return es;
    return readCarried(filer, {m_className, m_dxfName, m_appName, m_proxyFlags, m_data});
}

Vstr::ErrorStatus QvDbProxyEntity::transformBy(const QvGeMatrix3d&) {
    return Vstr::eNotApplicable;
}
