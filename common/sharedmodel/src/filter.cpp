#include "sharedmodel/filter.h"

#include <qvhost/dbdatabase.h>

#include <memory>

#include "countbound.h"
#include "sharedmodel/dbbases.h"
#include "sharedmodel/options.h"

ISectionDrawTable* pIS = nullptr;

QVRX_DEFINE_DESC(ZeFTFilter)
QVRX_DEFINE_RXINIT(ZeFTFilter, QvDbObject, ZeFTClassData::kDwgVersion,
                   ZeFTClassData::kMaintenanceVersion, ZeFTClassData::kProxyFlags,
                   ([]() -> QvRxObject* { return new ZeFTFilter(nullptr); }), L"ZEFTFILTER",
                   ZeFTClassData::kAppName)

const Qv::UInt16 CPropertyDesc::s_uVersion = 2;
const Qv::UInt16 ZeFTFilter::s_uVersion = 6;
const CPropertyDesc ZeFTFilter::m_emptyProperty;

namespace {

// Smallest filed condition: three empty texts and the operation.
constexpr Qv::Int64 kConditionBytes = 3 * ZeFTFiling::kTextBytes + 4;
// The options file version from which conditions carry their version word.
constexpr Qv::UInt16 kFirstFileVersionWithConditionVersion = 4;

}  // namespace

// ---- CPropertyDesc

CPropertyDesc::CPropertyDesc(const CPropertyDesc& other) {
    *this = other;
}

CPropertyDesc::CPropertyDesc(const wchar_t* className, const wchar_t* name, const wchar_t* value)
    : m_className(className), m_name(name), m_value(value) {}

CPropertyDesc::CPropertyDesc(const wchar_t* className, const wchar_t* name)
    : m_className(className), m_name(name) {}

CPropertyDesc::~CPropertyDesc() = default;

CPropertyDesc& CPropertyDesc::operator=(const CPropertyDesc& other) {
    if (this != &other) {
        m_boolOperation = other.m_boolOperation;
        m_className = other.m_className;
        m_name = other.m_name;
        m_value = other.m_value;
        m_wholeObjectClass = other.m_wholeObjectClass;
        m_selection = other.m_selection;
    }
    return *this;
}

void CPropertyDesc::GetSelectionSet(QvDbObjectIdArray& ids) const {
    ids.setLogicalLength(0);
    for (const QvDbObjectId& id : m_selection) ids.append(id);
}

void CPropertyDesc::SetSelectionSet(const QvDbObjectIdArray& ids) {
    m_selection.clear();
    for (const QvDbObjectId& id : ids) m_selection.insert(id);
}

bool CPropertyDesc::operator==(const CPropertyDesc& other) const {
    return m_selection.size() == other.m_selection.size() && m_className == other.m_className &&
           m_name == other.m_name && m_value == other.m_value &&
           m_wholeObjectClass == other.m_wholeObjectClass && m_selection == other.m_selection;
}

bool CPropertyDesc::VersionWordExpected(QvDbDwgFiler* filer) {
    if (filer == nullptr || filer->filerType() != QvDb::kFileFiler || filer->database() == nullptr)
        return true;
    return ZeFTOptions::PeekFileVersion(filer->database()) >= kFirstFileVersionWithConditionVersion;
}

Vstr::ErrorStatus CPropertyDesc::dwgInFields(QvDbDwgFiler* filer) {
    return dwgInFields(filer, VersionWordExpected(filer));
}

Vstr::ErrorStatus CPropertyDesc::dwgInFields(QvDbDwgFiler* filer, bool hasVersionWord) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    Qv::UInt16 version = m_readVersion;
    if (hasVersionWord)
        (void)filer->readUInt16(&version);
    ZEFTString className, name, value;
    Qv::Int32 op = 0;
    (void)className.dwgInFields(filer);
    (void)name.dwgInFields(filer);
    (void)value.dwgInFields(filer);
    (void)filer->readInt32(&op);
    bool whole = m_wholeObjectClass;
    if (version != 0)
        (void)filer->readBool(&whole);
    std::set<QvDbObjectId> selection = m_selection;
    if (version > 1 && filer->filerStatus() == Vstr::eOk) {
        Qv::UInt32 count = 0;
        if (const Vstr::ErrorStatus es = ZeFTFiling::readCount(filer, count, ZeFTFiling::kIdBytes);
            es != Vstr::eOk)
            return es;
        selection.clear();
        for (Qv::UInt32 i = 0; i < count && filer->filerStatus() == Vstr::eOk; ++i) {
            QvDbSoftPointerId id;
            (void)filer->readSoftPointerId(&id);
            if (!id.isNull())
                selection.insert(id);
        }
    }
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    m_readVersion = version;
    m_className = className;
    m_name = name;
    m_value = value;
    m_boolOperation = static_cast<iBoolOperation>(op);
    m_wholeObjectClass = whole;
    m_selection = std::move(selection);
    return Vstr::eOk;
}

