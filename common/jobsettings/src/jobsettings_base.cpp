// The job settings base: the list of setting names, the shared head and the protocol by which a
// discipline reads and writes one named set in the project registry.

#include "jobsettings/jobsettings.h"

#include <qvhost/dbdatabase.h>
#include <qvhost/dbobject.h>
#include <qvhost/qvut.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "jobsettings/rootdict.h"

namespace {

constexpr const wchar_t* kStandard = L"Standard";
constexpr const wchar_t* kVectorKey = L"//SettingsVector";
constexpr const wchar_t* kVectorSize = L"SettingsVector_Size";
constexpr const wchar_t* kVectorDefault = L"Setting_Default";

constexpr ZEFTString TVARIABLES::*kVariableMembers[VAR_COUNT] = {
    &TVARIABLES::sVAR_REPORT_PAGE_NUMBER,
    &TVARIABLES::sVAR_REPORT_PAGE_TOTAL,
    &TVARIABLES::sVAR_REPORT_DATE,
    &TVARIABLES::sVAR_REPORT_TIME,
    &TVARIABLES::sVAR_USER_NAME,
    &TVARIABLES::sVAR_USER_ADDRESS,
    &TVARIABLES::sVAR_PROJECT_NAME,
    &TVARIABLES::sVAR_PROJECT_FILE,
    &TVARIABLES::sVAR_PROJECT_DIRECTORY,
    &TVARIABLES::sVAR_PROJECT_CREATED,
    &TVARIABLES::sVAR_PROJECT_MODIFIED,
    &TVARIABLES::sVAR_PROJECT_VERSION,
    &TVARIABLES::sVAR_COMPANY_NAME,
    &TVARIABLES::sVAR_COMPANY_ADDRESS,
    &TVARIABLES::sVAR_COMPANY_TELEPHONE,
    &TVARIABLES::sVAR_COMPANY_FAX,
    &TVARIABLES::sVAR_COMPANY_EMAIL,
    &TVARIABLES::sVAR_COMPANY_LOGO,
    &TVARIABLES::sVAR_INV_NAME,
    &TVARIABLES::sVAR_INV_ADDRESS,
    &TVARIABLES::sVAR_INV_PHONE,
    &TVARIABLES::sVAR_INV_FAX,
    &TVARIABLES::sVAR_INV_EMAIL,
    &TVARIABLES::sVAR_OFF_NAME,
    &TVARIABLES::sVAR_OFF_ADDRESS,
    &TVARIABLES::sVAR_OFF_PHONE,
    &TVARIABLES::sVAR_OFF_FAX,
    &TVARIABLES::sVAR_OFF_EMAIL,
    &TVARIABLES::sVAR_REV_NUM,
    &TVARIABLES::sVAR_REV_NAME,
    &TVARIABLES::sVAR_DRAW_NAME,
    &TVARIABLES::sVAR_VERIF,
    &TVARIABLES::sVAR_SCALE,
};

constexpr const wchar_t* kVariableNames[VAR_COUNT] = {
    L"Variables.sVAR_REPORT_PAGE_NUMBER",
    L"Variables.sVAR_REPORT_PAGE_TOTAL",
    L"Variables.sVAR_REPORT_DATE",
    L"Variables.sVAR_REPORT_TIME",
    L"Variables.sVAR_USER_NAME",
    L"Variables.sVAR_USER_ADDRESS",
    L"Variables.sVAR_PROJECT_NAME",
    L"Variables.sVAR_PROJECT_FILE",
    L"Variables.sVAR_PROJECT_DIRECTORY",
    L"Variables.sVAR_PROJECT_CREATED",
    L"Variables.sVAR_PROJECT_MODIFIED",
    L"Variables.sVAR_PROJECT_VERSION",
    L"Variables.sVAR_COMPANY_NAME",
    L"Variables.sVAR_COMPANY_ADDRESS",
    L"Variables.sVAR_COMPANY_TELEPHONE",
    L"Variables.sVAR_COMPANY_FAX",
    L"Variables.sVAR_COMPANY_EMAIL",
    L"Variables.sVAR_COMPANY_LOGO",
    L"Variables.sVAR_INV_NAME",
    L"Variables.sVAR_INV_ADDRESS",
    L"Variables.sVAR_INV_PHONE",
    L"Variables.sVAR_INV_FAX",
    L"Variables.sVAR_INV_EMAIL",
    L"Variables.sVAR_OFF_NAME",
    L"Variables.sVAR_OFF_ADDRESS",
    L"Variables.sVAR_OFF_PHONE",
    L"Variables.sVAR_OFF_FAX",
    L"Variables.sVAR_OFF_EMAIL",
    L"Variables.sVAR_REV_NUM",
    L"Variables.sVAR_REV_NAME",
    L"Variables.sVAR_DRAW_NAME",
    L"Variables.sVAR_VERIF",
    L"Variables.sVAR_SCALE",
};

ZEFTString positionName(int position) {
    ZEFTString name;
    name.Format(L"%s%d", L"Setting_", position);
    return name;
}

// Reads a binary value into bytes; false (bytes untouched) when there is none.
bool readBytes(const ZeFTPrjReg::TRegistry& reg, const wchar_t* name,
               std::vector<unsigned char>& bytes) {
    void* buffer = nullptr;
    int length = 0;
    if (!reg.ReadBinaryData(name, buffer, length))
        return false;
    const auto* data = static_cast<const unsigned char*>(buffer);
    bytes.assign(data, data + std::max(length, 0));
    delete[] static_cast<unsigned char*>(buffer);
    return true;
}

// The stored size of a header or footer, and then its data. The size kept is that of the bytes
// actually stored, so that size and buffer never disagree; a size of 0 keeps the buffer.
void readBlock(const ZeFTPrjReg::TRegistry& reg, const wchar_t* sizeName, const wchar_t* dataName,
               std::int32_t& size, std::vector<unsigned char>& data) {
    int stored = 0;
    if (!reg.ReadInteger(sizeName, stored))
        return;
    if (stored <= 0) {
        size = 0;
        return;
    }
    if (!readBytes(reg, dataName, data))
        data.clear();
    size = static_cast<std::int32_t>(data.size());
}

bool writeBlock(ZeFTPrjReg::TRegistry& reg, const wchar_t* sizeName, const wchar_t* dataName,
                std::int32_t size, const std::vector<unsigned char>& data) {
    const int length = std::clamp<std::int64_t>(size, 0, static_cast<std::int64_t>(data.size()));
    bool ok = reg.WriteInteger(sizeName, length);
    ok = reg.WriteBinaryData(dataName, data.data(), length) && ok;
    return ok;
}

}  // namespace

