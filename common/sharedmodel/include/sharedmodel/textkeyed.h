#pragma once
// Text-keyed data: an object holds named attributes (each name a list), each attribute holds
// named parameters (each name a list), and each parameter one typed value. Macro clients attach
// their own data to drawing objects this way; other modules embed the data object in theirs.
//
// Lists are filed with 16-bit counts, so a list holds at most 32767 entries and a store at most
// 32767 names; storing beyond that, or at a negative index, is refused and changes nothing.

#include <map>
#include <string>
#include <vector>

#include <corelib/zeftstring.h>
#include <qvhost/dbfiler.h>
#include <qvhost/dbid.h>
#include <qvhost/gemat2d.h>
#include <qvhost/gemat3d.h>
#include <qvhost/gepnt2d.h>
#include <qvhost/gepnt3d.h>

#include "sharedmodel/attributes.h"
#include "sharedmodel/export.h"

// The string parameters of the numbered framework.
inline constexpr long ZEFT_PAR_VBA_STRING = 2000;
inline constexpr long ZEFT_PAR_STRING_STRING = 2001;

// A typed value; only the member named by type is meaningful, all keep their values.
struct SHAREDMODEL_API TValue {
    enum Kind : Qv::Int32 {
        kNone = 0,
        kLong = 1,
        kDouble = 2,
        kText = 3,
        kPoint2d = 4,
        kPoint3d = 5,
        kMatrix2d = 6,
        kMatrix3d = 7,
        kObjectId = 8,
    };

    Qv::Int32 type = kNone;
    Qv::Int32 longValue = 0;
    double doubleValue = 0.0;
    ZEFTString textValue;
    QvGePoint2d point2dValue;
    QvGePoint3d point3dValue;
    QvGeMatrix2d matrix2dValue;
    QvGeMatrix3d matrix3dValue;
    QvDbObjectId objectIdValue;
};

// A named attribute: parameters addressed by name and index.
class SHAREDMODEL_API KdITextAttribute {
  public:
    virtual ~KdITextAttribute() = default;
    virtual bool GetValue(const wchar_t* name, TValue& out, int index);
    virtual bool GetValue(const wchar_t* name, QvDbObjectId& out, int index);
    virtual bool GetValue(const wchar_t* name, QvGeMatrix3d& out, int index);
    virtual bool GetValue(const wchar_t* name, QvGeMatrix2d& out, int index);
    virtual bool GetValue(const wchar_t* name, QvGePoint3d& out, int index);
    virtual bool GetValue(const wchar_t* name, QvGePoint2d& out, int index);
    virtual const wchar_t* GetValue(const wchar_t* name, int index);
    virtual bool GetValue(const wchar_t* name, double& out, int index);
    virtual bool GetValue(const wchar_t* name, long& out, int index);
    virtual bool SetValue(const wchar_t* name, TValue value, int index);

  protected:
    KdITextAttribute() = default;
    KdITextAttribute(const KdITextAttribute&) = default;
    KdITextAttribute& operator=(const KdITextAttribute&) = default;
};

// An object of named attributes.
class SHAREDMODEL_API KdITextData {
  public:
    virtual ~KdITextData() = default;
    virtual KdITextAttribute* GetAttribute(const wchar_t* name, int index) = 0;
    virtual bool GetAttrNum(const wchar_t* name, int& count) = 0;
    virtual bool SetAttrNum(const wchar_t* name, int count) = 0;
    virtual const wchar_t* GetTextName() = 0;
    virtual bool GetAttrValue(const wchar_t* attrName, const wchar_t* paramName, TValue& out,
                              int attrIndex, int paramIndex) = 0;
    virtual bool SetAttrValue(const wchar_t* attrName, const wchar_t* paramName, TValue value,
                              int attrIndex, int paramIndex) = 0;

  protected:
    KdITextData() = default;
    KdITextData(const KdITextData&) = default;
    KdITextData& operator=(const KdITextData&) = default;
};

// A value that files itself (class version 1): version, kind as Int16, the value of the kind.
class SHAREDMODEL_API ZeftDataParameter : public TValue {
  public:
    static constexpr Qv::Int32 kVersion = 1;
    ZeftDataParameter() = default;
    ZeftDataParameter(const TValue& value) : TValue(value) {}
    ZeftDataParameter(const ZeftDataParameter&) = default;
    ZeftDataParameter& operator=(const ZeftDataParameter&) = default;
    virtual ~ZeftDataParameter() = default;

    virtual Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer);
    virtual Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const;
};

namespace ZeftDataLimits {
// Largest list and name count a 16-bit count can file.
inline constexpr int kMaxEntries = 32767;
}  // namespace ZeftDataLimits

// Name-keyed lists of elements. Filing: version, Int16 name count, per name the name, Int16
// element count and the elements. Reading replaces the lists of the names it reads and keeps
// the others; it changes nothing unless the whole store was read.
template <class T>
class ZeftDataContainer {
  public:
    ZeftDataContainer() = default;
    ZeftDataContainer(const ZeftDataContainer&) = default;
    ZeftDataContainer& operator=(const ZeftDataContainer&) = default;
    virtual ~ZeftDataContainer() = default;

