#pragma once
// Filters of the object browser: a named selection of model objects with the property
// conditions that made it. Filters are entries of the drawing's filter manager, keyed by name;
// this class stores and files them, the browser evaluates them.
//
// Filing: after the host object's data, the filter version (6), name, tab name, the conditions,
// the filtered objects (soft pointers) and the locale. The not-filtered objects live in memory
// only. A newer filter version answers 301 (the host keeps the object as a proxy); counts the
// stream cannot hold are refused with eFileCorrupt before anything is allocated, and the filter
// is changed only by a record read whole.

#include <qvhost/dbfiler.h>
#include <qvhost/dbid.h>
#include <qvhost/dbobject.h>
#include <qvhost/qvarray.h>

#include <corelib/zeftstring.h>

#include <set>
#include <vector>

#include "sharedmodel/export.h"

// The steel browser's section table (an outside library sets pIS). Filters hand it the state to
// show again when a change of a filter is undone: its fourth operation.
class SHAREDMODEL_API ISectionDrawTable {
  public:
    virtual void Refresh() = 0;
    virtual void Clear() = 0;
    virtual bool IsVisible() const = 0;
    virtual void ShowFilterObjects(const QvDbObjectId& filterId,
                                   const QvDbObjectIdArray& objects) = 0;

  protected:
    ~ISectionDrawTable() = default;
};

SHAREDMODEL_API extern ISectionDrawTable* pIS;

// One property condition of a filter.
class SHAREDMODEL_API CPropertyDesc {
  public:
    enum iBoolOperation : Qv::Int32 { kAnd = 0, kOr = 1, kAndNot = 2, kOrNot = 3 };
    static const Qv::UInt16 s_uVersion;

    CPropertyDesc() = default;
    CPropertyDesc(const CPropertyDesc& other);
    CPropertyDesc(const wchar_t* className, const wchar_t* name, const wchar_t* value);
    CPropertyDesc(const wchar_t* className, const wchar_t* name);
    virtual ~CPropertyDesc();
    // Copies everything but the read version.
    CPropertyDesc& operator=(const CPropertyDesc& other);

    const ZEFTString& GetObjectClassName() const { return m_className; }
    void SetObjectClassName(const wchar_t* name) { m_className = ZEFTString(name); }
    const ZEFTString& GetName() const { return m_name; }
    void SetName(const wchar_t* name) { m_name = ZEFTString(name); }
    const ZEFTString& GetValue() const { return m_value; }
    void SetValue(const wchar_t* value) { m_value = ZEFTString(value); }
    iBoolOperation GetBoolOperation() const { return m_boolOperation; }
    void SetBoolOperation(iBoolOperation op) { m_boolOperation = op; }
    bool GetWholeObjectClass() const { return m_wholeObjectClass; }
    void SetWholeObjectClass(bool whole) { m_wholeObjectClass = whole; }

    const std::set<QvDbObjectId>& GetSelectionSet() const { return m_selection; }
    void GetSelectionSet(std::set<QvDbObjectId>& ids) const { ids = m_selection; }
    void GetSelectionSet(QvDbObjectIdArray& ids) const;
    void SetSelectionSet(const std::set<QvDbObjectId>& ids) { m_selection = ids; }
    void SetSelectionSet(const QvDbObjectIdArray& ids);
    bool IsSelection() const { return !m_selection.empty(); }

    // The condition version last read into this object (0 for a new one).
    Qv::UInt16 GetReadVersion() const { return m_readVersion; }

    // The boolean operation takes no part.
    bool operator==(const CPropertyDesc& other) const;
    bool operator!=(const CPropertyDesc& other) const { return !(*this == other); }

    // Reads a condition. Conditions of drawings whose file version is 3 or lower were filed
    // without their version word: that holds only for file filers; undo and copy filers always
    // carry what the writer wrote. The file version is that of the filer's own drawing, looked
    // up without making any object.
    [[nodiscard]] Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer);
    // The same with the choice made by the caller (a filter of the current version always
    // carries the word).
    [[nodiscard]] Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer, bool hasVersionWord);
    [[nodiscard]] Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const;

    // Whether conditions read through filer carry their version word (see dwgInFields).
    static bool VersionWordExpected(QvDbDwgFiler* filer);

  private:
    iBoolOperation m_boolOperation = kAnd;
    ZEFTString m_className;
    ZEFTString m_name;
    ZEFTString m_value;
    bool m_wholeObjectClass = false;
    std::set<QvDbObjectId> m_selection;
    Qv::UInt16 m_readVersion = 0;
};

