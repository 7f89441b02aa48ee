#pragma once
// Proxies stand for objects the host cannot read: their class is not registered, or they were
// filed by a newer version of their class. A proxy keeps the class names and the filed bytes
// and writes those bytes back unchanged, so the drawing survives a round trip.

#include <string>
#include <vector>

#include <qvhost/dbentity.h>
#include <qvhost/dbobject.h>

class QvDbProxyObject : public QvDbObject {
  public:
    QVRX_DECLARE_MEMBERS(QvDbProxyObject);
    QvDbProxyObject();
    ~QvDbProxyObject() override;

    const std::wstring& originalClassName() const { return m_className; }
    const std::wstring& originalDxfName() const { return m_dxfName; }
    const std::wstring& applicationDescription() const { return m_appName; }
    Qv::UInt32 proxyFlags() const { return m_proxyFlags; }
    // The object's bytes as filed (its base object fields included).
    const std::vector<unsigned char>& rawData() const { return m_data; }

    // Host side: what the proxy stands for and its bytes.
    void setOriginal(const std::wstring& className, const std::wstring& dxfName,
                     const std::wstring& appName, Qv::UInt32 proxyFlags);
    void setRawData(std::vector<unsigned char> bytes) { m_data = std::move(bytes); }

    // A file filer gets the bytes as they were read; other filers carry them in a block.
    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;

  private:
    std::wstring m_className, m_dxfName, m_appName;
    Qv::UInt32 m_proxyFlags = 0;
    std::vector<unsigned char> m_data;
};

class QvDbProxyEntity : public QvDbEntity {
  public:
    QVRX_DECLARE_MEMBERS(QvDbProxyEntity);
    QvDbProxyEntity();
    ~QvDbProxyEntity() override;

    const std::wstring& originalClassName() const { return m_className; }
    const std::wstring& originalDxfName() const { return m_dxfName; }
    const std::wstring& applicationDescription() const { return m_appName; }
    Qv::UInt32 proxyFlags() const { return m_proxyFlags; }
    const std::vector<unsigned char>& rawData() const { return m_data; }

    void setOriginal(const std::wstring& className, const std::wstring& dxfName,
                     const std::wstring& appName, Qv::UInt32 proxyFlags);
    void setRawData(std::vector<unsigned char> bytes) { m_data = std::move(bytes); }

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    // A proxy cannot be changed geometrically.
    Vstr::ErrorStatus transformBy(const QvGeMatrix3d& transform) override;

  private:
    std::wstring m_className, m_dxfName, m_appName;
    Qv::UInt32 m_proxyFlags = 0;
    std::vector<unsigned char> m_data;
};
