#pragma once
// The root dictionary tree of a drawing. Everything the system keeps per drawing that is not an
// entity hangs below "ZEFT" in the named-object dictionary; each discipline used in the drawing
// has its application dictionary below it ("ZEFR", "ZEFS", "ZEFX"), and the root and every
// application dictionary hold the same numbered sub-dictionaries. Other modules reach them by
// number through ZEFTGetDict, never by literal keys.
//
// Every function that returns an open dictionary hands that open to the caller, who closes it.

#include <qvhost/dbdict.h>
#include <qvhost/dbfiler.h>
#include <qvhost/dbid.h>
#include <qvhost/rxobject.h>

#include "jobsettings/export.h"

class QvDbDatabase;

// The four dictionary classes of the system. They add no fields; their DWG filing is the base
// dictionary's followed by their class version (32-bit), and a newer stored version is refused
// with 301 so that the host keeps the object as a proxy.
class JOBSETTINGS_API ZEFTAppDictionary : public QvDbDictionary {
  public:
    QVRX_DECLARE_MEMBERS(ZEFTAppDictionary);
    static constexpr Qv::Int32 kClassVersion = 1;
    ZEFTAppDictionary();
    ~ZEFTAppDictionary() override;
    const wchar_t* GetName() const { return nullptr; }
    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
};

class JOBSETTINGS_API ZEFTMainRootDictionary : public QvDbDictionary {
  public:
    QVRX_DECLARE_MEMBERS(ZEFTMainRootDictionary);
    static constexpr Qv::Int32 kClassVersion = 1;
    ZEFTMainRootDictionary();
    ~ZEFTMainRootDictionary() override;
    const wchar_t* GetName() const { return nullptr; }
    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
};

class JOBSETTINGS_API ZEFTStyleDictionary : public QvDbDictionary {
  public:
    QVRX_DECLARE_MEMBERS(ZEFTStyleDictionary);
    static constexpr Qv::Int32 kClassVersion = 1;
    ZEFTStyleDictionary();
    ~ZEFTStyleDictionary() override;
    const wchar_t* GetName() const { return nullptr; }
    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
};

class JOBSETTINGS_API ZEFTSTDictionary : public QvDbDictionary {
  public:
    QVRX_DECLARE_MEMBERS(ZEFTSTDictionary);
    static constexpr Qv::Int32 kClassVersion = 1;
    ZEFTSTDictionary();
    ~ZEFTSTDictionary() override;
    const wchar_t* GetName() const { return nullptr; }
    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
};

// Numbered sub-dictionaries. Those marked "Style" lie in the "Style" dictionary of the
// application dictionary, the others directly in it. Any other number addresses nothing.
enum DDictType : int {
    DICT_REINFORCEMENT_DESCRIPTION = 1,  // "ReinforcementDescription" (Style)
    DICT_TABLES = 2,                     // "Tables" (Style)
    DICT_POSITIONS = 3,                  // "Positions"
    DICT_EDIT_DOCUMENTS = 4,             // "EditDocuments"
    DICT_VIEWS = 5,                      // "Views"
    DICT_PRINTOUTS = 6,                  // "Printouts"
    DICT_EDITDOC_CACHE = 7,              // "EditDocCache"
    DICT_PROJECT_SETTINGS = 8,           // "ProjectSettings"
    DICT_DRAWING_TEMPLATES = 9,          // "DrawingTemplates"
    DICT_DRAWING_TEMPLATES_MNGR = 10,    // "DrawingTemplatesMngr"
    DICT_TEMP = 11,                      // "Temp"
    DICT_DESCRIPTION_DATABASE = 12,      // "DescriptionDatabase" (Style)
    DICT_STYLE = 13,                     // "Style" itself
    DICT_FOLDERS = 14,                   // "Folders"
    DICT_SYMBOLS = 15,                   // "Symbols" (Style)
    DICT_SYMBOL_NUMBER_DATABASE = 16,    // "SymbolNumberDatabase" (Style)
    DICT_COFFRAGE_DESCRIPTION = 17,      // "CoffrageDescription" (Style)
    DICT_VIRTUAL_FOLDERS = 18,           // "VirtualFolders"
};

// Which application dictionary: 1 the one of the discipline in force on the drawing; any other
// value (callers pass 2) the common root "ZEFT".
enum DDictInst : int {
    DICT_INST_CURRENT = 1,
    DICT_INST_COMMON = 2,
};

// --- Root and application dictionaries ---------------------------------------------------------
// A null database means the host's working database; without any database the result is null.

// "ZEFT" opened in mode; with create it is made when missing.
JOBSETTINGS_API QvDbDictionary* GetRootDict(QvDbDatabase* db, QvDb::OpenMode mode, bool create);
// "ZEFR", "ZEFS" or "ZEFX" below the root, both made when missing.
JOBSETTINGS_API QvDbDictionary* GetZefrRootDict(QvDbDatabase* db, QvDb::OpenMode mode);
JOBSETTINGS_API QvDbDictionary* GetZefsRootDict(QvDbDatabase* db, QvDb::OpenMode mode);
JOBSETTINGS_API QvDbDictionary* GetZefxRootDict(QvDbDatabase* db, QvDb::OpenMode mode);
// The application dictionary of the discipline in force on the drawing db names (context 0
// "ZEFR", 1 "ZEFS", 2 the root "ZEFT", 4 "ZEFX"); null for any other context.
JOBSETTINGS_API QvDbDictionary* GetAppRootDict(QvDbDatabase* db, QvDb::OpenMode mode);