// --- Shared fields -----------------------------------------------------------------------------

ZEFTString* TVARIABLES::At(int index) {
    return (index >= 0 && index < VAR_COUNT) ? &(this->*kVariableMembers[index]) : nullptr;
}

const ZEFTString* TVARIABLES::At(int index) const {
    return (index >= 0 && index < VAR_COUNT) ? &(this->*kVariableMembers[index]) : nullptr;
}

const wchar_t* TVARIABLES::ValueName(int index) {
    return (index >= 0 && index < VAR_COUNT) ? kVariableNames[index] : nullptr;
}

void THEADERFOOTER::SetHeader(const void* data, std::int32_t size) {
    if (!data || size <= 0) {
        HeaderData.clear();
        HeaderSize = 0;
        return;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    HeaderData.assign(bytes, bytes + size);
    HeaderSize = size;
}

void THEADERFOOTER::SetFooter(const void* data, std::int32_t size) {
    if (!data || size <= 0) {
        FooterData.clear();
        FooterSize = 0;
        return;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    FooterData.assign(bytes, bytes + size);
    FooterSize = size;
}

void THEADERFOOTER::Clear() {
    SetHeader(nullptr, 0);
    SetFooter(nullptr, 0);
}

ZEFTJobSettVect::ZEFTJobSettVect() : m_names{ZEFTString(kStandard)}, m_default(kStandard) {}

// --- ZEFTJobSettings ---------------------------------------------------------------------------

ZEFTJobSettings::ZEFTJobSettings(QvDbDatabase* database) : m_database(database) {}
ZEFTJobSettings::ZEFTJobSettings(const ZEFTJobSettings& other) = default;
ZEFTJobSettings& ZEFTJobSettings::operator=(const ZEFTJobSettings& other) = default;
ZEFTJobSettings::~ZEFTJobSettings() = default;

void ZEFTJobSettings::ForgetDatabase() {
    m_detached = true;
    m_database = nullptr;
}

ZEFTString ZEFTJobSettings::SetKeyPath(const ZEFTString& name) {
    return ZEFTString(L"\\\\") + name;
}

QvDbDictionary* ZEFTJobSettings::OpenSettingsDictionary() const {
    if (m_detached)
        return nullptr;
    QvDbDatabase* db = m_database ? m_database : qvdbHostApplicationServices()->workingDatabase();
    if (!db)
        return nullptr;
    return ZEFTGetDict(QvDbDictionary::desc(), DICT_PROJECT_SETTINGS, QvDb::kForWrite,
                       DICT_INST_CURRENT, db);
}

std::unique_ptr<ZeFTPrjReg::TRegistry> ZEFTJobSettings::OpenRegistry(
    QvDbDictionary* dictionary, ZeFTPrjReg::TAccessRight access) const {
    // A null dictionary must never reach the registry: it would take another dictionary.
    if (!dictionary)
        dictionary = OpenSettingsDictionary();
    if (!dictionary)
        return nullptr;
    return std::make_unique<ZeFTPrjReg::TRegistry>(dictionary, access);
}

bool ZEFTJobSettings::BeginReadSet(ZeFTPrjReg::TRegistry& reg, const ZEFTString& name) {
    const ZEFTString path = SetKeyPath(name);
    return reg.KeyExists(path) && reg.OpenKey(path, false);
}

bool ZEFTJobSettings::BeginWriteSet(ZeFTPrjReg::TRegistry& reg, const ZEFTString& name) const {
    if (!reg.HasKeeper())
        return false;
    // The names go beside the sets they name, in the same registry.
    if (!WriteVector(reg))
        return false;
    return reg.OpenKey(SetKeyPath(name), true);
}

bool ZEFTJobSettings::SetExists(const ZEFTString& name, QvDbDictionary* dictionary) {
    const auto reg = OpenRegistry(dictionary, ZeFTPrjReg::kRead);
    return reg && reg->KeyExists(SetKeyPath(name));
}

bool ZEFTJobSettings::ReadVector(ZeFTPrjReg::TRegistry& reg) {
    if (!reg.KeyExists(kVectorKey) || !reg.OpenKey(kVectorKey, false))
        return false;
    int count = 0;
    reg.ReadInteger(kVectorSize, count);
    // The count comes from the drawing: a key cannot name more positions than it holds values.
    ZeFTPrjReg::TKeyInfo info;
    reg.GetCurrentKey()->GetKeyInfo(info);
    count = std::clamp(count, 0, info.values);
    m_settings.m_names.clear();
    ZEFTString name;
    for (int position = 1; position <= count; ++position) {
        // A missing or non-string position repeats the name before it.
        reg.ReadString(positionName(position), name);
        m_settings.m_names.push_back(name);
    }
    reg.ReadString(kVectorDefault, m_settings.m_default);
    return true;
}

bool ZEFTJobSettings::WriteVector(ZeFTPrjReg::TRegistry& reg) const {
    if (!reg.OpenKey(kVectorKey, true))
        return false;
    const int count = static_cast<int>(m_settings.m_names.size());
    bool ok = reg.WriteInteger(kVectorSize, count);
    for (int position = 1; position <= count; ++position)
        ok = reg.WriteString(positionName(position),
                             m_settings.m_names[static_cast<std::size_t>(position - 1)]) &&
             ok;
    ok = reg.WriteString(kVectorDefault, m_settings.m_default) && ok;
    return ok;
}

bool ZEFTJobSettings::ReadVector(QvDbDictionary* dictionary, ZeFTPrjReg::TAccessRight access) {
    const auto reg = OpenRegistry(dictionary, access);
    return reg && ReadVector(*reg);
}

bool ZEFTJobSettings::WriteVector(QvDbDictionary* dictionary) {
    const auto reg = OpenRegistry(dictionary, ZeFTPrjReg::kReadWrite);
    return reg && reg->HasKeeper() && WriteVector(*reg);
}

bool ZEFTJobSettings::Reinit() {
    ReadVector(nullptr, ZeFTPrjReg::kReadWrite);
    return ReadJobSettings(m_settings.m_default, nullptr, ZeFTPrjReg::kReadWrite);
}

bool ZEFTJobSettings::Save() {
    return WriteJobSettings(m_settings.m_default, nullptr);
}

bool ZEFTJobSettings::Read() {
    return ReadJobSettings(m_settings.m_default, nullptr, ZeFTPrjReg::kReadWrite);
}

void ZEFTJobSettings::AddSettingName(ZEFTString name) {
    ZEFTString candidate = name;
    int counter = 0;
    // One pass from the first entry; the walk does not restart after a change.
    for (const ZEFTString& entry : m_settings.m_names) {
        if (entry == candidate) {
            candidate.Format(L"%s%d", name.c_str(), counter);
            ++counter;
        }
    }
    m_settings.m_names.push_back(candidate);
}

void ZEFTJobSettings::DelSettingName(ZEFTString name) {
    auto& names = m_settings.m_names;
    names.erase(std::remove(names.begin(), names.end(), name), names.end());
}

void ZEFTJobSettings::Load(const QvDbObjectId& dictionaryId, ZeFTPrjReg::TAccessRight access) {
    Initialize();

    // Each use gets the dictionary open afresh: every registry closes the dictionary it is given.
    // A given dictionary that cannot be opened skips the step rather than use another one.
    bool given = !dictionaryId.isNull();
    auto withDictionary = [&](auto&& use) -> bool {
        if (!given)
            return use(static_cast<QvDbDictionary*>(nullptr));
        QvDbDictionary* dict = nullptr;
        if (qvdbOpenObject(dict, dictionaryId, QvDb::kForWrite) != Vstr::eOk)
            return false;
        return use(dict);
    };

    withDictionary([&](QvDbDictionary* d) { return ReadVector(d, access); });
    const ZEFTString name = m_settings.m_default;
    if (withDictionary([&](QvDbDictionary* d) { return ReadJobSettings(name, d, access); }))
        return;
    const bool haveDrawing =
        given || (!m_detached && (m_database || qvdbHostApplicationServices()->workingDatabase()));
    if (withDictionary([&](QvDbDictionary* d) { return SetExists(name, d); })) {
        // Stored but unreadable: never overwrite it with the defaults.
        qvutPrintf(L"\nJob settings \"%s\" could not be read; the stored set is left as it is.\n",
                   name.c_str());
        return;
    }
    // Not stored: the defaults go under the name in force, so that a later read finds them.
    if (!withDictionary([&](QvDbDictionary* d) { return WriteJobSettings(name, d); }) &&
        haveDrawing)
        qvutPrintf(L"\nJob settings \"%s\" could not be stored in the drawing.\n", name.c_str());
}

bool ZEFTJobSettings::ReadHead(ZeFTPrjReg::TRegistry& reg, THeadLayout layout) {
    if (!reg.IsValid())
        return false;
    const int variables = std::clamp(layout.variableCount, 0, static_cast<int>(VAR_COUNT));
    for (int i = 0; i < variables; ++i) reg.ReadString(TVARIABLES::ValueName(i), *Variables.At(i));

    reg.ReadBool(L"PageSet.AddHeader", PageSet.AddHeader);
    reg.ReadBool(L"PageSet.AddFooter", PageSet.AddFooter);
    reg.ReadInteger(L"PageSet.Frame", PageSet.Frame);
    reg.ReadBool(L"PageSet.IsHeaderFrame", PageSet.IsHeaderFrame);
    reg.ReadBool(L"PageSet.IsTableFrame", PageSet.IsTableFrame);
    reg.ReadBool(L"PageSet.IsFooterFrame", PageSet.IsFooterFrame);
    reg.ReadInteger(L"PageSet.Orientation", PageSet.Orientation);
    reg.ReadBool(L"PageSet.ProjNameTile", PageSet.ProjNameTile);

    readBlock(reg, L"HeaderFooter.HeaderSize", L"HeaderFooter.HeaderData", HeaderFooter.HeaderSize,
              HeaderFooter.HeaderData);
    readBlock(reg, L"HeaderFooter.FooterSize", L"HeaderFooter.FooterData", HeaderFooter.FooterSize,
              HeaderFooter.FooterData);

    reg.ReadString(L"Templates.ExcelName", Templates.ExcelName);
    reg.ReadString(L"Templates.WordName", Templates.WordName);
    reg.ReadBool(L"Templates.AddTable", Templates.AddTable);
    if (layout.allTemplateValues) {
        reg.ReadBool(L"Templates.NoEmpty", Templates.NoEmpty);
        reg.ReadInteger(L"Templates.TabPlace", Templates.TabPlace);
        reg.ReadInteger(L"Templates.RowCount", Templates.RowCount);
        reg.ReadInteger(L"Templates.ColWidth", Templates.ColWidth);
        reg.ReadInteger(L"Templates.RowHeight", Templates.RowHeight);
    }
    return true;
}

bool ZEFTJobSettings::WriteHead(ZeFTPrjReg::TRegistry& reg, THeadLayout layout) const {
    if (!reg.IsValid())
        return false;
    bool ok = true;
    const int variables = std::clamp(layout.variableCount, 0, static_cast<int>(VAR_COUNT));
    for (int i = 0; i < variables; ++i)
        ok = reg.WriteString(TVARIABLES::ValueName(i), *Variables.At(i)) && ok;

    ok = reg.WriteBool(L"PageSet.AddHeader", PageSet.AddHeader) && ok;
    ok = reg.WriteBool(L"PageSet.AddFooter", PageSet.AddFooter) && ok;
    ok = reg.WriteInteger(L"PageSet.Frame", PageSet.Frame) && ok;
    ok = reg.WriteBool(L"PageSet.IsHeaderFrame", PageSet.IsHeaderFrame) && ok;
    ok = reg.WriteBool(L"PageSet.IsTableFrame", PageSet.IsTableFrame) && ok;
    ok = reg.WriteBool(L"PageSet.IsFooterFrame", PageSet.IsFooterFrame) && ok;
    ok = reg.WriteInteger(L"PageSet.Orientation", PageSet.Orientation) && ok;
    ok = reg.WriteBool(L"PageSet.ProjNameTile", PageSet.ProjNameTile) && ok;

    ok = writeBlock(reg, L"HeaderFooter.HeaderSize", L"HeaderFooter.HeaderData",
                    HeaderFooter.HeaderSize, HeaderFooter.HeaderData) &&
         ok;
    ok = writeBlock(reg, L"HeaderFooter.FooterSize", L"HeaderFooter.FooterData",
                    HeaderFooter.FooterSize, HeaderFooter.FooterData) &&
         ok;

    ok = reg.WriteString(L"Templates.ExcelName", Templates.ExcelName) && ok;
    ok = reg.WriteString(L"Templates.WordName", Templates.WordName) && ok;
    ok = reg.WriteBool(L"Templates.AddTable", Templates.AddTable) && ok;
    if (layout.allTemplateValues) {
        ok = reg.WriteBool(L"Templates.NoEmpty", Templates.NoEmpty) && ok;
        ok = reg.WriteInteger(L"Templates.TabPlace", Templates.TabPlace) && ok;
        ok = reg.WriteInteger(L"Templates.RowCount", Templates.RowCount) && ok;
        ok = reg.WriteInteger(L"Templates.ColWidth", Templates.ColWidth) && ok;
        ok = reg.WriteInteger(L"Templates.RowHeight", Templates.RowHeight) && ok;
    }
    return ok;
}
