#include "jobsettings/formworksettings.h"

#include <cstdio>
#include <string>

#include <qvhost/dbdatabase.h>

#include "jobsettings/prjreg.h"

namespace {

// Element kinds with an entry in the per-element-kind tables, in table order.
constexpr int kElementKinds[] = {2, 4, 3, 5, 20, 9, 10, 17, 11, 12, 22, 7, 6, 15, 16};

// Windows, doors and the three kinds of opening are styled apart from solid elements.
bool IsOpening(int kind) {
    return kind == 9 || kind == 10 || kind == 11 || kind == 12 || kind == 22;
}

// The continuous linetype of the working drawing; null without one.
QvDbObjectId ContinuousLinetype() {
    QvDbHostApplicationServices* services = qvdbHostApplicationServices();
    QvDbDatabase* db = services ? services->workingDatabase() : nullptr;
    return db ? db->continuousLinetype() : QvDbObjectId::kNull;
}

XOutlineMode_ByElementType OutlineTable(int solidColor, int openingColor, int solidWidth,
                                        int openingWidth) {
    const QvDbObjectId continuous = ContinuousLinetype();
    XOutlineMode_ByElementType table;
    for (int kind : kElementKinds) {
        XOutlineStyle entry;
        entry.ElementKind = kind;
        entry.LineColor = IsOpening(kind) ? openingColor : solidColor;
        entry.LineStylId = continuous;
        entry.LineWidth = IsOpening(kind) ? openingWidth : solidWidth;
        table.push_back(entry);
    }
    return table;
}

XHatchMode_ByElementType HatchTable(int color, double scale, double angle) {
    XHatchMode_ByElementType table;
    for (int kind : kElementKinds) {
        XHatchStyle entry;
        entry.ElementKind = kind;
        entry.HatchName = IsOpening(kind) ? L"SOLID" : L"ANSI33";
        entry.HatchColor = color;
        entry.HatchScale = scale;
        entry.HatchAngle = angle;
        table.push_back(entry);
    }
    return table;
}

}  // namespace

// --- Structures --------------------------------------------------------------------------------

XOUTLINE::XOUTLINE()
    : VisibOutlineMode_ByElementType(OutlineTable(150, 160, 18, 18)),
      BlankOutlineMode_ByElementType(OutlineTable(40, 50, 18, 18)),
      VisibHatchName(L"ANSI33"),
      BlankHatchName(L"ANSI33"),
      VisibHatchMode_ByElementType(HatchTable(151, 30.0, 90.0)),
      BlankHatchMode_ByElementType(HatchTable(41, 30.0, 0.0)) {}
XOUTLINE::XOUTLINE(const XOUTLINE& other) = default;
XOUTLINE& XOUTLINE::operator=(const XOUTLINE& other) = default;
XOUTLINE::~XOUTLINE() = default;

XSECTION::XSECTION()
    : EdgeLineMode_ByElementType(OutlineTable(7, 252, 50, 30)),
      HatchMode_ByElementType(HatchTable(253, 30.0, 0.0)) {}
XSECTION::XSECTION(const XSECTION& other) = default;
XSECTION& XSECTION::operator=(const XSECTION& other) = default;
XSECTION::~XSECTION() = default;

XENDING::XENDING() : EndingLineStyleId(ContinuousLinetype()) {}
XENDING& XENDING::operator=(const XENDING& other) = default;

XRANGE::XRANGE() = default;
XRANGE::XRANGE(const XRANGE& other) = default;
XRANGE& XRANGE::operator=(const XRANGE& other) = default;
XRANGE::~XRANGE() = default;

// --- Encoders ----------------------------------------------------------------------------------

namespace {

// Files the members of one structure as values "<prefix>.<member>" of the current key, in one
// direction; remembers whether every single read or write succeeded.
class MemberFiler {
  public:
    MemberFiler(ZeFTPrjReg::TRegistry& registry, bool read, const ZEFTString& prefix)
        : m_registry(registry), m_read(read), m_prefix(prefix.str()) {}

