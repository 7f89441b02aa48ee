#include "sharedmodel/tablestyle.h"

#include <jobsettings/rootdict.h>
#include <qvhost/dbdict.h>
#include <qvhost/dxffiler.h>

#include "dxfgroups.h"

QVRX_CONS_DEFINE_MEMBERS(ZeftBaseStyle, ZeftObject, ZeFTClassData::kDwgVersion,
                         ZeFTClassData::kMaintenanceVersion, ZeFTClassData::kProxyFlags,
                         L"ZEFT_BASESTYLE", ZeFTClassData::kAppName)
QVRX_CONS_DEFINE_MEMBERS(ZeftTableStyleObject, ZeftBaseStyle, ZeFTClassData::kDwgVersion,
                         ZeFTClassData::kMaintenanceVersion, ZeFTClassData::kProxyFlags,
                         L"ZEFT_BASETABLESTYLE", ZeFTClassData::kAppName)

namespace {
constexpr const wchar_t* kBaseSubclass = L"ZeftBaseStyle";
constexpr const wchar_t* kTableSubclass = L"ZeftTableStyleObject";
}  // namespace

// ---- stored style

ZeftBaseStyle::~ZeftBaseStyle() = default;

Vstr::ErrorStatus ZeftBaseStyle::dwgInFields(QvDbDwgFiler* f) {
    if (f == nullptr)
        return Vstr::eNoInputFiler;
    assertWriteEnabled(true, true);
    if (const Vstr::ErrorStatus es = ZeftObject::dwgInFields(f); es != Vstr::eOk)
        return es;
    Qv::Int32 v = 0;
    if (const Vstr::ErrorStatus es = f->readInt32(&v); es != Vstr::eOk)
        return es;
    if (v > kVersion)
        return Vstr::eMakeMeProxy;
    (void)m_userName.dwgInFields(f);
    return f->filerStatus();
}

Vstr::ErrorStatus ZeftBaseStyle::dwgOutFields(QvDbDwgFiler* f) const {
    if (f == nullptr)
        return Vstr::eNoInputFiler;
    assertReadEnabled();
    if (const Vstr::ErrorStatus es = ZeftObject::dwgOutFields(f); es != Vstr::eOk)
        return es;
    (void)f->writeInt32(kVersion);
    (void)m_userName.dwgOutFields(f);
    return f->filerStatus();
}

Vstr::ErrorStatus ZeftBaseStyle::dxfOutFields(QvDbDxfFiler* f) const {
    if (f == nullptr)
        return Vstr::eNoInputFiler;
    assertReadEnabled();
    if (const Vstr::ErrorStatus es = ZeftObject::dxfOutFields(f); es != Vstr::eOk)
        return es;
    (void)f->writeItem(100, kBaseSubclass);
    (void)f->writeItem(ZeFTDxf::kVersionCode, kVersion);
    (void)f->writeItem(1, m_userName.c_str());
    return f->filerStatus();
}

Vstr::ErrorStatus ZeftBaseStyle::dxfInFields(QvDbDxfFiler* f) {
    if (f == nullptr)
        return Vstr::eNoInputFiler;
    assertWriteEnabled(true, true);
    if (ZeftObject::dxfInFields(f) != Vstr::eOk || !f->atSubclassData(kBaseSubclass))
        return f->filerStatus();
    Qv::Int32 v = 0;
    if (const Vstr::ErrorStatus es = ZeFTDxf::readVersion(f, kVersion, v); es != Vstr::eOk)
        return es;
    bool seen = false;
    Vstr::ErrorStatus end = Vstr::eOk;
    for (;;) {
        QvDxfGroup g;
        end = ZeFTDxf::nextGroup(f, g);
        if (end != Vstr::eOk)
            break;
        if (g.code == 1 && !seen) {
            m_userName = g.text.c_str();
            seen = true;
        } else {
            (void)f->pushBackItem();
            end = Vstr::eEndOfObject;
            break;
        }
    }
    if (end != Vstr::eEndOfObject)
        return Vstr::eDxfReadAborted;
    if (!seen)
        return f->setError(Vstr::eMissingDxfField, L"\nMissing DXF group code: %d", 1);
    return f->filerStatus();
}

// ---- stored table style

ZeftTableStyleObject::~ZeftTableStyleObject() = default;

