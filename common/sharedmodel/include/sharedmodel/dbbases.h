#pragma once
// The classes between the host's database classes and every stored object, entity and
// dictionary of the system, the root of the system's non-database runtime objects, and the
// posting interface through which a new object enters a drawing.
//
// None of these classes files data of its own: in DWG and DXF an object of one of them carries
// exactly its host base's data. Derived classes file their host base first (through these
// classes), then their own class version and fields.
//
// Every registered class carries the application name "sharedmodel|Vantix", drawing version 27,
// maintenance release 50 and proxy flags 0. Registering a class twice does nothing; another
// record under a taken name stops the host with "Class mismatch".

#include <cstddef>

#include <qvhost/dbdict.h>
#include <qvhost/dbentity.h>
#include <qvhost/dbid.h>
#include <qvhost/dbobject.h>
#include <qvhost/rxdict.h>
#include <qvhost/rxobject.h>

#include "sharedmodel/export.h"

class QvDbDatabase;
class QvDbDictionaryIterator;

// Registration data shared by the stored classes of this module.
namespace ZeFTClassData {
inline constexpr int kDwgVersion = 27;
inline constexpr int kMaintenanceVersion = 50;
inline constexpr int kProxyFlags = 0;
inline constexpr const wchar_t* kAppName = L"sharedmodel|Vantix";
}  // namespace ZeFTClassData

// A class record that forwards its record operations to another record it owns. The host's
// class records are sealed (their data lives behind the host), so this wrapper is a runtime
// object of its own that holds the wrapped record rather than a record itself. Its own record
// ("ZeFTRxClass") therefore has the parent "QvRxObject", so that no host cast takes it for one.
class SHAREDMODEL_API ZeFTRxClass : public QvRxObject {
  public:
    QVRX_DECLARE_MEMBERS(ZeFTRxClass);
    ZeFTRxClass() = default;
    // Takes ownership of wrapped (which may be null).
    explicit ZeFTRxClass(QvRxClass* wrapped) : m_wrapped(wrapped) {}
    ~ZeFTRxClass() override;
    ZeFTRxClass(const ZeFTRxClass&) = delete;
    ZeFTRxClass& operator=(const ZeFTRxClass&) = delete;

    void* operator new[](std::size_t) noexcept { return nullptr; }
    void operator delete[](void*) noexcept {}
    void* operator new(std::size_t size) { return ::operator new(size); }
    void operator delete(void* p) noexcept { ::operator delete(p); }

    // Forwarded to the wrapped record, which must be set.
    QvRx::Ordering comparedTo(const QvRxObject* other) const override;
    QvRxObject* addX(QvRxClass* protocolClass, QvRxObject* protocolObject);
    QvRxObject* getX(const QvRxClass* protocolClass) const;
    QvRxObject* delX(QvRxClass* protocolClass);
    QvRxObject* queryX(const QvRxClass* protocolClass) const;
    QvRxObject* create() const;
    const wchar_t* appName() const;
    const wchar_t* dxfName() const;
    const wchar_t* name() const;
    int getClassVersion(int& maintenanceVersion) const;
    int proxyFlags() const;
    bool isDerivedFrom(const QvRxClass* other) const;
    QvRxClass* myParent() const;
    AppNameChangeFuncPtr appNameCallbackPtr() const { return nullptr; }

    QvRxClass* wrapped() const { return m_wrapped; }

  protected:
    void setWrapped(QvRxClass* wrapped);
    void* pcPtr() const { return nullptr; }
    void setPcPtr(void*) {}

  private:
    QvRxClass* m_wrapped = nullptr;  // owned
};

// Root of the system's runtime objects that are not stored in a database.
class SHAREDMODEL_API ZeFTRxObject : public QvRxObject {
  public:
    QVRX_DECLARE_MEMBERS(ZeFTRxObject);
    ZeFTRxObject() = default;
    ~ZeFTRxObject() override;

    void* operator new[](std::size_t) noexcept { return nullptr; }
    void operator delete[](void*) noexcept {}
    void* operator new(std::size_t size) { return ::operator new(size); }
    void operator delete(void* p) noexcept { ::operator delete(p); }
};

// Base of the stored non-graphical objects.
class SHAREDMODEL_API ZeFTDbObjectBase : public QvDbObject {
  public:
    QVRX_DECLARE_MEMBERS(ZeFTDbObjectBase);
    ZeFTDbObjectBase() = default;
    ~ZeFTDbObjectBase() override;

    // Makes this object a copy of source through the host's copyFrom.
    virtual void makePure(const QvRxObject* source);

    void assertReadEnabled() const;
    // Writing without being open for write is a programming error: it breaks first.
    void assertWriteEnabled(bool autoUndo = true, bool recordModified = true);
};

