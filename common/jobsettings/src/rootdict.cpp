// The root dictionary tree: "ZEFT", the application dictionaries below it and the numbered
// sub-dictionaries of each.

#include "jobsettings/rootdict.h"

#include <qvhost/dbdatabase.h>
#include <qvhost/dbdict.h>
#include <qvhost/dbobject.h>

#include <iterator>
#include <memory>

#include "jobsettings/context.h"

namespace {

constexpr const wchar_t* kRootKey = L"ZEFT";
constexpr const wchar_t* kReinfKey = L"ZEFR";
constexpr const wchar_t* kSteelKey = L"ZEFS";
constexpr const wchar_t* kFormworkKey = L"ZEFX";
constexpr const wchar_t* kStyleKey = L"Style";
constexpr const wchar_t* kAppName = L"jobsettings";

QvDbDatabase* resolveDatabase(QvDbDatabase* db) {
    return db ? db : qvdbHostApplicationServices()->workingDatabase();
}

// Opens id as a dictionary in mode; null (and closed) when it cannot be opened or is not one.
QvDbDictionary* openDictionary(QvDbObjectId id, QvDb::OpenMode mode) {
    QvDbDictionary* dict = nullptr;
    if (qvdbOpenObject(dict, id, mode) != Vstr::eOk)
        return nullptr;
    return dict;
}

// A new object of cls, or null when cls cannot create one or creates something that is not a
// dictionary.
std::unique_ptr<QvDbDictionary> createDictionary(const QvRxClass* cls) {
    if (!cls)
        return nullptr;
    QvRxObject* made = cls->create();
    if (!made)
        return nullptr;
    QvDbDictionary* dict = QvDbDictionary::cast(made);
    if (!dict) {
        delete made;
        return nullptr;
    }
    return std::unique_ptr<QvDbDictionary>(dict);
}

// The entry key of parent opened in mode; when missing and cls is given it is made (parent is
// upgraded for the time of filing when it is open for read). parent stays open.
QvDbDictionary* openOrCreateEntry(QvDbDictionary* parent, const wchar_t* key, const QvRxClass* cls,
                                  QvDb::OpenMode mode) {
    QvDbObjectId id;
    if (parent->getAt(key, id) == Vstr::eOk)
        return openDictionary(id, mode);
    if (!cls)
        return nullptr;
    const bool upgraded = !parent->isWriteEnabled();
    if (upgraded && parent->upgradeOpen() != Vstr::eOk)
        return nullptr;
    std::unique_ptr<QvDbDictionary> made = createDictionary(cls);
    QvDbObjectId newId;
    if (made && parent->setAt(key, made.get(), newId) == Vstr::eOk) {
        // Filed: the database owns it now; release our open and reopen it as asked.
        made.release()->close();
    } else {
        newId = QvDbObjectId::kNull;
    }
    if (upgraded)
        (void)parent->downgradeOpen();
    return newId.isNull() ? nullptr : openDictionary(newId, mode);
}

QvDbDictionary* openNamedObjects(QvDbDatabase* db) {
    if (!db)
        return nullptr;
    return openDictionary(db->getNamedObjectsDictionaryId(), QvDb::kForRead);
}

QvDbDictionary* getAppDict(QvDbDatabase* db, const wchar_t* key, QvDb::OpenMode mode) {
    KdDictScope root(GetRootDict(db, QvDb::kForRead, true));
    if (!root)
        return nullptr;
    return openOrCreateEntry(root.get(), key, ZEFTAppDictionary::desc(), mode);
}

// Key of a sub-dictionary type and whether it lies in "Style".
struct DictSlot {
    const wchar_t* key;
    bool inStyle;
};

bool slotOf(DDictType type, DictSlot& slot) {
    static constexpr DictSlot kSlots[] = {
        {nullptr, false},
        {L"ReinforcementDescription", true},
        {L"Tables", true},
        {L"Positions", false},
        {L"EditDocuments", false},
        {L"Views", false},
        {L"Printouts", false},
        {L"EditDocCache", false},
        {L"ProjectSettings", false},
        {L"DrawingTemplates", false},
        {L"DrawingTemplatesMngr", false},
        {L"Temp", false},
        {L"DescriptionDatabase", true},
        {L"Style", false},
        {L"Folders", false},
        {L"Symbols", true},
        {L"SymbolNumberDatabase", true},
        {L"CoffrageDescription", true},
        {L"VirtualFolders", false},
    };
    const int n = static_cast<int>(type);
    if (n < 1 || n >= static_cast<int>(std::size(kSlots)))
        return false;
    slot = kSlots[n];
    return true;
}

QvDbDictionary* applicationDictionary(DDictInst inst, QvDbDatabase* db, QvDb::OpenMode mode) {
    return inst == DICT_INST_CURRENT ? GetAppRootDict(db, mode) : GetRootDict(db, mode, true);
}

// Filing shared by the four dictionary classes: the base dictionary, then the class version.
template <class Dict>
Vstr::ErrorStatus dictInFields(Dict* self, QvDbDwgFiler* filer) {
    if (!filer)
        return Vstr::eNoInputFiler;
    self->assertWriteEnabled(false, false);
    Vstr::ErrorStatus es = self->QvDbDictionary::dwgInFields(filer);
    if (es != Vstr::eOk)
        return es;
    Qv::Int32 version = 0;
    if ((es = filer->readInt32(&version)) != Vstr::eOk)
        return es;
    if (version > Dict::kClassVersion)
        return Vstr::eMakeMeProxy;
    return filer->filerStatus();
}

template <class Dict>
Vstr::ErrorStatus dictOutFields(const Dict* self, QvDbDwgFiler* filer) {
    if (!filer)
        return Vstr::eNoInputFiler;
    self->assertReadEnabled();
    Vstr::ErrorStatus es = self->QvDbDictionary::dwgOutFields(filer);
    if (es != Vstr::eOk)
        return es;
    if ((es = filer->writeInt32(Dict::kClassVersion)) != Vstr::eOk)
        return es;
    return filer->filerStatus();
}

}  // namespace