    std::wstring Name(const wchar_t* member) const { return m_prefix + L"." + member; }

    void Int(const wchar_t* member, int& value) {
        long stored = value;
        const bool done = m_registry.RWInteger(m_read, Name(member).c_str(), stored);
        if (done && m_read)
            value = static_cast<int>(stored);
        m_ok = m_ok && done;
    }
    void Bool(const wchar_t* member, bool& value) {
        m_ok = m_registry.RWBool(m_read, Name(member).c_str(), value) && m_ok;
    }
    void Float(const wchar_t* member, double& value) {
        m_ok = m_registry.RWFloat(m_read, Name(member).c_str(), value) && m_ok;
    }
    void String(const wchar_t* member, ZEFTString& value) {
        m_ok = m_registry.RWString(m_read, Name(member).c_str(), value) && m_ok;
    }
    void Id(const wchar_t* member, QvDbObjectId& value) {
        m_ok = m_registry.RWObjectId(m_read, Name(member).c_str(), value) && m_ok;
    }
    void Note(bool done) { m_ok = m_ok && done; }

    bool Reading() const { return m_read; }
    bool Ok() const { return m_ok; }

  private:
    ZeFTPrjReg::TRegistry& m_registry;
    bool m_read;
    std::wstring m_prefix;
    bool m_ok = true;
};

// "<prefix>.<stem><kind>": the value-name prefix of one table entry.
ZEFTString EntryPrefix(const ZEFTString& prefix, const wchar_t* stem, int kind) {
    return ZEFTString(prefix.str() + L"." + stem + std::to_wstring(kind));
}

ZEFTString MemberPrefix(const ZEFTString& prefix, const wchar_t* member) {
    return ZEFTString(prefix.str() + L"." + member);
}

}  // namespace