// Posting interface: a fixed sequence of hooks that adds a new object to a drawing or to a
// dictionary. Not polymorphic through the host; objects are destroyed through their host base.
class SHAREDMODEL_API ZeFTDatabaseObj {
  public:
    // A null database means the host's working database. BeforePostToDb, PostToDb, then
    // AfterPostToDb only when posting succeeded; a refused object stays the caller's.
    [[nodiscard]] bool PostToDatabase(QvDbDatabase* db);
    // False for a null dictionary (no hook runs).
    [[nodiscard]] bool PostToDictionary(QvDbDictionary* dict);
    // Opens the object GetObjectId names once more in mode (erased objects refused).
    [[nodiscard]] bool Open(QvDb::OpenMode mode);

  protected:
    ZeFTDatabaseObj() = default;
    ZeFTDatabaseObj(const ZeFTDatabaseObj&) = default;
    ZeFTDatabaseObj& operator=(const ZeFTDatabaseObj&) = default;
    ~ZeFTDatabaseObj() = default;

    virtual QvDbObjectId GetObjectId() const;
    virtual bool PostToDb(QvDbDatabase* db);
    virtual void BeforePostToDb(QvDbDatabase* db);
    virtual void AfterPostToDb(QvDbDatabase* db);
    virtual bool PostToDict(QvDbDictionary* dict);
};

class SHAREDMODEL_API ZeFTDbObject : public ZeFTDbObjectBase, public ZeFTDatabaseObj {
  public:
    QVRX_DECLARE_MEMBERS(ZeFTDbObject);
    ZeFTDbObject() = default;
    ~ZeFTDbObject() override;

    // Open again in mode. Write over this object's own read opens fails with the host's
    // refusal rather than closing opens that other holders own.
    [[nodiscard]] bool Open(QvDb::OpenMode mode);
    void Close();
    // Closes this object's one open; other holders' opens are never closed for them. Nothing
    // happens when the object is not open or a transaction holds it. False when an open is left.
    bool ReallyClose();
    QvDbObjectId GetObjectId() const override;
};

// Base of the stored entities.
class SHAREDMODEL_API ZeFTDbEntityBase : public QvDbEntity {
  public:
    QVRX_DECLARE_MEMBERS(ZeFTDbEntityBase);
    ZeFTDbEntityBase() = default;
    ~ZeFTDbEntityBase() override;

    void assertReadEnabled() const;
    void assertWriteEnabled(bool autoUndo = true, bool recordModified = true);
};

class SHAREDMODEL_API ZeFTDbEntity : public ZeFTDbEntityBase, public ZeFTDatabaseObj {
  public:
    QVRX_DECLARE_MEMBERS(ZeFTDbEntity);
    ZeFTDbEntity() = default;
    ~ZeFTDbEntity() override;

    [[nodiscard]] bool Open(QvDb::OpenMode mode);
    bool ReallyClose();
    QvDbObjectId GetObjectId() const override;
};

// Base of curve-like entities.
class SHAREDMODEL_API ZeFTDbCurveEntityBase : public QvDbCurve {
  public:
    QVRX_DECLARE_MEMBERS(ZeFTDbCurveEntityBase);
    ZeFTDbCurveEntityBase() = default;
    ~ZeFTDbCurveEntityBase() override;

    void assertReadEnabled() const;
    void assertWriteEnabled(bool autoUndo = true, bool recordModified = true);
};

// Base of the system's dictionaries.
class SHAREDMODEL_API ZeFTDbDictBase : public QvDbDictionary {
  public:
    QVRX_DECLARE_MEMBERS(ZeFTDbDictBase);
    ZeFTDbDictBase() = default;
    ~ZeFTDbDictBase() override;

    // A dictionary's entries are not copied: does nothing.
    virtual void makePure(const QvRxObject* source);
    // The host's iterator in its default order; the type is accepted and not used. The caller
    // deletes the iterator.
    QvDbDictionaryIterator* newIterator(QvRx::DictIterType type = QvRx::kDictSorted) const;
};

// Keeps the posting defaults: it has no id of its own through the interface, so it can be
// neither posted nor opened through it.
class SHAREDMODEL_API ZeFTDictionary : public ZeFTDbDictBase, public ZeFTDatabaseObj {
  public:
    QVRX_DECLARE_MEMBERS(ZeFTDictionary);
    ZeFTDictionary() = default;
    ~ZeFTDictionary() override;
};

class SHAREDMODEL_API QvDbDictCompatVS2005 : public QvDbDictionary {
  public:
    QVRX_DECLARE_MEMBERS(QvDbDictCompatVS2005);
    QvDbDictCompatVS2005() = default;
    ~QvDbDictCompatVS2005() override;

    QvDbDictionaryIterator* newIterator(QvRx::DictIterType type = QvRx::kDictSorted) const;
};
