#pragma once
// Automation (macro) objects: one generic stored class whose objects carry a client's type
// name and a text-keyed data object of named attributes, and the dictionary class for them.
// The host creates them by class name and files them with the drawing.
//
// Filing of ZeftVBAObject after the host object's data (class version 1):
//   DWG: Int32 version, the type name's form, the data object's form.
//   DXF: 100 "ZeftVBAObject", 90 version, the type name (100 "ZEFT_STRING", 90 1, 1 text),
//        then the data object (100 "ZeftDataObject" and its groups, see automation.cpp). A
//        record without the data groups (older writers filed the type name only) reads with
//        an empty data object. A member that fails to read fails the object.

#include <string>

#include "sharedmodel/attrobjects.h"
#include "sharedmodel/export.h"
#include "sharedmodel/textkeyed.h"

// Object, attribute and parameter numbers of the common object maps.
inline constexpr long ZEFT_OBJ_VBA_OBJECT = 2000;
inline constexpr long ZEFT_ATT_VBA_TYPENAME = 2000;

class SHAREDMODEL_API ZeftVBAObject : public ZeftObject, public KdITextData {
  public:
    QVRX_DECLARE_MEMBERS(ZeftVBAObject);
    static constexpr Qv::Int32 kVersion = 1;

    ZeftVBAObject();
    ZeftVBAObject(const ZeftVBAObject& other);
    // Copies the type name and the data, not the object's identity in the drawing.
    ZeftVBAObject& operator=(const ZeftVBAObject& other);
    ~ZeftVBAObject() override;

    // KdIData: the name the common object maps give object 2000; attribute 2000 is the type
    // name. Handing out an attribute of an object open for write records the change to come.
    const wchar_t* GetName() const override;
    KdIAttribute* GetAttribute(long attrId, int index) override;

    // KdITextData, forwarded to the data object.
    KdITextAttribute* GetAttribute(const wchar_t* name, int index) override;
    bool GetAttrNum(const wchar_t* name, int& count) override;
    bool SetAttrNum(const wchar_t* name, int count) override;
    const wchar_t* GetTextName() override;
    bool GetAttrValue(const wchar_t* attrName, const wchar_t* paramName, TValue& out, int attrIndex,
                      int paramIndex) override;
    bool SetAttrValue(const wchar_t* attrName, const wchar_t* paramName, TValue value,
                      int attrIndex, int paramIndex) override;

    // The type name, null when empty.
    const wchar_t* GetTypeName() const;
    const ZeftDataObject& Data() const { return m_data; }

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus dxfInFields(QvDbDxfFiler* filer) override;
    Vstr::ErrorStatus dxfOutFields(QvDbDxfFiler* filer) const override;

  private:
    void recordChange();

    ZeftAString m_typeName;
    ZeftDataObject m_data;
    mutable std::wstring m_name;
};

// Base of the automation dictionaries: files the host dictionary, then its class version.
class SHAREDMODEL_API ZeftVBADictionaryBase : public ZeftDictionaryObject {
  public:
    QVRX_DECLARE_MEMBERS(ZeftVBADictionaryBase);
    static constexpr Qv::Int32 kVersion = 1;

    ZeftVBADictionaryBase();
    ~ZeftVBADictionaryBase() override;
    ZeftVBADictionaryBase& operator=(const ZeftVBADictionaryBase&) { return *this; }

    const wchar_t* GetName() const override { return nullptr; }

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
};

// The dictionary of automation objects: the base's record, then its own class version.
class SHAREDMODEL_API ZeftVBAObjectDictionary : public ZeftVBADictionaryBase {
  public:
    QVRX_DECLARE_MEMBERS(ZeftVBAObjectDictionary);
    static constexpr Qv::Int32 kVersion = 1;

    ZeftVBAObjectDictionary();
    ~ZeftVBAObjectDictionary() override;
    ZeftVBAObjectDictionary& operator=(const ZeftVBAObjectDictionary&) { return *this; }

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
};