// --- Dictionary classes ------------------------------------------------------------------------

QVRX_CONS_DEFINE_MEMBERS(ZEFTAppDictionary, QvDbDictionary, 27, 50, 0, L"___ZEFTAppDictionary",
                         kAppName)
QVRX_CONS_DEFINE_MEMBERS(ZEFTMainRootDictionary, QvDbDictionary, 27, 50, 0,
                         L"___ZEFTMainRootDictionary", kAppName)
QVRX_CONS_DEFINE_MEMBERS(ZEFTStyleDictionary, QvDbDictionary, 27, 50, 0, L"___ZEFTStyleDictionary",
                         kAppName)
QVRX_CONS_DEFINE_MEMBERS(ZEFTSTDictionary, QvDbDictionary, 27, 50, 0, L"___ZEFTSTDictionary",
                         kAppName)

ZEFTAppDictionary::ZEFTAppDictionary() = default;
ZEFTAppDictionary::~ZEFTAppDictionary() = default;
Vstr::ErrorStatus ZEFTAppDictionary::dwgInFields(QvDbDwgFiler* filer) {
    return dictInFields(this, filer);
}
Vstr::ErrorStatus ZEFTAppDictionary::dwgOutFields(QvDbDwgFiler* filer) const {
    return dictOutFields(this, filer);
}

ZEFTMainRootDictionary::ZEFTMainRootDictionary() = default;
ZEFTMainRootDictionary::~ZEFTMainRootDictionary() = default;
Vstr::ErrorStatus ZEFTMainRootDictionary::dwgInFields(QvDbDwgFiler* filer) {
    return dictInFields(this, filer);
}
Vstr::ErrorStatus ZEFTMainRootDictionary::dwgOutFields(QvDbDwgFiler* filer) const {
    return dictOutFields(this, filer);
}

ZEFTStyleDictionary::ZEFTStyleDictionary() = default;
ZEFTStyleDictionary::~ZEFTStyleDictionary() = default;
Vstr::ErrorStatus ZEFTStyleDictionary::dwgInFields(QvDbDwgFiler* filer) {
    return dictInFields(this, filer);
}
Vstr::ErrorStatus ZEFTStyleDictionary::dwgOutFields(QvDbDwgFiler* filer) const {
    return dictOutFields(this, filer);
}

ZEFTSTDictionary::ZEFTSTDictionary() = default;
ZEFTSTDictionary::~ZEFTSTDictionary() = default;
Vstr::ErrorStatus ZEFTSTDictionary::dwgInFields(QvDbDwgFiler* filer) {
    return dictInFields(this, filer);
}
Vstr::ErrorStatus ZEFTSTDictionary::dwgOutFields(QvDbDwgFiler* filer) const {
    return dictOutFields(this, filer);
}

// --- Root and application dictionaries ---------------------------------------------------------

QvDbDictionary* GetRootDict(QvDbDatabase* db, QvDb::OpenMode mode, bool create) {
    KdDictScope nod(openNamedObjects(resolveDatabase(db)));
    if (!nod)
        return nullptr;
    return openOrCreateEntry(nod.get(), kRootKey, create ? ZEFTMainRootDictionary::desc() : nullptr,
                             mode);
}

QvDbDictionary* GetZefrRootDict(QvDbDatabase* db, QvDb::OpenMode mode) {
    return getAppDict(db, kReinfKey, mode);
}

