#include <sectionshapes/pdl.h>

#include <cwchar>

#include <sectionshapes/section.h>
#include <sharedmodel/catalogrecords.h>

#include "pdlinterpreter.h"

ZEFTPDLAnalyser::ZEFTPDLAnalyser()
    : m_interpreter(std::make_unique<ZEFTPDLInterpreter>()), m_messages(0, 8) {}

ZEFTPDLAnalyser::ZEFTPDLAnalyser(const ZEFTPDLAnalyser& other)
    : ZEFTSectionAnalyser(other),
      m_interpreter(std::make_unique<ZEFTPDLInterpreter>()),
      m_messages(0, 8) {}

ZEFTPDLAnalyser& ZEFTPDLAnalyser::operator=(const ZEFTPDLAnalyser& other) {
    ZEFTSectionAnalyser::operator=(other);
    return *this;
}

ZEFTPDLAnalyser::~ZEFTPDLAnalyser() = default;

int ZEFTPDLAnalyser::setDefinition(const wchar_t* text) {
    return m_interpreter->runScript(m_crossSection, text, &m_messages);
}

bool ZEFTPDLAnalyser::setConstant(const wchar_t* name, double value) {
    return m_interpreter->setConstant(name, value);
}

void ZEFTPDLAnalyser::getLastErrors(QvArray<ZEFTString>& out) const {
    out = m_messages;
}

int ZEFTPDLAnalyser::setDefinitionByData(ZEFTDBProfileData& record, double slopeFactor) {
    const double* v = record.sectionValues;
    const double* plate = record.plateValues;
    // Published in this order; the script reads them as names.
    const struct {
        const wchar_t* name;
        double value;
    } constants[] = {
        {L"db.ID", static_cast<double>(record.shapeId)},
        {L"db.DIM1", record.dimensions[0]},
        {L"db.DIM2", record.dimensions[1]},
        {L"db.DIM3", record.dimensions[2]},
        {L"db.SHAPE_TYPE", static_cast<double>(record.shapeType)},
        {L"db.MASS", v[0]},
        {L"db.SURF", v[1]},
        {L"db.H", v[2]},
        {L"db.B", v[3]},
        {L"db.B_2", plate[0]},
        {L"db.EA", v[4]},
        {L"db.ES", v[5]},
        {L"db.ES_2", plate[1]},
        {L"db.RA", v[6]},
        {L"db.RS", v[7]},
        {L"db.GAP", v[8]},
        {L"db.SX", v[9]},
        {L"db.SY", v[10]},
        {L"db.SZ", v[11]},
        {L"db.IX", v[12]},
        {L"db.IY", v[13]},
        {L"db.IZ", v[14]},
        {L"db.IOMEGA", v[15]},
        {L"db.VY", v[16]},
        {L"db.VPY", v[17]},
        {L"db.VZ", v[18]},
        {L"db.VPZ", v[19]},
        {L"db.MSY", v[20]},
        {L"db.MSZ", v[21]},
        {L"db.TORS", v[22]},
        {L"db.SHEAR_QY", v[23]},
        {L"db.SHEAR_QZ", v[24]},
        {L"db.GAMMA", v[25]},
        {L"db.A_1", record.furtherValues[0]},
        {L"db.A_2", record.furtherValues[1]},
        {L"db.HAS_MATS", record.hasMaterials ? 1.0 : 0.0},
        {L"db.IS_THIN", record.isThin ? 1.0 : 0.0},
        {L"db.P1_L", plate[2]},
        {L"db.P1_T", plate[3]},
        {L"db.P2_L", plate[4]},
        {L"db.P2_T", plate[5]},
        {L"db.P3_L", plate[6]},
        {L"db.P3_T", plate[7]},
        {L"db.P4_L", plate[8]},
        {L"db.P4_T", plate[9]},
        {L"db.SLOPE_FACTOR", slopeFactor},
    };
    static_assert(sizeof constants / sizeof constants[0] == 46);
    for (const auto& c : constants) {
        (void)m_interpreter->setConstant(c.name, c.value);
    }
    const int result = setDefinition(record.script.c_str());
    if (m_crossSection != nullptr) {
        m_crossSection->scaleBy(record.unitFactor);
    }
    return result;
}

wchar_t* ZEFTPDLAnalyser::findNextSlopeValue(wchar_t* text) {
    if (text == nullptr || *text == 0) {
        return nullptr;
    }
    wchar_t* at = text;
    for (;;) {
        at = std::wcsstr(at, L"slope");
        if (at == nullptr) {
            return nullptr;
        }
        at += 5;
        while (*at == L' ' || *at == L'\t') {
            ++at;
        }
        if (*at != L'=') {
            continue;
        }
        ++at;
        while (*at == L' ' || *at == L'\t') {
            ++at;
        }
        return (*at >= L'0' && *at <= L'9') ? at : nullptr;
    }
}
