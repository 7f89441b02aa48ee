#include "jobsetvalues.h"

#include <string>

namespace ZeFTJobSetValues {

ZEFTString IndexedName(const wchar_t* stem, int index) {
    return ZEFTString(std::wstring(stem) + std::to_wstring(index));
}

ZEFTString IndexedName(const wchar_t* stem, int index, const wchar_t* field) {
    return ZEFTString(std::wstring(stem) + std::to_wstring(index) + L"." + field);
}

bool Values::Int(const wchar_t* name, int& member, int def) {
    if (Defaults()) {
        member = def;
        return true;
    }
    return Int(name, member);
}

bool Values::Bool(const wchar_t* name, bool& member, bool def) {
    if (Defaults()) {
        member = def;
        return true;
    }
    return Bool(name, member);
}

bool Values::Float(const wchar_t* name, double& member, double def) {
    if (Defaults()) {
        member = def;
        return true;
    }
    return Float(name, member);
}

bool Values::String(const wchar_t* name, ZEFTString& member, const wchar_t* def) {
    if (Defaults()) {
        member = def;
        return true;
    }
    return String(name, member);
}

bool Values::Id(const wchar_t* name, QvDbObjectId& member) {
    switch (m_pass) {
        case Pass::Defaults:
            member = QvDbObjectId::kNull;
            return true;
        case Pass::Read:
            return m_registry->ReadObjectId(name, member);
        case Pass::Write:
            return Note(m_registry->WriteObjectId(name, member));
    }
    return false;
}

bool Values::Int(const wchar_t* name, int& member) {
    switch (m_pass) {
        case Pass::Defaults:
            return false;
        case Pass::Read:
            return m_registry->ReadInteger(name, member);
        case Pass::Write:
            return Note(m_registry->WriteInteger(name, member));
    }
    return false;
}

bool Values::Bool(const wchar_t* name, bool& member) {
    switch (m_pass) {
        case Pass::Defaults:
            return false;
        case Pass::Read:
            return m_registry->ReadBool(name, member);
        case Pass::Write:
            return Note(m_registry->WriteBool(name, member));
    }
    return false;
}

bool Values::Float(const wchar_t* name, double& member) {
    switch (m_pass) {
        case Pass::Defaults:
            return false;
        case Pass::Read:
            return m_registry->ReadFloat(name, member);
        case Pass::Write:
            return Note(m_registry->WriteFloat(name, member));
    }
    return false;
}

bool Values::String(const wchar_t* name, ZEFTString& member) {
    switch (m_pass) {
        case Pass::Defaults:
            return false;
        case Pass::Read:
            return m_registry->ReadString(name, member);
        case Pass::Write:
            return Note(m_registry->WriteString(name, member));
    }
    return false;
}

int Values::ValuesInKey() const {
    const ZeFTPrjReg::TKey* key = m_registry ? m_registry->GetCurrentKey() : nullptr;
    return key ? static_cast<int>(key->Values().size()) : 0;
}

void SetHeadDefaults(ZEFTJobSettings& settings, THeadLayout layout) {
    // Title-block samples of steel and formwork; reinforcement keeps only the four formats.
    static const wchar_t* const kSampleVariables[18] = {
        L"Page ",
        L"",
        L"%a %b %d %Y",
        L"%H:%M:%S",
        L"Default User Name",
        L"New York 5th Avenue 1006",
        L"Test project title",
        L"testproject.dwg",
        L"",
        L"99/99/99 - custom user date",
        L"99/99/99 - custom user date",
        L"1.100",
        L"Quorlin Ltd.",
        L"Company Address",
        L"000 - 998877666",
        L"000 - 998877666",
        L"office@quorlin.example",
        L"",
    };
    const bool samples = !layout.allTemplateValues;
    for (int i = 0; i < layout.variableCount; ++i) {
        const wchar_t* text = L"";
        if (i < 4 || (samples && i < 18))
            text = kSampleVariables[i];
        *settings.Variables.At(i) = text;
    }

    TPAGESET& page = settings.PageSet;
    page.AddHeader = true;
    page.AddFooter = true;
    page.Frame = 2;
    page.IsHeaderFrame = true;
    page.IsTableFrame = true;
    page.IsFooterFrame = true;
    page.Orientation = 0;
    page.ProjNameTile = false;

    settings.HeaderFooter.Clear();

    TTEMPLATES& templates = settings.Templates;
    templates.ExcelName = L"";
    templates.WordName = L"";
    templates.AddTable = false;
    if (layout.allTemplateValues) {
        templates.NoEmpty = false;
        templates.TabPlace = 0;
        templates.RowCount = 10;
        templates.ColWidth = 0;
        templates.RowHeight = 0;
    }
}

}  // namespace ZeFTJobSetValues