QvDbDictionary* GetZefsRootDict(QvDbDatabase* db, QvDb::OpenMode mode) {
    return getAppDict(db, kSteelKey, mode);
}

QvDbDictionary* GetZefxRootDict(QvDbDatabase* db, QvDb::OpenMode mode) {
    return getAppDict(db, kFormworkKey, mode);
}

QvDbDictionary* GetAppRootDict(QvDbDatabase* db, QvDb::OpenMode mode) {
    // The discipline in force on the drawing that was named, not on the working one.
    QvDbDatabase* target = resolveDatabase(db);
    if (!target)
        return nullptr;
    switch (ZEFTContext(target).GetContext()) {
        case ZEFTCONTEXT_REINF:
            return GetZefrRootDict(target, mode);
        case ZEFTCONTEXT_STEEL:
            return GetZefsRootDict(target, mode);
        case ZEFTCONTEXT_COMMON:
            return GetRootDict(target, mode, true);
        case ZEFTCONTEXT_FORMWORK:
            return GetZefxRootDict(target, mode);
    }
    return nullptr;
}

QvDbDictionary* GetSubDict(QvRxClass* cls, QvDbDictionary* parent, const wchar_t* key,
                           QvDb::OpenMode mode, bool closeParent) {
    struct CloseParent {
        QvDbDictionary* parent;
        bool close;
        ~CloseParent() {
            if (close && parent)
                parent->close();
        }
    } closer{parent, closeParent};

    if (!parent || !parent->objectId().isValid() || !key)
        return nullptr;

    QvDbObject* entry = nullptr;
    const Vstr::ErrorStatus es = parent->getAt(key, entry, mode);
    if (es == Vstr::eOk) {
        QvDbDictionary* dict = QvDbDictionary::cast(entry);
        if (!dict)
            entry->close();
        return dict;
    }
    if ((es != Vstr::eKeyNotFound && es != Vstr::ePermanentlyErased) || !cls)
        return nullptr;

    const bool upgraded = !parent->isWriteEnabled();
    if (upgraded && parent->upgradeOpen() != Vstr::eOk)
        return nullptr;
    std::unique_ptr<QvDbDictionary> made = createDictionary(cls);
    QvDbDictionary* result = nullptr;
    QvDbObjectId newId;
    // A refused filing leaves the object ours: it is deleted and nothing is returned.
    if (made && parent->setAt(key, made.get(), newId) == Vstr::eOk)
        result = made.release();
    if (upgraded)
        (void)parent->downgradeOpen();
    return result;
}

bool AddSubDict(QvDbDictionary* parent, const wchar_t* key, QvDbDictionary* child) {
    if (!parent)
        return false;
    KdDictScope parentScope(parent);
    if (!key || !child || parent->has(key))
        return false;
    const bool upgraded = !parent->isWriteEnabled();
    if (upgraded && parent->upgradeOpen() != Vstr::eOk)
        return false;
    QvDbObjectId id;
    const bool filed = parent->setAt(key, child, id) == Vstr::eOk;
    if (filed)
        child->close();
    return filed;
}

bool IsSubDict(QvDbDictionary* parent, const wchar_t* key) {
    if (!parent)
        return false;
    KdDictScope parentScope(parent);
    return key && parent->has(key);
}

QvDbDictionary* GetCurrentRootDictionary(const wchar_t* key, QvDb::OpenMode mode) {
    if (!key || !*key)
        return nullptr;
    KdDictScope nod(openNamedObjects(qvdbHostApplicationServices()->workingDatabase()));
    if (!nod)
        return nullptr;
    QvDbObjectId id;
    if (nod->getAt(key, id) == Vstr::eOk)
        return openDictionary(id, mode);
    if (nod->upgradeOpen() != Vstr::eOk)
        return nullptr;
    auto made = std::make_unique<ZEFTMainRootDictionary>();
    made->setMergeStyle(2);
    if (nod->setAt(key, made.get(), id) != Vstr::eOk)
        return nullptr;
    made.release()->close();
    return openDictionary(id, mode);
}

// --- Numbered sub-dictionaries -----------------------------------------------------------------

const wchar_t* ZEFTDictKey(DDictType type) {
    DictSlot slot{};
    return slotOf(type, slot) ? slot.key : nullptr;
}