Vstr::ErrorStatus ZeftTableStyleObject::dwgInFields(QvDbDwgFiler* f) {
    if (const Vstr::ErrorStatus es = ZeftBaseStyle::dwgInFields(f); es != Vstr::eOk)
        return es;
    Qv::Int32 v = 0;
    if (const Vstr::ErrorStatus es = f->readInt32(&v); es != Vstr::eOk)
        return es;
    if (v > kVersion)
        return Vstr::eMakeMeProxy;
    if (const Vstr::ErrorStatus es = styleAttr.dwgInFields(f); es != Vstr::eOk)
        return es;
    return f->filerStatus();
}

Vstr::ErrorStatus ZeftTableStyleObject::dwgOutFields(QvDbDwgFiler* f) const {
    if (const Vstr::ErrorStatus es = ZeftBaseStyle::dwgOutFields(f); es != Vstr::eOk)
        return es;
    (void)f->writeInt32(kVersion);
    if (const Vstr::ErrorStatus es = styleAttr.dwgOutFields(f); es != Vstr::eOk)
        return es;
    return f->filerStatus();
}

Vstr::ErrorStatus ZeftTableStyleObject::dxfOutFields(QvDbDxfFiler* f) const {
    if (const Vstr::ErrorStatus es = ZeftBaseStyle::dxfOutFields(f); es != Vstr::eOk)
        return es;
    (void)f->writeItem(100, kTableSubclass);
    (void)f->writeItem(ZeFTDxf::kVersionCode, kVersion);
    return styleAttr.dxfOutFields(f);
}

Vstr::ErrorStatus ZeftTableStyleObject::dxfInFields(QvDbDxfFiler* f) {
    if (const Vstr::ErrorStatus es = ZeftBaseStyle::dxfInFields(f); es != Vstr::eOk)
        return f->filerStatus() != Vstr::eOk ? f->filerStatus() : es;
    if (!f->atSubclassData(kTableSubclass))
        return f->filerStatus();
    QvDxfGroup g;
    if (const Vstr::ErrorStatus es = ZeFTDxf::expect(f, ZeFTDxf::kVersionCode, g); es != Vstr::eOk)
        return es;
    if (g.integer > kVersion)
        return Vstr::eMakeMeProxy;
    if (const Vstr::ErrorStatus es = ZeftDxfInMember(f, styleAttr); es != Vstr::eOk)
        return es;
    return f->filerStatus();
}

// ---- style document

ZeftStyleDoc::~ZeftStyleDoc() = default;

void ZeftStyleDoc::appendOwned(std::vector<Entry>& list, ZeftBaseStyle* style) {
    if (style != nullptr)
        list.push_back(
            std::make_shared<Slot>(Slot{QvDbObjectId(), std::unique_ptr<ZeftBaseStyle>(style)}));
}

ZeftStyleRef ZeftStyleDoc::refOf(const Entry& entry, QvDb::OpenMode mode) const {
    if (!entry)
        return {};
    if (entry->pending)
        return ZeftStyleRef(entry->pending.get());
    return ZeftStyleRef(entry->id, mode);
}

ZEFTString ZeftStyleDoc::nameOf(const Entry& entry) const {
    const ZeftStyleRef ref = refOf(entry, QvDb::kForRead);
    return ref ? ZEFTString(ref->GetUserNameW()) : ZEFTString();
}

bool ZeftStyleDoc::ReadFromDictionary() {
    defaultsCreated = false;
    styles.clear();
    QvDbDictionary* styleDict =
        ZEFTGetDict(QvDbDictionary::desc(), static_cast<DDictType>(dictionaryType), QvDb::kForRead);
    if (styleDict == nullptr)
        return false;
    for (std::size_t i = 0; i < kindNames.size(); ++i) {
        QvDbDictionary* sub = GetSubDict(QvDbDictionary::desc(), styleDict, kindNames[i].c_str(),
                                         QvDb::kForRead, false);
        if (sub == nullptr)
            continue;
        std::vector<Entry> list;
        for (const auto& [key, id] : sub->entries()) {
            QvDbObjectPointer<ZeftBaseStyle> style(id, QvDb::kForRead);
            if (style)
                list.push_back(std::make_shared<Slot>(Slot{id, nullptr}));
        }
        if (list.empty()) {
            ZeftBaseStyle* fresh = nullptr;
            SetDefaultStyle(&fresh, static_cast<int>(i));
            appendOwned(list, fresh);
        }
        styles.push_back(std::move(list));
        (void)sub->close();
    }
    (void)styleDict->close();
    return !styles.empty();
}

void ZeftStyleDoc::ReloadDictionary() {
    if (!ReadFromDictionary())
        SetDefaultStyles();
}

