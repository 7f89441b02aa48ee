#pragma once
// QvDbDictionary: named entries, each an object the dictionary owns (hard ownership). Keys are
// case-sensitive and kept sorted. Erased entries are invisible to look-ups and iteration until
// they are unerased.

#include <map>
#include <string>

#include <qvhost/dbobject.h>
#include <qvhost/rxdict.h>

class QvDbDictionaryIterator;

class QvDbDictionary : public QvDbObject {
  public:
    QVRX_DECLARE_MEMBERS(QvDbDictionary);
    QvDbDictionary();
    ~QvDbDictionary() override;

    // Look-up: 22 (eKeyNotFound) for a missing key; the open follows the open protocol.
    Vstr::ErrorStatus getAt(const wchar_t* entryName, QvDbObject*& entryObject, QvDb::OpenMode mode,
                            bool openErasedEntry = false) const;
    Vstr::ErrorStatus getAt(const wchar_t* entryName, QvDbObjectId& entryId) const;
    // The key of an entry; 22 when the id is not an entry.
    Vstr::ErrorStatus nameAt(QvDbObjectId objectId, std::wstring& entryName) const;
    // The same into a new[] buffer that the caller frees with delete[].
    Vstr::ErrorStatus nameAt(QvDbObjectId objectId, wchar_t*& entryName) const;
    bool has(const wchar_t* entryName) const;
    bool has(QvDbObjectId objectId) const;
    Qv::UInt32 numEntries() const;

    // Adds or replaces (the replaced object is erased). A non-resident object is appended to the
    // dictionary's database; the dictionary becomes its owner. Needs write access.
    Vstr::ErrorStatus setAt(const wchar_t* searchKey, QvDbObject* newValue, QvDbObjectId& retObjId);
    // Takes the entry out (not erased); its owner is cleared. 22 when missing.
    Vstr::ErrorStatus remove(const wchar_t* key);
    Vstr::ErrorStatus remove(const wchar_t* key, QvDbObjectId& returnId);
    Vstr::ErrorStatus remove(QvDbObjectId objId);
    // 23 when newKey exists, 22 when oldKey is missing.
    Vstr::ErrorStatus setName(const wchar_t* oldKey, const wchar_t* newKey);

    // The caller deletes the iterator. Order: keys ascending.
    QvDbDictionaryIterator* newIterator(QvRx::DictIterType type = QvRx::kDictSorted) const;

    // How a clone treats an entry whose key the destination holds (QvDb::DuplicateRecordCloning).
    QvDb::DuplicateRecordCloning mergeStyle() const;
    void setMergeStyle(QvDb::DuplicateRecordCloning style);
    void setMergeStyle(int style) {
        setMergeStyle(static_cast<QvDb::DuplicateRecordCloning>(style));
    }
    // Entries are hard-owned (the default); soft ownership leaves them behind in a wblock.
    bool isTreatElementsAsHard() const;
    void setTreatElementsAsHard(bool doIt);

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus applyPartialUndo(QvDbDwgFiler* undoFiler, QvRxClass* classObj) override;
    Vstr::ErrorStatus subErase(bool erasing) override;
    void goodbye(const QvDbObject* dbObj) override;

    // Host side: the entries as stored (erased ones included).
    const std::map<std::wstring, QvDbObjectId>& entries() const { return m_entries; }
    // Host side: replaces the entry of key without any check (clone translation).
    void setEntryId(const std::wstring& key, QvDbObjectId id);

  private:
    std::map<std::wstring, QvDbObjectId> m_entries;
    QvDb::DuplicateRecordCloning m_mergeStyle = QvDb::kDrcIgnore;
    bool m_treatAsHard = true;
};

// Walks the live (non-erased) entries of a dictionary in key order.
class QvDbDictionaryIterator : public QvRxObject {
  public:
    QVRX_DECLARE_MEMBERS(QvDbDictionaryIterator);
    explicit QvDbDictionaryIterator(const QvDbDictionary* dictionary);
    ~QvDbDictionaryIterator() override;

    const wchar_t* name() const;
    QvDbObjectId objectId() const;
    Vstr::ErrorStatus getObject(QvDbObject*& object, QvDb::OpenMode mode);
    bool done() const;
    bool next();
    // Positions the iterator on the entry of objectId; false when it is not an entry.
    bool setPosition(QvDbObjectId objectId);

  private:
    void skipErased();
    std::map<std::wstring, QvDbObjectId> m_snapshot;
    std::map<std::wstring, QvDbObjectId>::const_iterator m_it;
};