    virtual void clear() { m_entries.clear(); }
    virtual Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer);
    virtual Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const;

    // The element at (name, index); null when absent. Valid until the name's list changes.
    T* get(const ZEFTString& name, int index) {
        auto it = m_entries.find(name);
        if (it == m_entries.end() || index < 0 || index >= static_cast<int>(it->second.size()))
            return nullptr;
        return &it->second[static_cast<std::size_t>(index)];
    }
    // Grows the name's list with default elements to index + 1 and stores the element there.
    // False, and no change, for a negative index, an index the filing cannot count, or a new
    // name beyond the name limit.
    [[nodiscard]] bool set(const ZEFTString& name, int index, const T& element) {
        if (index < 0 || index >= ZeftDataLimits::kMaxEntries)
            return false;
        auto it = m_entries.find(name);
        if (it == m_entries.end()) {
            if (static_cast<int>(m_entries.size()) >= ZeftDataLimits::kMaxEntries)
                return false;
            it = m_entries.emplace(name, std::vector<T>()).first;
        }
        std::vector<T>& list = it->second;
        if (static_cast<int>(list.size()) <= index)
            list.resize(static_cast<std::size_t>(index) + 1);
        list[static_cast<std::size_t>(index)] = element;
        return true;
    }
    int count(const ZEFTString& name) const {
        auto it = m_entries.find(name);
        return it == m_entries.end() ? 0 : static_cast<int>(it->second.size());
    }
    int nameCount() const { return static_cast<int>(m_entries.size()); }
    const std::map<ZEFTString, std::vector<T>>& entries() const { return m_entries; }

    Qv::Int32 version = 1;

  private:
    std::map<ZEFTString, std::vector<T>> m_entries;
};

extern template class SHAREDMODEL_API ZeftDataContainer<ZeftDataParameter>;

class SHAREDMODEL_API ZeftDataAttribute : public KdITextAttribute {
  public:
    static constexpr Qv::Int32 kVersion = 1;
    ZeftDataAttribute() = default;
    ZeftDataAttribute(const ZeftDataAttribute&) = default;
    ZeftDataAttribute& operator=(const ZeftDataAttribute&) = default;
    ~ZeftDataAttribute() override = default;

    bool GetValue(const wchar_t* name, TValue& out, int index) override;
    bool GetValue(const wchar_t* name, QvDbObjectId& out, int index) override;
    bool GetValue(const wchar_t* name, QvGeMatrix3d& out, int index) override;
    bool GetValue(const wchar_t* name, QvGeMatrix2d& out, int index) override;
    bool GetValue(const wchar_t* name, QvGePoint3d& out, int index) override;
    bool GetValue(const wchar_t* name, QvGePoint2d& out, int index) override;
    const wchar_t* GetValue(const wchar_t* name, int index) override;
    bool GetValue(const wchar_t* name, double& out, int index) override;
    bool GetValue(const wchar_t* name, long& out, int index) override;
    // False for a negative index or beyond the list limit.
    bool SetValue(const wchar_t* name, TValue value, int index) override;

    virtual Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer);
    virtual Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const;

    ZeftDataContainer<ZeftDataParameter> parameters;
};

extern template class SHAREDMODEL_API ZeftDataContainer<ZeftDataAttribute>;

class SHAREDMODEL_API ZeftDataObject : public KdITextData {
  public:
    static constexpr Qv::Int32 kVersion = 1;
    ZeftDataObject() = default;
    ZeftDataObject(const ZeftDataObject&) = default;
    ZeftDataObject& operator=(const ZeftDataObject&) = default;
    ~ZeftDataObject() override = default;

    KdITextAttribute* GetAttribute(const wchar_t* name, int index) override;
    bool GetAttrNum(const wchar_t* name, int& count) override;
    // Makes the list at least count long and resets its last entry; false for a count below 1.
    bool SetAttrNum(const wchar_t* name, int count) override;
    const wchar_t* GetTextName() override { return nullptr; }
    bool GetAttrValue(const wchar_t* attrName, const wchar_t* paramName, TValue& out, int attrIndex,
                      int paramIndex) override;
    bool SetAttrValue(const wchar_t* attrName, const wchar_t* paramName, TValue value,
                      int attrIndex, int paramIndex) override;

    virtual Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer);
    virtual Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const;

    ZeftDataContainer<ZeftDataAttribute> attributes;
};

// The string value of the numbered framework (parameters 2000 and 2001). A text that was
// never set is null; setting any text, the empty one included, makes it non-null.
class SHAREDMODEL_API ZeftAString : public ZeftBaseAttribute {
  public:
    static constexpr Qv::Int32 kVersion = 1;
    ZeftAString() = default;
    ZeftAString(const ZeftAString& other);
    ZeftAString& operator=(const ZeftAString& other);
    ZeftAString& operator=(const wchar_t* text);
    ~ZeftAString() override = default;

    operator const wchar_t*() const { return c_str(); }
    // The text, null when empty.
    const wchar_t* c_str() const { return m_hasText ? m_text.c_str() : nullptr; }

    const wchar_t* GetValue(long paramId, int index) override;
    bool SetValue(long paramId, const wchar_t* text, int index) override;
    using KdIAttribute::GetValue;
    using KdIAttribute::SetValue;

    // DWG: Int32 1 and the text. DXF: 100 "ZEFT_STRING", 90 1, 1 the text.
    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus dxfInFields(QvDbDxfFiler* filer) override;
    Vstr::ErrorStatus dxfOutFields(QvDbDxfFiler* filer) const override;
    const wchar_t* GetDxfName() const override { return L"ZEFT_STRING"; }

  private:
    void setText(const wchar_t* text);

    std::wstring m_text;
    bool m_hasText = false;
};