Vstr::ErrorStatus CPropertyDesc::dwgOutFields(QvDbDwgFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    (void)filer->writeUInt16(s_uVersion);
    (void)m_className.dwgOutFields(filer);
    (void)m_name.dwgOutFields(filer);
    (void)m_value.dwgOutFields(filer);
    (void)filer->writeInt32(static_cast<Qv::Int32>(m_boolOperation));
    (void)filer->writeBool(m_wholeObjectClass);
    (void)filer->writeUInt32(static_cast<Qv::UInt32>(m_selection.size()));
    for (const QvDbObjectId& id : m_selection)
        (void)filer->writeSoftPointerId(QvDbSoftPointerId(id));
    return filer->filerStatus();
}

// ---- ZeFTFilter

FilterObjectReactor* ZeFTFilter::reactor() {
    static FilterObjectReactor shared;
    return &shared;
}

ZeFTFilter::ZeFTFilter(const wchar_t* name) : m_name(name) {
    addReactor(reactor());
}

ZeFTFilter::ZeFTFilter(const ZeFTFilter& other)
    : QvDbObject(),
      m_readVersion(other.m_readVersion),
      m_name(other.m_name),
      m_tabName(other.m_tabName),
      m_locale(other.m_locale),
      m_properties(other.m_properties),
      m_filtered(other.m_filtered),
      m_notFiltered(other.m_notFiltered) {
    addReactor(reactor());
}

ZeFTFilter& ZeFTFilter::operator=(const ZeFTFilter& other) {
    if (this != &other) {
        assertWriteEnabled();
        m_readVersion = other.m_readVersion;
        m_name = other.m_name;
        m_tabName = other.m_tabName;
        m_locale = other.m_locale;
        m_properties = other.m_properties;
        m_filtered = other.m_filtered;
        m_notFiltered = other.m_notFiltered;
    }
    return *this;
}

ZeFTFilter::~ZeFTFilter() {
    removeReactor(reactor());
}

const wchar_t* ZeFTFilter::getName() const {
    assertReadEnabled();
    return m_name.c_str();
}

void ZeFTFilter::setName(const wchar_t* name) {
    assertWriteEnabled();
    m_name = ZEFTString(name);
}

const wchar_t* ZeFTFilter::getTabName() const {
    assertReadEnabled();
    return m_tabName.c_str();
}

void ZeFTFilter::setTabName(const wchar_t* name) {
    assertWriteEnabled();
    m_tabName = ZEFTString(name);
}

const wchar_t* ZeFTFilter::getLocale() const {
    assertReadEnabled();
    return m_locale.c_str();
}

void ZeFTFilter::setLocale(const wchar_t* locale) {
    const ZEFTString text(locale);
    if (text == m_locale)
        return;
    assertWriteEnabled();
    m_locale = text;
}

Qv::UInt16 ZeFTFilter::getReadVersion() const {
    assertReadEnabled();
    return m_readVersion;
}

int ZeFTFilter::getPropertiesCount() const {
    assertReadEnabled();
    return m_properties.length();
}

bool ZeFTFilter::addProperty(const CPropertyDesc& property) {
    if (findProperty(property) >= 0)
        return false;
    assertWriteEnabled();
    m_properties.append(property);
    return true;
}

int ZeFTFilter::findProperty(const CPropertyDesc& property) const {
    assertReadEnabled();
    for (int i = 0; i < m_properties.length(); ++i)
        if (m_properties[i] == property)
            return i;
    return -1;
}

int ZeFTFilter::getPropertyIndex(const wchar_t* name) const {
    assertReadEnabled();
    if (name == nullptr || *name == L'\0')
        return -1;
    for (int i = 0; i < m_properties.length(); ++i)
        if (m_properties[i].GetName() == name)
            return i;
    return -1;
}

bool ZeFTFilter::getProperty(int index, CPropertyDesc& property) const {
    assertReadEnabled();
    if (index < 0 || index >= m_properties.length())
        return false;
    property = m_properties[index];
    return true;
}

