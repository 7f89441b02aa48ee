#pragma once
// Proxies stand for objects the host cannot read: their class is not registered, or they were
// filed by a newer version of their class. A proxy keeps the class names and the filed bytes
// and writes those bytes back unchanged, so the drawing survives a round trip.

#include <string>
#include <vector>

#include <qvhost/dbdatabase.h>
#include <qvhost/dbentity.h>
#include <qvhost/dbobject.h>

// What a proxy read from a file remembers of the file's class record and object flag.
struct QvDbProxyFiledRecord {
    bool present = false;
    Qv::UInt32 dwgVersion = 0;
    Qv::UInt32 maintenanceVersion = 0;
    bool classKnown = true;
    bool filedAsProxy = false;

    static QvDbProxyFiledRecord of(const QvDbFiledObjectInfo& info) {
        QvDbProxyFiledRecord r;
        r.present = info.hasFiledRecord;
        r.dwgVersion = info.classDwgVersion;
        r.maintenanceVersion = info.classMaintenanceVersion;
        r.classKnown = info.classKnown;
        r.filedAsProxy = info.filedAsProxy;
        return r;
    }
    void describe(QvDbFiledObjectInfo& info) const {
        info.hasFiledRecord = present;
        info.classDwgVersion = dwgVersion;
        info.classMaintenanceVersion = maintenanceVersion;
        info.classKnown = classKnown;
        info.filedAsProxy = filedAsProxy;
    }
};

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
    // The class record and object flag of the file the proxy was read from (see
    // QvDbFiledObjectInfo); written back with the bytes.
    void setFiledRecord(const QvDbFiledObjectInfo& info) {
        m_record = QvDbProxyFiledRecord::of(info);
    }
    void describeFiledRecord(QvDbFiledObjectInfo& info) const { m_record.describe(info); }

    // A file filer gets the bytes as they were read; other filers carry them in a block.
    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;

  private:
    std::wstring m_className, m_dxfName, m_appName;
    Qv::UInt32 m_proxyFlags = 0;
    std::vector<unsigned char> m_data;
    QvDbProxyFiledRecord m_record;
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
    // The class record and object flag of the file the proxy was read from (see
    // QvDbFiledObjectInfo); written back with the bytes.
    void setFiledRecord(const QvDbFiledObjectInfo& info) {
        m_record = QvDbProxyFiledRecord::of(info);
    }
    void describeFiledRecord(QvDbFiledObjectInfo& info) const { m_record.describe(info); }

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    // A proxy cannot be changed geometrically.
    Vstr::ErrorStatus transformBy(const QvGeMatrix3d& transform) override;

  private:
    std::wstring m_className, m_dxfName, m_appName;
    Qv::UInt32 m_proxyFlags = 0;
    std::vector<unsigned char> m_data;
    QvDbProxyFiledRecord m_record;
};