class FilterObjectReactor;

class SHAREDMODEL_API ZeFTFilter : public QvDbObject {
  public:
    QVRX_DECLARE_MEMBERS(ZeFTFilter);
    static const Qv::UInt16 s_uVersion;
    static const CPropertyDesc m_emptyProperty;

    explicit ZeFTFilter(const wchar_t* name = nullptr);
    ZeFTFilter(const ZeFTFilter& other);
    ZeFTFilter& operator=(const ZeFTFilter& other);
    ~ZeFTFilter() override;

    void* operator new(std::size_t size) { return ::operator new(size); }
    void operator delete(void* p) noexcept { ::operator delete(p); }

    const wchar_t* getName() const;
    void setName(const wchar_t* name);
    const wchar_t* getTabName() const;
    void setTabName(const wchar_t* name);
    const wchar_t* getLocale() const;
    void setLocale(const wchar_t* locale);
    // The filter version last read (0 for a new filter).
    Qv::UInt16 getReadVersion() const;

    // Conditions.
    int getPropertiesCount() const;
    bool addProperty(const CPropertyDesc& property);
    int findProperty(const CPropertyDesc& property) const;
    int getPropertyIndex(const wchar_t* name) const;
    bool getProperty(int index, CPropertyDesc& property) const;
    const CPropertyDesc& getProperty(int index) const;
    bool setProperty(int index, const CPropertyDesc& property);
    // True when the index was valid and the condition removed.
    bool removeProperty(int index);
    static const CPropertyDesc& emptyProperty() { return m_emptyProperty; }

    // Filtered objects (filed).
    int getObjectFilteredCount() const;
    QvDbObjectId getObjectFiltered(int index) const;
    int getObjectFilteredIndex(const QvDbObjectId& id) const;
    bool addObjectFiltered(const QvDbObjectId& id);
    bool removeObjectFiltered(int index);
    bool removeObjectFiltered(const QvDbObjectId& id);
    void SetFilteredObjects(const QvDbObjectIdArray& ids);
    void GetFilteredObjects(QvDbObjectIdArray& ids) const;

    // Not-filtered objects (in memory only).
    int getObjectNotFilteredCount() const;
    bool addObjectNotFiltered(const QvDbObjectId& id);
    bool removeObjectNotFiltered(const QvDbObjectId& id);
    int getObjectNotFilteredIndex(const QvDbObjectId& id) const;
    void SetNotFilteredObjects(const QvDbObjectIdArray& ids);
    void GetNotFilteredObjects(QvDbObjectIdArray& ids) const;

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    QvRxObject* clone() const override;
    Vstr::ErrorStatus copyFrom(const QvRxObject* other) override;

    // The module-wide reactor that watches every filter.
    static FilterObjectReactor* reactor();

  private:
    void* operator new[](std::size_t) noexcept { return nullptr; }
    void operator delete[](void*) noexcept {}

    friend class FilterObjectReactor;

    Qv::UInt16 m_readVersion = 0;
    ZEFTString m_name;
    ZEFTString m_tabName;
    ZEFTString m_locale;
    QvArray<CPropertyDesc> m_properties = QvArray<CPropertyDesc>(0, 8);
    QvDbObjectIdArray m_filtered = QvDbObjectIdArray(0, 8);
    QvDbObjectIdArray m_notFiltered = QvDbObjectIdArray(0, 8);
};

// Watches every filter: remembers earlier filter states and, when the host undoes a change of a
// filter, hands the state on top to the browser's section table.
class SHAREDMODEL_API FilterObjectReactor : public QvDbObjectReactor {
  public:
    struct Entry {
        QvDbObjectId filterId;
        QvDbObjectIdArray objects;
    };

    void modified(const QvDbObject* dbObj) override;
    void modifyUndone(const QvDbObject* dbObj) override;

    std::size_t stackSize() const { return m_stack.size(); }
    const Entry& top() const { return m_stack.back(); }
    const QvDbObjectIdArray& savedList() const { return m_saved; }
    QvDbObjectId lastFilter() const { return m_lastFilter; }
    // Forgets every state (a drawing was closed, say).
    void reset();

  private:
    QvDbObjectIdArray m_saved;
    std::vector<Entry> m_stack;
    QvDbObjectId m_lastFilter;
};