const CPropertyDesc& ZeFTFilter::getProperty(int index) const {
    assertReadEnabled();
    if (index < 0 || index >= m_properties.length())
        return m_emptyProperty;
    return m_properties[index];
}

bool ZeFTFilter::setProperty(int index, const CPropertyDesc& property) {
    if (index < 0 || index >= getPropertiesCount())
        return false;
    assertWriteEnabled();
    m_properties[index] = property;
    return true;
}

bool ZeFTFilter::removeProperty(int index) {
    if (index < 0 || index >= getPropertiesCount())
        return false;
    assertWriteEnabled();
    m_properties.removeAt(index);
    return true;
}

int ZeFTFilter::getObjectFilteredCount() const {
    assertReadEnabled();
    return m_filtered.length();
}

QvDbObjectId ZeFTFilter::getObjectFiltered(int index) const {
    assertReadEnabled();
    if (index < 0 || index >= m_filtered.length())
        return QvDbObjectId::kNull;
    return m_filtered[index];
}

int ZeFTFilter::getObjectFilteredIndex(const QvDbObjectId& id) const {
    assertReadEnabled();
    return m_filtered.findFrom(id);
}

bool ZeFTFilter::addObjectFiltered(const QvDbObjectId& id) {
    if (!id.isValid() || getObjectFilteredIndex(id) >= 0)
        return false;
    assertWriteEnabled();
    m_filtered.append(id);
    return true;
}

bool ZeFTFilter::removeObjectFiltered(int index) {
    if (index < 0 || index >= getObjectFilteredCount())
        return false;
    assertWriteEnabled();
    m_filtered.removeAt(index);
    return true;
}

bool ZeFTFilter::removeObjectFiltered(const QvDbObjectId& id) {
    const int index = getObjectFilteredIndex(id);
    return index >= 0 && removeObjectFiltered(index);
}

void ZeFTFilter::SetFilteredObjects(const QvDbObjectIdArray& ids) {
    assertWriteEnabled();
    m_filtered = ids;
}

void ZeFTFilter::GetFilteredObjects(QvDbObjectIdArray& ids) const {
    assertReadEnabled();
    ids = m_filtered;
}

int ZeFTFilter::getObjectNotFilteredCount() const {
    assertReadEnabled();
    return m_notFiltered.length();
}

bool ZeFTFilter::addObjectNotFiltered(const QvDbObjectId& id) {
    if (!id.isValid() || getObjectNotFilteredIndex(id) >= 0)
        return false;
    assertWriteEnabled();
    m_notFiltered.append(id);
    return true;
}

bool ZeFTFilter::removeObjectNotFiltered(const QvDbObjectId& id) {
    const int index = getObjectNotFilteredIndex(id);
    if (index < 0)
        return false;
    assertWriteEnabled();
    m_notFiltered.removeAt(index);
    return true;
}

int ZeFTFilter::getObjectNotFilteredIndex(const QvDbObjectId& id) const {
    assertReadEnabled();
    return m_notFiltered.findFrom(id);
}

void ZeFTFilter::SetNotFilteredObjects(const QvDbObjectIdArray& ids) {
    assertWriteEnabled();
    m_notFiltered = ids;
}

void ZeFTFilter::GetNotFilteredObjects(QvDbObjectIdArray& ids) const {
    assertReadEnabled();
    ids = m_notFiltered;
}

Vstr::ErrorStatus ZeFTFilter::dwgOutFields(QvDbDwgFiler* filer) const {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    if (const Vstr::ErrorStatus es = QvDbObject::dwgOutFields(filer); es != Vstr::eOk)
        return es;
    (void)filer->writeUInt16(s_uVersion);
    (void)m_name.dwgOutFields(filer);
    (void)m_tabName.dwgOutFields(filer);
    (void)filer->writeUInt32(static_cast<Qv::UInt32>(m_properties.length()));
    for (const CPropertyDesc& p : m_properties) (void)p.dwgOutFields(filer);
    (void)filer->writeUInt32(static_cast<Qv::UInt32>(m_filtered.length()));
    for (const QvDbObjectId& id : m_filtered)
        (void)filer->writeSoftPointerId(QvDbSoftPointerId(id));
    (void)m_locale.dwgOutFields(filer);
    return filer->filerStatus();
}