bool ZeftStyleDoc::SaveToDictionary() {
    QvDbDictionary* styleDict = ZEFTGetDict(
        QvDbDictionary::desc(), static_cast<DDictType>(dictionaryType), QvDb::kForWrite);
    if (styleDict == nullptr)
        return false;
    bool all = true;
    for (std::size_t i = 0; i < styles.size() && i < kindNames.size(); ++i) {
        QvDbDictionary* sub = GetSubDict(QvDbDictionary::desc(), styleDict, kindNames[i].c_str(),
                                         QvDb::kForWrite, false);
        if (sub == nullptr) {
            all = false;
            continue;
        }
        for (Entry& entry : styles[i]) {
            if (!entry || !entry->pending)
                continue;
            const ZEFTString name(entry->pending->GetUserNameW());
            // An entry of that name stays: replacing it would erase a style of the drawing.
            if (sub->has(name.c_str())) {
                all = false;
                continue;
            }
            QvDbObjectId id;
            if (sub->setAt(name.c_str(), entry->pending.get(), id) != Vstr::eOk) {
                all = false;
                continue;
            }
            // The dictionary owns the style now; the document keeps its id.
            (void)entry->pending.release()->close();
            entry->id = id;
        }
        (void)sub->close();
    }
    (void)styleDict->close();
    return all;
}

void ZeftStyleDoc::AddStyle(ZeftBaseStyle* style, const wchar_t* name) {
    if (style == nullptr)
        return;
    if (modifyMode) {
        delete style;
        return;
    }
    if (currentKind < 0 || static_cast<std::size_t>(currentKind) >= styles.size()) {
        delete style;
        return;
    }
    style->SetUserName(name);
    appendOwned(styles[currentKind], style);
}

void ZeftStyleDoc::DeleteStyle(const ZEFTString& name) {
    // Found before the erase: an erased style can no longer be opened to read its name.
    Entry listed;
    if (currentKind >= 0 && static_cast<std::size_t>(currentKind) < styles.size()) {
        for (const Entry& entry : styles[currentKind])
            if (nameOf(entry) == name) {
                listed = entry;
                break;
            }
    }
    if (QvDbDictionary* styleDict = ZEFTGetDict(
            QvDbDictionary::desc(), static_cast<DDictType>(dictionaryType), QvDb::kForRead)) {
        if (currentKind >= 0 && static_cast<std::size_t>(currentKind) < kindNames.size()) {
            if (QvDbDictionary* sub =
                    GetSubDict(QvDbDictionary::desc(), styleDict, kindNames[currentKind].c_str(),
                               QvDb::kForWrite, false)) {
                for (const auto& [key, id] : sub->entries()) {
                    QvDbObjectPointer<ZeftBaseStyle> style(id, QvDb::kForWrite);
                    if (style && name == style->GetUserNameW()) {
                        (void)style->erase();
                        break;
                    }
                }
                (void)sub->close();
            }
        }
        (void)styleDict->close();
    }
    if (currentKind >= 0 && static_cast<std::size_t>(currentKind) < styles.size()) {
        auto& list = styles[currentKind];
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (listed && *it == listed) {
                list.erase(it);
                break;
            }
        }
    }
    currentStyleName = L"Standard";
}

int ZeftStyleDoc::GetStylePos(const ZEFTString& name) {
    if (currentKind < 0 || static_cast<std::size_t>(currentKind) >= styles.size())
        return 0;
    const auto& list = styles[currentKind];
    for (std::size_t i = 0; i < list.size(); ++i)
        if (nameOf(list[i]) == name)
            return static_cast<int>(i);
    return 0;
}

int ZeftStyleDoc::GetCurrStylePos() {
    return GetStylePos(currentStyleName);
}

ZeftStyleRef ZeftStyleDoc::GetStyle(QvDb::OpenMode mode) {
    if (currentKind < 0 || static_cast<std::size_t>(currentKind) >= styles.size())
        return {};
    const auto& list = styles[currentKind];
    const int pos = GetCurrStylePos();
    if (pos < 0 || static_cast<std::size_t>(pos) >= list.size())
        return {};
    return refOf(list[pos], mode);
}

ZeftStyleRef ZeftStyleDoc::GetStyleNext(QvDb::OpenMode mode) {
    if (currentKind < 0 || static_cast<std::size_t>(currentKind) >= styles.size())
        return {};
    const auto& list = styles[currentKind];
    if (nextIndex < 0 || static_cast<std::size_t>(nextIndex) >= list.size())
        return {};
    return refOf(list[nextIndex++], mode);
}