// The entry key of parent opened in mode. When it is missing and cls is given, a new object of
// cls is filed under key and returned open for write. With closeParent the parent is closed on
// every way out.
JOBSETTINGS_API QvDbDictionary* GetSubDict(QvRxClass* cls, QvDbDictionary* parent,
                                           const wchar_t* key, QvDb::OpenMode mode,
                                           bool closeParent);
// Files child under key. False when parent is null, already has key, or filing fails; parent is
// closed on every way out, child only on success (else it stays the caller's, open and unfiled).
[[nodiscard]] JOBSETTINGS_API bool AddSubDict(QvDbDictionary* parent, const wchar_t* key,
                                              QvDbDictionary* child);
// Whether parent has key; closes parent. False for a null parent.
JOBSETTINGS_API bool IsSubDict(QvDbDictionary* parent, const wchar_t* key);
// The entry key of the working drawing's named-object dictionary opened in mode; a missing one is
// made as ZEFTMainRootDictionary with merge style 2. Null for a null or empty key or without a
// working database.
JOBSETTINGS_API QvDbDictionary* GetCurrentRootDictionary(const wchar_t* key, QvDb::OpenMode mode);

// --- Numbered sub-dictionaries -----------------------------------------------------------------

// The sub-dictionary type of the application dictionary chosen by inst; made with class cls
// when missing and cls is given. The "Style" dictionary of a Style type is made in any case.
JOBSETTINGS_API QvDbDictionary* ZEFTGetDict(QvRxClass* cls, DDictType type, QvDb::OpenMode mode,
                                            DDictInst inst = DICT_INST_CURRENT,
                                            QvDbDatabase* db = nullptr);
// Whether that sub-dictionary exists (the root, and for inst 1 the application dictionary, are
// made when missing; the sub-dictionary never is).
JOBSETTINGS_API bool ZEFTIsDict(DDictType type, DDictInst inst = DICT_INST_CURRENT,
                                QvDbDatabase* db = nullptr);
// Files dict as that sub-dictionary (see AddSubDict).
[[nodiscard]] JOBSETTINGS_API bool ZEFTAddDict(DDictType type, QvDbDictionary* dict,
                                               DDictInst inst = DICT_INST_CURRENT,
                                               QvDbDatabase* db = nullptr);
// The key of a sub-dictionary type; null for a number outside the table.
JOBSETTINGS_API const wchar_t* ZEFTDictKey(DDictType type);

// --- Stamps: the application dictionary present in a drawing tells its discipline --------------

JOBSETTINGS_API bool ZeftIsZefsStamp(QvDbDatabase* db = nullptr);
JOBSETTINGS_API bool ZeftIsZefrStamp(QvDbDatabase* db = nullptr);
JOBSETTINGS_API bool ZeftIsZefxStamp(QvDbDatabase* db = nullptr);
JOBSETTINGS_API bool ZeftIsStamp(QvDbDatabase* db = nullptr);
// Stamps a drawing that has no stamp yet with the application dictionary appName. False when it
// already has a stamp or creation fails.
[[nodiscard]] JOBSETTINGS_API bool ZeftStampDb(const wchar_t* appName, QvDbDatabase* db = nullptr);

// --- Scope and iteration ---------------------------------------------------------------------

// Holds one open dictionary and closes it when destroyed.
class JOBSETTINGS_API KdDictScope {
  public:
    explicit KdDictScope(QvDbDictionary* dictionary = nullptr) : m_dictionary(dictionary) {}
    ~KdDictScope();
    KdDictScope(const KdDictScope&) = delete;
    KdDictScope& operator=(const KdDictScope&) = delete;

    QvDbDictionary* get() const { return m_dictionary; }
    QvDbDictionary* operator->() const { return m_dictionary; }
    explicit operator bool() const { return m_dictionary != nullptr; }
    // Gives up the open without closing.
    QvDbDictionary* release() {
        QvDbDictionary* d = m_dictionary;
        m_dictionary = nullptr;
        return d;
    }

  private:
    QvDbDictionary* m_dictionary;
};

// The iterator interface of the system's containers.
template <class T>
class KdIIterator {
  public:
    virtual ~KdIIterator() = default;
    virtual void First() = 0;
    virtual void operator++() = 0;
    virtual T operator*() = 0;
    virtual bool IsEnd() = 0;
};

class KdIIDIterator_KdDictIterator : public KdIIterator<QvDbObjectId> {};

// Walks the entries of an open dictionary, starting at the first. With closeDict the dictionary
// is closed when the iterator is destroyed.
class JOBSETTINGS_API KdDictIterator : public KdIIDIterator_KdDictIterator {
  public:
    KdDictIterator(QvDbDictionary* dict, bool closeDict);
    ~KdDictIterator() override;
    KdDictIterator(const KdDictIterator&) = delete;
    KdDictIterator& operator=(const KdDictIterator&) = delete;

    void First() override {}
    void operator++() override;
    QvDbObjectId operator*() override;
    bool IsEnd() override;

  private:
    QvDbDictionary* m_dict;
    QvDbDictionaryIterator* m_iter;  // owned
    bool m_closeDict;
};

// --- Helpers ---------------------------------------------------------------------------------

// With mustExist: false for a null, erased or effectively erased id, else whether the object can
// be opened for read. Without: an empty reference (null, erased) is acceptable and gives true.
JOBSETTINGS_API bool IsValidId(const QvDbObjectId& id, bool mustExist);
// The name of the filer's type ("File", "Copy", ..., "WblockClone"); "" for a null filer.
JOBSETTINGS_API const wchar_t* GetFilerType(const QvDbDwgFiler* filer);