Vstr::ErrorStatus ZeFTFilter::dwgInFields(QvDbDwgFiler* filer) {
    if (filer == nullptr)
        return Vstr::eNoInputFiler;
    if (const Vstr::ErrorStatus es = QvDbObject::dwgInFields(filer); es != Vstr::eOk)
        return es;
    Qv::UInt16 version = 0;
    if (const Vstr::ErrorStatus es = filer->readUInt16(&version); es != Vstr::eOk)
        return es;
    if (version > s_uVersion)
        return Vstr::eMakeMeProxy;

    // Read whole into locals; the filter changes only when the record was read whole.
    ZEFTString name, tabName, locale = m_locale;
    (void)name.dwgInFields(filer);
    (void)tabName.dwgInFields(filer);
    Qv::UInt32 count = 0;
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();
    if (const Vstr::ErrorStatus es = ZeFTFiling::readCount(filer, count, kConditionBytes);
        es != Vstr::eOk)
        return es;
    // The current writer always files the condition version; older filters follow the drawing.
    const bool versionWord = version >= s_uVersion || CPropertyDesc::VersionWordExpected(filer);
    QvArray<CPropertyDesc> properties(static_cast<int>(count), 8);
    properties.setLogicalLength(static_cast<int>(count));
    for (CPropertyDesc& p : properties) {
        if (const Vstr::ErrorStatus es = p.dwgInFields(filer, versionWord); es != Vstr::eOk)
            return es;
    }
    if (const Vstr::ErrorStatus es = ZeFTFiling::readCount(filer, count, ZeFTFiling::kIdBytes);
        es != Vstr::eOk)
        return es;
    QvDbObjectIdArray filtered(static_cast<int>(count), 8);
    for (Qv::UInt32 i = 0; i < count && filer->filerStatus() == Vstr::eOk; ++i) {
        QvDbSoftPointerId id;
        (void)filer->readSoftPointerId(&id);
        filtered.append(id);
    }
    if (version >= 2 && version <= 4) {
        bool dropped = false;
        (void)filer->readBool(&dropped);
    }
    if (version >= 3 && version <= 5 && filer->filerStatus() == Vstr::eOk) {
        if (const Vstr::ErrorStatus es = ZeFTFiling::readCount(filer, count, ZeFTFiling::kIdBytes);
            es != Vstr::eOk)
            return es;
        for (Qv::UInt32 i = 0; i < count && filer->filerStatus() == Vstr::eOk; ++i) {
            QvDbSoftPointerId dropped;
            (void)filer->readSoftPointerId(&dropped);
        }
    }
    if (version >= 4)
        (void)locale.dwgInFields(filer);
    if (filer->filerStatus() != Vstr::eOk)
        return filer->filerStatus();

    m_readVersion = version;
    m_name = name;
    m_tabName = tabName;
    m_locale = locale;
    m_properties = std::move(properties);
    m_filtered = std::move(filtered);
    return Vstr::eOk;
}

QvRxObject* ZeFTFilter::clone() const {
    auto copy = std::make_unique<ZeFTFilter>(nullptr);
    if (copy->copyFrom(this) != Vstr::eOk)
        return nullptr;
    return copy.release();
}

Vstr::ErrorStatus ZeFTFilter::copyFrom(const QvRxObject* other) {
    return QvDbObject::copyFrom(other);
}

// ---- FilterObjectReactor

void FilterObjectReactor::modified(const QvDbObject* dbObj) {
    // The filter is still in its closing notification: read its lists directly.
    const ZeFTFilter* filter = ZeFTFilter::cast(dbObj);
    if (filter == nullptr || filter->m_filtered.isEmpty())
        return;
    Entry entry;
    if (m_stack.empty()) {
        entry.objects = filter->m_filtered;
        entry.objects.append(filter->m_notFiltered);
    } else {
        entry.filterId = m_lastFilter;
        entry.objects = m_saved;
    }
    m_stack.push_back(std::move(entry));
    m_saved = filter->m_notFiltered;
    m_lastFilter = filter->objectId();
}

void FilterObjectReactor::modifyUndone(const QvDbObject* dbObj) {
    if (pIS == nullptr)
        return;
    const ZeFTFilter* filter = ZeFTFilter::cast(dbObj);
    const bool hasFiltered = filter != nullptr && !filter->m_filtered.isEmpty();
    if (!hasFiltered && m_stack.size() >= 2)
        return;
    Entry entry;
    if (!m_stack.empty()) {
        entry = std::move(m_stack.back());
        m_stack.pop_back();
    }
    pIS->ShowFilterObjects(entry.filterId, entry.objects);
}

void FilterObjectReactor::reset() {
    m_saved.setLogicalLength(0);
    m_stack.clear();
    m_lastFilter = QvDbObjectId::kNull;
}