namespace ZeFTPrjReg {

bool RWXOutlineMode_ByElementTypeSturcture(TRegistry& registry, bool read, ZEFTString prefix,
                                           XOutlineMode_ByElementType& table) {
    bool ok = true;
    for (XOutlineStyle& entry : table) {
        MemberFiler f(registry, read, EntryPrefix(prefix, L"vOutlineStyle", entry.ElementKind));
        f.Int(L"LineColor", entry.LineColor);
        f.Id(L"LineStylId", entry.LineStylId);
        f.Int(L"LineWidth", entry.LineWidth);
        ok = f.Ok() && ok;
    }
    return ok;
}

bool RWXHatchMode_ByElementTypeSturcture(TRegistry& registry, bool read, ZEFTString prefix,
                                         XHatchMode_ByElementType& table) {
    bool ok = true;
    for (XHatchStyle& entry : table) {
        MemberFiler f(registry, read, EntryPrefix(prefix, L"vHatchStyle", entry.ElementKind));
        f.String(L"HatchName", entry.HatchName);
        f.Int(L"HatchColor", entry.HatchColor);
        f.Float(L"HatchScale", entry.HatchScale);
        f.Float(L"HatchAngle", entry.HatchAngle);
        ok = f.Ok() && ok;
    }
    return ok;
}

bool RWXOutlineSturcture(TRegistry& registry, bool read, ZEFTString prefix, XOUTLINE& o) {
    MemberFiler f(registry, read, prefix);
    f.Id(L"VisibLineStylId", o.VisibLineStylId);
    f.Int(L"VisibLineColor", o.VisibLineColor);
    f.Int(L"VisibLineWidth", o.VisibLineWidth);
    f.Bool(L"BlankOn", o.BlankOn);
    f.Id(L"BlankLineStylId", o.BlankLineStylId);
    f.Int(L"BlankLineColor", o.BlankLineColor);
    f.Int(L"BlankLineWidth", o.BlankLineWidth);
    f.Int(L"VisibOutlineMode", o.VisibOutlineMode);
    f.Note(RWXOutlineMode_ByElementTypeSturcture(
        registry, read, MemberPrefix(prefix, L"VisibOutlineMode_ByElementType"),
        o.VisibOutlineMode_ByElementType));
    f.Int(L"BlankOutlineMode", o.BlankOutlineMode);
    f.Note(RWXOutlineMode_ByElementTypeSturcture(
        registry, read, MemberPrefix(prefix, L"BlankOutlineMode_ByElementType"),
        o.BlankOutlineMode_ByElementType));
    f.Bool(L"VisibHatchOn", o.VisibHatchOn);
    f.String(L"VisibHatchName", o.VisibHatchName);
    f.Int(L"VisibHatchColor", o.VisibHatchColor);
    f.Float(L"VisibHatchScale", o.VisibHatchScale);
    f.Float(L"VisibHatchAngle", o.VisibHatchAngle);
    f.Bool(L"BlankHatchOn", o.BlankHatchOn);
    f.String(L"BlankHatchName", o.BlankHatchName);
    f.Int(L"BlankHatchColor", o.BlankHatchColor);
    f.Float(L"BlankHatchScale", o.BlankHatchScale);
    f.Float(L"BlankHatchAngle", o.BlankHatchAngle);
    f.Bool(L"BlankHatchRemoveOverlapped", o.BlankHatchRemoveOverlapped);
    f.Int(L"VisibHatchMode", o.VisibHatchMode);
    f.Note(RWXHatchMode_ByElementTypeSturcture(
        registry, read, MemberPrefix(prefix, L"VisibHatchMode_ByElementType"),
        o.VisibHatchMode_ByElementType));
    f.Int(L"BlankHatchMode", o.BlankHatchMode);
    f.Note(RWXHatchMode_ByElementTypeSturcture(
        registry, read, MemberPrefix(prefix, L"BlankHatchMode_ByElementType"),
        o.BlankHatchMode_ByElementType));
    return f.Ok();
}

bool RWXSectionSturcture(TRegistry& registry, bool read, long version, ZEFTString prefix,
                         XSECTION& s) {
    MemberFiler f(registry, read, prefix);
    f.Id(L"EdgeLineStylId", s.EdgeLineStylId);
    f.Int(L"EdgeLineColor", s.EdgeLineColor);
    f.Int(L"EdgeLineWidth", s.EdgeLineWidth);
    f.Int(L"EdgeLineMode", s.EdgeLineMode);
    f.Note(RWXOutlineMode_ByElementTypeSturcture(
        registry, read, MemberPrefix(prefix, L"EdgeLineMode_ByElementType"),
        s.EdgeLineMode_ByElementType));
    f.Bool(L"HatchOn", s.HatchOn);
    f.String(L"HatchName", s.HatchName);
    f.Int(L"HatchColor", s.HatchColor);
    f.Float(L"HatchScale", s.HatchScale);
    f.Float(L"HatchAngle", s.HatchAngle);
    if (!read || version >= 2) {
        f.Int(L"HatchMode", s.HatchMode);
    } else {
        // Layout 1 kept a hatch type instead, where 0 meant the mode known today as 3. Without
        // that value the hatch mode stays as it is.
        long hatchType = 0;
        const bool done = registry.ReadInteger(f.Name(L"HatchType").c_str(), hatchType);
        f.Note(done);
        if (done)
            s.HatchMode = hatchType == 0 ? 3 : 0;
    }
    f.Note(RWXHatchMode_ByElementTypeSturcture(registry, read,
                                               MemberPrefix(prefix, L"HatchMode_ByElementType"),
                                               s.HatchMode_ByElementType));
    return f.Ok();
}

bool RWXEndingStructure(TRegistry& registry, bool read, ZEFTString prefix, XENDING& e) {
    MemberFiler f(registry, read, prefix);
    f.Int(L"EndingMode", e.EndingMode);
    f.Id(L"EndingLineStyleId", e.EndingLineStyleId);
    f.Int(L"EndingLineColor", e.EndingLineColor);
    f.Int(L"EndingLineWidth", e.EndingLineWidth);
    f.Float(L"EndingLineOutsideLength", e.EndingLineOutsideLength);
    return f.Ok();
}

}  // namespace ZeFTPrjReg
