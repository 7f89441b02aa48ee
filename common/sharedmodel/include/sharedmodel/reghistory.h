#pragma once
// Registration history: who wrote to a drawing and when. Each entry records a module name, the
// product version, the installation text, the build number and the local date and time.
//
// ZeftRegHistory is the first format (met in older drawings): it files its entries without the
// host object's data. ZeftRegHistoryNG, the current format, files the host object's data first
// and checks the open mode. Layout after that: format number (1), entry count N, then per
// entry three texts and seven numbers, all numbers as unsigned 32-bit values. A format other
// than 1 answers 301 (the drawing keeps the record as a proxy); a count the stream cannot hold
// or a filer error stops the read and leaves the list as it was.

#include <vector>

#include <corelib/zeftstring.h>
#include <qvhost/dbdefs.h>

#include "sharedmodel/dbbases.h"
#include "sharedmodel/export.h"

struct SHAREDMODEL_API idItem {
    ZEFTString name;
    ZEFTString version;
    ZEFTString installation;
    Qv::Int32 build = 0;
    Qv::Int32 year = 0;
    Qv::Int32 month = 0;
    Qv::Int32 day = 0;
    Qv::Int32 hour = 0;
    Qv::Int32 minute = 0;
    Qv::Int32 second = 0;

    bool operator==(const idItem&) const = default;
};

namespace ZeftRegHistoryData {
inline constexpr Qv::UInt32 kFormat = 1;
inline constexpr const wchar_t* kProductVersion = L"2009";
inline constexpr Qv::Int32 kBuild = 2206;
inline constexpr const wchar_t* kInstallation = L"Vantix root object framework";
}  // namespace ZeftRegHistoryData

class SHAREDMODEL_API ZeftRegHistory : public ZeFTDbObject {
  public:
    QVRX_DECLARE_MEMBERS(ZeftRegHistory);
    ZeftRegHistory();
    ~ZeftRegHistory() override;
    ZeftRegHistory(const ZeftRegHistory& other);
    ZeftRegHistory& operator=(const ZeftRegHistory& other);

    // Appends an entry for now under the name.
    void RegisterNew(const ZEFTString& name);
    long HistoryLen() const;
    // A copy of the entry at index (from 0); an empty entry for an index out of range.
    idItem GetHistory(long index) const;
    Qv::UInt32 FormatNumber() const { return m_format; }

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    // 100 with the DXF name, 90 format, 90 count, per entry: 1 name, 1 version, 1 installation
    // text, seven 90 numbers. A record without the marker (older writers) reads as empty.
    Vstr::ErrorStatus dxfInFields(QvDbDxfFiler* filer) override;
    Vstr::ErrorStatus dxfOutFields(QvDbDxfFiler* filer) const override;

  protected:
    Qv::UInt32 m_format = ZeftRegHistoryData::kFormat;
    std::vector<idItem> m_items;
};

class SHAREDMODEL_API ZeftRegHistoryNG : public ZeFTDbObject {
  public:
    QVRX_DECLARE_MEMBERS(ZeftRegHistoryNG);
    ZeftRegHistoryNG();
    ~ZeftRegHistoryNG() override;
    ZeftRegHistoryNG(const ZeftRegHistoryNG& other);
    ZeftRegHistoryNG& operator=(const ZeftRegHistoryNG& other);

    // Needs the object open for write.
    void RegisterNew(const ZEFTString& name);
    long HistoryLen() const;
    // Needs the object open for read.
    idItem GetHistory(long index) const;
    Qv::UInt32 FormatNumber() const { return m_format; }

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus dxfInFields(QvDbDxfFiler* filer) override;
    Vstr::ErrorStatus dxfOutFields(QvDbDxfFiler* filer) const override;

  protected:
    Qv::UInt32 m_format = ZeftRegHistoryData::kFormat;
    std::vector<idItem> m_items;
};