QvDbDictionary* ZEFTGetDict(QvRxClass* cls, DDictType type, QvDb::OpenMode mode, DDictInst inst,
                            QvDbDatabase* db) {
    DictSlot slot{};
    const QvDb::OpenMode appMode = cls ? QvDb::kForWrite : QvDb::kForRead;
    QvDbDictionary* app = applicationDictionary(inst, db, appMode);
    if (!slotOf(type, slot)) {
        if (app)
            app->close();
        return nullptr;
    }
    if (!app)
        return nullptr;
    if (type == DICT_STYLE)
        return GetSubDict(ZEFTStyleDictionary::desc(), app, kStyleKey, mode, true);
    if (slot.inStyle) {
        QvDbDictionary* style =
            GetSubDict(ZEFTStyleDictionary::desc(), app, kStyleKey, QvDb::kForRead, true);
        if (!style)
            return nullptr;
        // A "Style" made just now comes back open for write; that serves as well.
        return GetSubDict(cls, style, slot.key, mode, true);
    }
    return GetSubDict(cls, app, slot.key, mode, true);
}

bool ZEFTIsDict(DDictType type, DDictInst inst, QvDbDatabase* db) {
    DictSlot slot{};
    QvDbDictionary* app = applicationDictionary(inst, db, QvDb::kForRead);
    if (!slotOf(type, slot)) {
        if (app)
            app->close();
        return false;
    }
    if (!app)
        return false;
    if (slot.inStyle) {
        QvDbDictionary* style = GetSubDict(nullptr, app, kStyleKey, QvDb::kForRead, true);
        return IsSubDict(style, slot.key);
    }
    return IsSubDict(app, slot.key);
}

bool ZEFTAddDict(DDictType type, QvDbDictionary* dict, DDictInst inst, QvDbDatabase* db) {
    DictSlot slot{};
    QvDbDictionary* app = applicationDictionary(inst, db, QvDb::kForWrite);
    if (!slotOf(type, slot)) {
        if (app)
            app->close();
        return false;
    }
    if (!app)
        return false;
    QvDbDictionary* parent = app;
    if (slot.inStyle) {
        parent = GetSubDict(ZEFTStyleDictionary::desc(), app, kStyleKey, QvDb::kForWrite, true);
        if (!parent)
            return false;
    }
    return AddSubDict(parent, slot.key, dict);
}

// --- Stamps ------------------------------------------------------------------------------------

namespace {

bool rootHas(QvDbDatabase* db, const wchar_t* key) {
    KdDictScope nod(openNamedObjects(resolveDatabase(db)));
    if (!nod)
        return false;
    QvDbObjectId rootId;
    if (nod->getAt(kRootKey, rootId) != Vstr::eOk)
        return false;
    KdDictScope root(openDictionary(rootId, QvDb::kForRead));
    return root && root->has(key);
}

}  // namespace

bool ZeftIsZefsStamp(QvDbDatabase* db) {
    return rootHas(db, kSteelKey);
}

bool ZeftIsZefrStamp(QvDbDatabase* db) {
    return rootHas(db, kReinfKey);
}

bool ZeftIsZefxStamp(QvDbDatabase* db) {
    return rootHas(db, kFormworkKey);
}

bool ZeftIsStamp(QvDbDatabase* db) {
    return ZeftIsZefsStamp(db) || ZeftIsZefrStamp(db) || ZeftIsZefxStamp(db);
}

bool ZeftStampDb(const wchar_t* appName, QvDbDatabase* db) {
    if (!appName || !*appName || ZeftIsStamp(db))
        return false;
    KdDictScope app(getAppDict(db, appName, QvDb::kForRead));
    return static_cast<bool>(app);
}

// --- Scope and iteration -----------------------------------------------------------------------

KdDictScope::~KdDictScope() {
    if (m_dictionary)
        m_dictionary->close();
}

KdDictIterator::KdDictIterator(QvDbDictionary* dict, bool closeDict)
    : m_dict(dict), m_iter(dict ? dict->newIterator() : nullptr), m_closeDict(closeDict) {}

KdDictIterator::~KdDictIterator() {
    delete m_iter;
    if (m_closeDict && m_dict)
        m_dict->close();
}

void KdDictIterator::operator++() {
    if (m_iter && !m_iter->done())
        m_iter->next();
}

QvDbObjectId KdDictIterator::operator*() {
    return (m_iter && !m_iter->done()) ? m_iter->objectId() : QvDbObjectId::kNull;
}

bool KdDictIterator::IsEnd() {
    return !m_iter || m_iter->done();
}

// --- Helpers -----------------------------------------------------------------------------------

bool IsValidId(const QvDbObjectId& id, bool mustExist) {
    if (id.isNull() || id.isErased() || id.isEffectivelyErased())
        return !mustExist;
    QvDbObject* obj = nullptr;
    if (qvdbOpenQvDbObject(obj, id, QvDb::kForRead) != Vstr::eOk)
        return false;
    obj->close();
    return true;
}

const wchar_t* GetFilerType(const QvDbDwgFiler* filer) {
    if (!filer)
        return L"";
    return qvdbFilerTypeName(filer->filerType());
}
