// Handles, ids and object slots.

#include "dbimpl.h"

#include <cwchar>

namespace {
std::unordered_set<const void*>& liveStubs() {
    static std::unordered_set<const void*> stubs;
    return stubs;
}
}  // namespace

QvDbStub::QvDbStub(QvDbDatabase* database, QvDbHandle h) : db(database), handle(h) {
    liveStubs().insert(this);
}

QvDbStub::~QvDbStub() {
    liveStubs().erase(this);
}

bool qvdbIsLiveStub(const void* stub) {
    return liveStubs().count(stub) != 0;
}

QvDbHandle::QvDbHandle(const wchar_t* hexText) {
    if (hexText == nullptr || *hexText == L'\0')
        return;
    Qv::UInt64 v = 0;
    int digits = 0;
    for (const wchar_t* p = hexText; *p != L'\0'; ++p) {
        int d;
        if (*p >= L'0' && *p <= L'9')
            d = *p - L'0';
        else if (*p >= L'a' && *p <= L'f')
            d = *p - L'a' + 10;
        else if (*p >= L'A' && *p <= L'F')
            d = *p - L'A' + 10;
        else
            return;
        if (++digits > 16)
            return;
        v = (v << 4) | static_cast<Qv::UInt64>(d);
    }
    m_value = v;
}

void QvDbHandle::getIntoAsciiBuffer(wchar_t* buffer, std::size_t bufferLength) const {
    if (buffer == nullptr || bufferLength == 0)
        return;
    const std::wstring text = ascii();
    const std::size_t n = std::min(text.size(), bufferLength - 1);
    std::wmemcpy(buffer, text.c_str(), n);
    buffer[n] = L'\0';
}

std::wstring QvDbHandle::ascii() const {
    static const wchar_t kDigits[] = L"0123456789ABCDEF";
    if (m_value == 0)
        return L"0";
    std::wstring text;
    for (Qv::UInt64 v = m_value; v != 0; v >>= 4) text.insert(text.begin(), kDigits[v & 0xF]);
    return text;
}

bool QvDbObjectId::isValid() const {
    return m_stub != nullptr && m_stub->object != nullptr && !m_stub->unappended;
}

bool QvDbObjectId::isResident() const {
    return isValid();
}

bool QvDbObjectId::isErased() const {
    return isValid() && st(m_stub->object.get()).erased;
}

bool QvDbObjectId::isEffectivelyErased() const {
    // The owner chain is short (a few levels); a cycle would be a damaged drawing, so the walk
    // is bounded.
    QvDbObjectId id = *this;
    for (int depth = 0; depth < 1000 && !id.isNull(); ++depth) {
        if (!id.isValid())
            return false;
        if (id.isErased())
            return true;
        id = st(id.m_stub->object.get()).owner;
    }
    return false;
}

QvDbDatabase* QvDbObjectId::database() const {
    return m_stub != nullptr ? m_stub->db : nullptr;
}

QvDbHandle QvDbObjectId::handle() const {
    return m_stub != nullptr ? m_stub->handle : QvDbHandle();
}

Qv::Int32 QvDbObjectId::asOldId() const {
    return static_cast<Qv::Int32>(handle().low());
}

int QvDbObjectId::compare(const QvDbObjectId& other) const {
    if (m_stub == other.m_stub)
        return 0;
    if (m_stub == nullptr)
        return -1;
    if (other.m_stub == nullptr)
        return 1;
    const Qv::UInt64 a = m_stub->db != nullptr ? m_stub->db->serialNumber() : 0;
    const Qv::UInt64 b = other.m_stub->db != nullptr ? other.m_stub->db->serialNumber() : 0;
    if (a != b)
        return a < b ? -1 : 1;
    if (m_stub->handle != other.m_stub->handle)
        return m_stub->handle < other.m_stub->handle ? -1 : 1;
    // Same database and handle cannot happen for two slots; keep the order total anyway.
    return std::less<const void*>()(m_stub, other.m_stub) ? -1 : 1;
}
