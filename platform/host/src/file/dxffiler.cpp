// The in-memory DXF filer.

#include <qvhost/dxffiler.h>

#include <qvhost/dbdatabase.h>
#include <qvhost/qvut.h>
#include <qvhost/rxdict.h>

#include <cmath>
#include <cstdarg>
#include <limits>

QVRX_DEFINE_DESC(QvDbDxfMemoryFiler)
QVRX_DEFINE_RXINIT(QvDbDxfMemoryFiler, QvDbDxfFiler, 0, 0, 0, nullptr, nullptr, nullptr)

namespace {
const QvRxHostClassInitializer s_registerDxfFiler(+[] { QvDbDxfMemoryFiler::rxInit(); });

using Kind = QvDxfGroup::Kind;

bool isIntegerKind(Kind k) {
    return k == Kind::kInt16 || k == Kind::kInt32 || k == Kind::kInt64 || k == Kind::kBool;
}

// Handles are at most 16 hexadecimal digits; a binary chunk group holds at most 127 bytes.
bool isHex(const std::wstring& s, std::size_t maxDigits) {
    if (s.empty() || s.size() > maxDigits)
        return false;
    for (wchar_t c : s)
        if (!((c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F') || (c >= L'a' && c <= L'f')))
            return false;
    return true;
}

std::size_t maxHexDigits(QvDxfGroup::Kind kind) {
    return kind == QvDxfGroup::Kind::kBinary ? 254 : 16;
}
}  // namespace

QvDbDxfMemoryFiler::QvDbDxfMemoryFiler(QvDbDatabase* database, QvDb::FilerType type)
    : m_database(database), m_type(type) {}

QvDbDxfMemoryFiler::~QvDbDxfMemoryFiler() = default;

void QvDbDxfMemoryFiler::setGroups(std::vector<QvDxfGroup> groups) {
    m_groups = std::move(groups);
    rewind();
}

void QvDbDxfMemoryFiler::rewind() {
    m_pos = 0;
    m_canPushBack = false;
    resetFilerStatus();
}

void QvDbDxfMemoryFiler::reset() {
    m_groups.clear();
    rewind();
}

void QvDbDxfMemoryFiler::resetFilerStatus() {
    m_status = Vstr::eOk;
    m_message.clear();
}

void QvDbDxfMemoryFiler::setPrecision(int digits) {
    m_precision = digits < 0 ? 0 : (digits > 16 ? 16 : digits);
}

Vstr::ErrorStatus QvDbDxfMemoryFiler::setError(Vstr::ErrorStatus status, const wchar_t* format,
                                               ...) {
    m_status = status;
    m_message.clear();
    if (format != nullptr) {
        va_list args;
        va_start(args, format);
        std::wstring text;
        if (qvutFormatV(text, format, args))
            m_message = std::move(text);
        else
            m_message = format;
        va_end(args);
    }
    return m_status;
}

Vstr::ErrorStatus QvDbDxfMemoryFiler::wrongType(int code, const wchar_t* what) {
    return setError(Vstr::eInvalidDxfCode, L"\nGroup code %d does not take %ls", code, what);
}

double QvDbDxfMemoryFiler::rounded(double v) const {
    // At full precision values are kept exactly; the text writer gives the shortest exact form.
    if (m_precision >= 16 || !std::isfinite(v) || std::fabs(v) >= 1e15)
        return v;
    const double scale = std::pow(10.0, m_precision);
    return std::round(v * scale) / scale;
}

Vstr::ErrorStatus QvDbDxfMemoryFiler::append(QvDxfGroup group) {
    if (m_status != Vstr::eOk)
        return m_status;
    m_groups.push_back(std::move(group));
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbDxfMemoryFiler::writeGroup(const QvDxfGroup& group) {
    if (m_status != Vstr::eOk)
        return m_status;
    Kind kind;
    if (!qvdxfKindOfCode(group.code, kind))
        return setError(Vstr::eInvalidDxfCode, L"\nGroup code %d is not defined", group.code);
    if (kind != group.kind)
        return wrongType(group.code, L"this kind of value");
    if ((kind == Kind::kHandle || kind == Kind::kBinary) && !isHex(group.text, maxHexDigits(kind)) &&
        !(kind == Kind::kBinary && group.text.empty()))
        return wrongType(group.code, L"text that is not hexadecimal");
    return append(group);
}

Vstr::ErrorStatus QvDbDxfMemoryFiler::writeItem(int code, const wchar_t* value) {
    if (m_status != Vstr::eOk)
        return m_status;
    Kind kind;
    if (!qvdxfKindOfCode(code, kind))
        return setError(Vstr::eInvalidDxfCode, L"\nGroup code %d is not defined", code);
    const std::wstring text = value != nullptr ? value : L"";
    if (kind == Kind::kString)
        return append(QvDxfGroup::string(code, text));
    if (kind == Kind::kHandle || kind == Kind::kBinary) {
        if (!isHex(text, maxHexDigits(kind)) && !(kind == Kind::kBinary && text.empty()))
            return wrongType(code, L"text that is not hexadecimal");
        QvDxfGroup g;
        g.code = code;
        g.kind = kind;
        g.text = text;
        return append(std::move(g));
    }
    return wrongType(code, L"text");
}

Vstr::ErrorStatus QvDbDxfMemoryFiler::writeItem(int code, const QvGePoint3d& value) {
    if (m_status != Vstr::eOk)
        return m_status;
    if (!qvdxfIsPointCode(code))
        return wrongType(code, L"a point");
    return append(QvDxfGroup::point(code, rounded(value.x), rounded(value.y), rounded(value.z)));
}

Vstr::ErrorStatus QvDbDxfMemoryFiler::writeItem(int code, const QvGePoint2d& value) {
    if (m_status != Vstr::eOk)
        return m_status;
    if (!qvdxfIsPointCode(code))
        return wrongType(code, L"a point");
    return append(QvDxfGroup::point2d(code, rounded(value.x), rounded(value.y)));
}

Vstr::ErrorStatus QvDbDxfMemoryFiler::writeItem(int code, const QvGeVector3d& value) {
    if (m_status != Vstr::eOk)
        return m_status;
    if (!qvdxfIsPointCode(code))
        return wrongType(code, L"a vector");
    return append(QvDxfGroup::point(code, rounded(value.x), rounded(value.y), rounded(value.z)));
}

Vstr::ErrorStatus QvDbDxfMemoryFiler::writeItem(int code, double value) {
    if (m_status != Vstr::eOk)
        return m_status;
    Kind kind;
    if (!qvdxfKindOfCode(code, kind) || kind != Kind::kDouble)
        return wrongType(code, L"a real number");
    return append(QvDxfGroup::real(code, rounded(value)));
}

Vstr::ErrorStatus QvDbDxfMemoryFiler::writeItem(int code, Qv::Int8 value) {
    return writeItem(code, static_cast<Qv::Int32>(value));
}

Vstr::ErrorStatus QvDbDxfMemoryFiler::writeItem(int code, Qv::Int16 value) {
    return writeItem(code, static_cast<Qv::Int32>(value));
}

Vstr::ErrorStatus QvDbDxfMemoryFiler::writeItem(int code, Qv::UInt16 value) {
    return writeItem(code, static_cast<Qv::Int32>(value));
}

Vstr::ErrorStatus QvDbDxfMemoryFiler::writeItem(int code, Qv::Int32 value) {
    if (m_status != Vstr::eOk)
        return m_status;
    Kind kind;
    if (!qvdxfKindOfCode(code, kind) || !isIntegerKind(kind))
        return wrongType(code, L"an integer");
    if (kind == Kind::kInt16 && (value < -32768 || value > 65535))
        return setError(Vstr::eInvalidDxfCode, L"\nGroup code %d does not take %d", code, value);
    if (kind == Kind::kBool && (value < 0 || value > 255))
        return setError(Vstr::eInvalidDxfCode, L"\nGroup code %d does not take %d", code, value);
    return append(QvDxfGroup::integral(code, value));
}

Vstr::ErrorStatus QvDbDxfMemoryFiler::writeItem(int code, Qv::UInt32 value) {
    if (m_status != Vstr::eOk)
        return m_status;
    Kind kind;
    if (!qvdxfKindOfCode(code, kind) || !isIntegerKind(kind))
        return wrongType(code, L"an integer");
    if (kind == Kind::kInt32 || kind == Kind::kInt64)
        return append(QvDxfGroup::integral(code, static_cast<std::int64_t>(value)));
    if (value > static_cast<Qv::UInt32>(std::numeric_limits<Qv::Int32>::max()))
        return setError(Vstr::eInvalidDxfCode, L"\nGroup code %d does not take %u", code, value);
    return writeItem(code, static_cast<Qv::Int32>(value));
}

Vstr::ErrorStatus QvDbDxfMemoryFiler::writeItem(int code, bool value) {
    return writeItem(code, static_cast<Qv::Int32>(value ? 1 : 0));
}

Vstr::ErrorStatus QvDbDxfMemoryFiler::writeItem(int code, const QvDbHandle& value) {
    if (m_status != Vstr::eOk)
        return m_status;
    Kind kind;
    if (!qvdxfKindOfCode(code, kind) || kind != Kind::kHandle)
        return wrongType(code, L"a handle");
    return append(QvDxfGroup::handle(code, value.value()));
}

Vstr::ErrorStatus QvDbDxfMemoryFiler::writeItem(int code, const QvDbObjectId& value) {
    return writeItem(code, value.isNull() ? QvDbHandle() : value.handle());
}

Vstr::ErrorStatus QvDbDxfMemoryFiler::writeItem(const resbuf&) {
    return setError(Vstr::eNotImplementedYet, L"\nResult-buffer items are not supported yet");
}

Vstr::ErrorStatus QvDbDxfMemoryFiler::readItem(resbuf*) {
    return setError(Vstr::eNotImplementedYet, L"\nResult-buffer items are not supported yet");
}

Vstr::ErrorStatus QvDbDxfMemoryFiler::readGroup(QvDxfGroup& group) {
    if (m_status != Vstr::eOk)
        return m_status;
    // The end of the object's groups is not a failure of the filer: the next object may follow.
    if (m_pos >= m_groups.size() || m_groups[m_pos].code == 0) {
        m_canPushBack = false;
        return Vstr::eEndOfObject;
    }
    group = m_groups[m_pos++];
    m_canPushBack = true;
    return Vstr::eOk;
}

Vstr::ErrorStatus QvDbDxfMemoryFiler::idOf(const QvDxfGroup& group, QvDbObjectId& id) const {
    id = QvDbObjectId();
    if (group.kind != Kind::kHandle)
        return Vstr::eInvalidInput;
    const std::uint64_t handle = group.handleValue();
    if (handle == 0)
        return Vstr::eOk;
    if (m_database == nullptr)
        return Vstr::eNoDatabase;
    return m_database->getQvDbObjectId(id, false, QvDbHandle(handle));
}

Vstr::ErrorStatus QvDbDxfMemoryFiler::pushBackItem() {
    if (!m_canPushBack || m_pos == 0)
        return Vstr::eInvalidInput;
    --m_pos;
    m_canPushBack = false;
    return Vstr::eOk;
}

bool QvDbDxfMemoryFiler::atSubclassData(const wchar_t* subclassName) {
    if (m_status != Vstr::eOk || subclassName == nullptr || m_pos >= m_groups.size())
        return false;
    const QvDxfGroup& g = m_groups[m_pos];
    if (g.code != 100 || g.text != subclassName)
        return false;
    ++m_pos;
    m_canPushBack = false;
    return true;
}

bool QvDbDxfMemoryFiler::atEOF() {
    return m_pos >= m_groups.size();
}

bool QvDbDxfMemoryFiler::atEndOfObject() {
    return m_pos >= m_groups.size() || m_groups[m_pos].code == 0;
}

bool QvDbDxfMemoryFiler::atExtendedData() {
    return m_pos < m_groups.size() && m_groups[m_pos].code >= 1000;
}
