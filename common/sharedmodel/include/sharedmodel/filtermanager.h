#pragma once
// The drawing's filter manager: a dictionary of the drawing's filters keyed by filter name, and
// the active filter of each browser tab. It is the entry "Filter Manager" of the alternative
// storage, made on first use together with the two built-in filters "Current selection" and
// "Hide current selection" (added again whenever one is missing).
//
// Operations by position count entries in the order of the dictionary's iterator.
//
// Filing: the host dictionary's data, then the manager version (1), the number of active-filter
// records and each record (filter as soft pointer, tab name). A newer version answers 301; a
// count the stream cannot hold is refused with eFileCorrupt and the records stay as they were.

#include <qvhost/dbdict.h>
#include <qvhost/dbid.h>
#include <qvhost/qvarray.h>

#include <corelib/zeftstring.h>

#include "sharedmodel/export.h"

class QvDbDatabase;
class ZeFTFilter;

class SHAREDMODEL_API ZeFTFilterManager : public QvDbDictionary {
  public:
    QVRX_DECLARE_MEMBERS(ZeFTFilterManager);
    static const Qv::UInt16 s_uVersion;
    static constexpr const wchar_t* kKey = L"Filter Manager";
    static constexpr const wchar_t* kCurrentSelection = L"Current selection";
    static constexpr const wchar_t* kHideCurrentSelection = L"Hide current selection";

    struct ActiveFilter {
        ZEFTString tabName;
        QvDbObjectId filterId;
    };

    ZeFTFilterManager();
    ZeFTFilterManager(const ZeFTFilterManager& other);
    ZeFTFilterManager& operator=(const ZeFTFilterManager& other);
    ~ZeFTFilterManager() override;

    void* operator new(std::size_t size) { return ::operator new(size); }
    void operator delete(void* p) noexcept { ::operator delete(p); }

    // The manager opened in mode (the caller closes it), made when missing; null without an
    // alternative storage or when it cannot be added. A null database means the working drawing.
    static ZeFTFilterManager* getInstance(QvDb::OpenMode mode, QvDbDatabase* database);
    static QvDbObjectId getInstance(QvDbDatabase* database);

    // Stores a copy of filter under its name; false for a null filter, an empty or taken name.
    bool addFilter(const ZeFTFilter* filter);
    // Removes (and erases) the filter at position.
    bool removeFilter(int position);
    // Opened in mode (the caller closes it), or null.
    ZeFTFilter* getFilter(int position, QvDb::OpenMode mode) const;
    ZeFTFilter* getFilter(const wchar_t* name, QvDb::OpenMode mode) const;
    QvDbObjectId getFilter(int position) const;
    QvDbObjectId getFilter(const wchar_t* name) const;
    int getFiltersCount() const;
    int getFilterIndex(QvDbObjectId id) const;
    int getFilterIndex(const wchar_t* name) const;
    // Appends the filters of the tab that ids does not hold yet.
    void getFiltersIdByTabName(const wchar_t* tabName, QvDbObjectIdArray& ids) const;
    // Places follow the keys (filter names), so two filters cannot exchange places without a key
    // naming the wrong filter: always false, and nothing changes.
    bool swapFilters(QvDbObjectId first, QvDbObjectId second);

    bool setActiveFilter(const wchar_t* tabName, QvDbObjectId filterId);
    int getAcitveFilterCount() const;
    QvDbObjectId getActiveFilter(const wchar_t* tabName) const;
    Qv::UInt16 getReadVersion() const;

    void assertReadEnabled() const;
    void assertWriteEnabled(bool autoUndo = true, bool recordModified = true);

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;

  private:
    void* operator new[](std::size_t) noexcept { return nullptr; }
    void operator delete[](void*) noexcept {}

    // The key at position, or false.
    bool keyAt(int position, std::wstring& key, QvDbObjectId* id = nullptr) const;

    Qv::UInt16 m_readVersion = 0;
    QvArray<ActiveFilter> m_active = QvArray<ActiveFilter>(0, 8);
};
