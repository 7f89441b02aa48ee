#pragma once
// Units: one unit name ties together the runtime classes of a data object, its model
// representor and its drawing representor. Units live in the host's system registry under
// "ZeFTUnitsDictionary"; object modules fill them at start-up. The kernel's own runtime class
// records made by NewZeFTRxClass live under "ZeFTClassDictionary".

#include <qvhost/dbid.h>
#include <qvhost/qvarray.h>
#include <qvhost/rxobject.h>

#include "groupkernel/export.h"

class ZeFTDataObject;
class ZeFTRepresentor;
class ZeFTRxClass;

class GROUPKERNEL_API ZeFTUnitClass : public QvRxObject {
  public:
    QVRX_DECLARE_MEMBERS(ZeFTUnitClass);
    static constexpr const wchar_t* kUnitsDictionary = L"ZeFTUnitsDictionary";
    static constexpr const wchar_t* kClassDictionary = L"ZeFTClassDictionary";

    ZeFTUnitClass();
    ZeFTUnitClass(const ZeFTUnitClass& other);
    ZeFTUnitClass& operator=(const ZeFTUnitClass& other);
    ~ZeFTUnitClass() override;

    // The unit of name, created when missing. Null for a null or empty name.
    static ZeFTUnitClass* RegisterUnit(const wchar_t* name);
    static ZeFTUnitClass* RegisterUnit(const wchar_t* name, QvRxClass* dataObjectClass,
                                       QvRxClass* modelRepClass);
    static ZeFTUnitClass* RegisterDO(const wchar_t* name, QvRxClass* cls);
    static ZeFTUnitClass* RegisterMdlRep(const wchar_t* name, QvRxClass* cls);
    static ZeFTUnitClass* RegisterDwgRep(const wchar_t* name, QvRxClass* cls);
    // Never creates anything; names are case-sensitive.
    static ZeFTUnitClass* GetUnitClass(const wchar_t* name);
    // A new factory the caller deletes.
    static class ZeFTUnitFactory* GetUnitFactory(const wchar_t* name);
    static ZeFTRxClass* NewZeFTRxClass(const wchar_t* className, const wchar_t* parentName,
                                       QvRxPseudoConstructor constructor);
    static ZeFTRxClass* NewZeFTRxClass(const wchar_t* className, const wchar_t* parentName,
                                       int proxyFlags, const wchar_t* dxfName,
                                       const wchar_t* appName, QvRxPseudoConstructor constructor);
    static void DeleteZeFTRxClass(QvRxClass* cls);
    // Nulls every unit slot that names cls: a module calls it before it deletes its classes,
    // so that no unit keeps a class record that is gone.
    static void ForgetClass(const QvRxClass* cls);
    // Takes the two dictionaries out of the system registry and deletes them with their
    // entries (the kernel module, when it is unloaded: their code goes with it).
    static void ReleaseRegistries();

    const wchar_t* GetName() const { return m_name; }
    QvRxClass* GetDOClass() const { return m_doClass; }
    QvRxClass* GetMdlRepClass() const { return m_mdlRepClass; }
    QvRxClass* GetDwgRepClass() const { return m_dwgRepClass; }
    void RegisterDO(QvRxClass* cls) { m_doClass = cls; }
    void RegisterMdlRep(QvRxClass* cls) { m_mdlRepClass = cls; }
    void RegisterDwgRep(QvRxClass* cls) { m_dwgRepClass = cls; }
    // A new, unposted object of the data-object class; null without one. The caller owns it.
    QvRxObject* CreateDO() const;

  private:
    wchar_t* m_name = nullptr;  // host string
    QvRxClass* m_doClass = nullptr;
    QvRxClass* m_mdlRepClass = nullptr;
    QvRxClass* m_dwgRepClass = nullptr;
};

class GROUPKERNEL_API ZeFTUnitFactory {
  public:
    explicit ZeFTUnitFactory(const wchar_t* name);
    bool IsValid() const { return m_unit != nullptr; }
    const ZeFTUnitClass* GetUnitClass() const { return m_unit; }
    // Null when not valid, without a data-object class or when the object is no data object.
    ZeFTDataObject* CreateDO() const;

  private:
    ZeFTUnitClass* m_unit;
};

// Walks a snapshot of a data object's representor ids.
class GROUPKERNEL_API ZeFTRepsIterator {
  public:
    explicit ZeFTRepsIterator(ZeFTDataObject* dataObject);
    void Step(bool backwards = false);
    bool IsDone() const { return m_pos < 0 || m_pos >= m_count; }
    int Position() const { return m_pos; }
    // Opened in mode (erased excluded); the caller closes it. Null outside the snapshot.
    ZeFTRepresentor* GetRepresentor(QvDb::OpenMode mode) const;

  private:
    QvDbObjectIdArray m_ids;
    int m_pos = 0;
    int m_count = 0;
};

// The five members of a class that belongs to a unit, written out with its unit name.
#define ZEFT_DECLARE_UNIT_MEMBERS()          \
  public:                                    \
    static void UnitInit();                  \
    static ZeFTUnitClass* Unit();            \
    ZeFTUnitClass* IsUnit() const override { \
        return Unit();                       \
    }

#define ZEFT_DEFINE_UNIT_MEMBERS(CLASS_NAME, UNIT_NAME, REGISTER)         \
    namespace {                                                           \
    ZeFTUnitClass* s_unit_##CLASS_NAME = nullptr;                         \
    }                                                                     \
    void CLASS_NAME::UnitInit() {                                         \
        ZeFTUnitClass::REGISTER(UNIT_NAME, CLASS_NAME::desc());           \
    }                                                                     \
    ZeFTUnitClass* CLASS_NAME::Unit() {                                   \
        if (s_unit_##CLASS_NAME == nullptr) {                             \
            s_unit_##CLASS_NAME = ZeFTUnitClass::GetUnitClass(UNIT_NAME); \
        }                                                                 \
        return s_unit_##CLASS_NAME;                                       \
    }
