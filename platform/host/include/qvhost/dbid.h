#pragma once
// Handles and object ids. An id is the only identity of a stored object that crosses module
// boundaries: it names one slot of one database (a "stub", owned by the database) and stays the
// same for the life of that database, whether the object is open, closed, erased or swapped.
// Ids of a deleted database must not be used any more.

#include <cstddef>
#include <functional>
#include <string>

#include <qvhost/dbdefs.h>
#include <qvhost/qvarray.h>

class QvDbDatabase;
class QvDbObject;
class QvDbStub;

// 64-bit handle, unique within one database and kept in its drawing file.
class QvDbHandle {
  public:
    constexpr QvDbHandle() = default;
    constexpr QvDbHandle(Qv::UInt64 value) : m_value(value) {}
    // Hexadecimal text as written by getIntoAsciiBuffer; the null handle for anything else.
    explicit QvDbHandle(const wchar_t* hexText);

    constexpr bool isNull() const { return m_value == 0; }
    void setNull() { m_value = 0; }
    constexpr Qv::UInt64 value() const { return m_value; }
    constexpr Qv::UInt32 low() const { return static_cast<Qv::UInt32>(m_value); }
    constexpr Qv::UInt32 high() const { return static_cast<Qv::UInt32>(m_value >> 32); }

    // Upper-case hexadecimal without leading zeros ("1A"; "0" for the null handle). The text is
    // cut to fit bufferLength characters including the terminating null; 17 always suffices.
    void getIntoAsciiBuffer(wchar_t* buffer, std::size_t bufferLength = 17) const;
    std::wstring ascii() const;

    QvDbHandle& operator++() {
        ++m_value;
        return *this;
    }
    QvDbHandle operator++(int) {
        QvDbHandle old = *this;
        ++m_value;
        return old;
    }
    constexpr QvDbHandle operator+(Qv::UInt64 n) const { return QvDbHandle(m_value + n); }
    constexpr auto operator<=>(const QvDbHandle&) const = default;

  private:
    Qv::UInt64 m_value = 0;
};

class QvDbObjectId {
  public:
    static const QvDbObjectId kNull;

    constexpr QvDbObjectId() = default;

    constexpr bool isNull() const { return m_stub == nullptr; }
    void setNull() { m_stub = nullptr; }
    // Not null and its object is in memory and in its database (not un-appended by an undo).
    bool isValid() const;
    // The object is there (valid) or has been erased: anything but a dangling reference.
    bool isResident() const;
    bool isErased() const;
    // Erased, or some owner up the ownership chain is erased.
    bool isEffectivelyErased() const;
    QvDbDatabase* database() const;
    QvDbHandle handle() const;
    // A 32-bit number for dumps and logs: the low half of the handle.
    Qv::Int32 asOldId() const;

    // Total order: by database (creation order), then by handle; the null id sorts first.
    int compare(const QvDbObjectId& other) const;
    constexpr bool operator==(const QvDbObjectId& other) const { return m_stub == other.m_stub; }
    bool operator<(const QvDbObjectId& other) const { return compare(other) < 0; }
    bool operator>(const QvDbObjectId& other) const { return compare(other) > 0; }
    bool operator<=(const QvDbObjectId& other) const { return compare(other) <= 0; }
    bool operator>=(const QvDbObjectId& other) const { return compare(other) >= 0; }

    // Host side: the slot this id names.
    constexpr explicit QvDbObjectId(QvDbStub* stub) : m_stub(stub) {}
    constexpr QvDbStub* stub() const { return m_stub; }

  private:
    QvDbStub* m_stub = nullptr;
};

inline constexpr QvDbObjectId QvDbObjectId::kNull{};

template <>
struct std::hash<QvDbObjectId> {
    std::size_t operator()(const QvDbObjectId& id) const noexcept {
        return std::hash<const void*>()(id.stub());
    }
};

// Typed references: they behave as ids; the type tells the filers and the clone machinery what
// the reference means. Ownership ids make the owned object follow its owner through clones;
// hard pointers are followed by wblock; soft pointers are not followed.
class QvDbSoftPointerId : public QvDbObjectId {
  public:
    constexpr QvDbSoftPointerId() = default;
    constexpr QvDbSoftPointerId(const QvDbObjectId& id) : QvDbObjectId(id) {}
    QvDbSoftPointerId& operator=(const QvDbObjectId& id) {
        QvDbObjectId::operator=(id);
        return *this;
    }
};

class QvDbHardPointerId : public QvDbObjectId {
  public:
    constexpr QvDbHardPointerId() = default;
    constexpr QvDbHardPointerId(const QvDbObjectId& id) : QvDbObjectId(id) {}
    QvDbHardPointerId& operator=(const QvDbObjectId& id) {
        QvDbObjectId::operator=(id);
        return *this;
    }
};

class QvDbSoftOwnershipId : public QvDbObjectId {
  public:
    constexpr QvDbSoftOwnershipId() = default;
    constexpr QvDbSoftOwnershipId(const QvDbObjectId& id) : QvDbObjectId(id) {}
    QvDbSoftOwnershipId& operator=(const QvDbObjectId& id) {
        QvDbObjectId::operator=(id);
        return *this;
    }
};

class QvDbHardOwnershipId : public QvDbObjectId {
  public:
    constexpr QvDbHardOwnershipId() = default;
    constexpr QvDbHardOwnershipId(const QvDbObjectId& id) : QvDbObjectId(id) {}
    QvDbHardOwnershipId& operator=(const QvDbObjectId& id) {
        QvDbObjectId::operator=(id);
        return *this;
    }
};

using QvDbObjectIdArray = QvArray<QvDbObjectId>;
using QvDbIntArray = QvArray<int>;
using QvDbVoidPtrArray = QvArray<void*>;
