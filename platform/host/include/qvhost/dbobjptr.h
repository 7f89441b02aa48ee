#pragma once
// QvDbObjectPointer<T>: opens an object by id for a scope and closes it at the end. The open
// status tells whether it holds anything; a class other than T gives 46 and nothing is held.

#include <qvhost/dbobject.h>

template <class T>
class QvDbObjectPointer {
  public:
    QvDbObjectPointer() = default;
    QvDbObjectPointer(QvDbObjectId id, QvDb::OpenMode mode, bool openErased = false) {
        m_status = qvdbOpenObject(m_object, id, mode, openErased);
    }
    // Takes over an object that is not in a database (it is deleted with the pointer) or an
    // open object (closed with the pointer).
    explicit QvDbObjectPointer(T* object) : m_object(object), m_status(Vstr::eOk) {}
    ~QvDbObjectPointer() { release(); }
    QvDbObjectPointer(const QvDbObjectPointer&) = delete;
    QvDbObjectPointer& operator=(const QvDbObjectPointer&) = delete;
    QvDbObjectPointer(QvDbObjectPointer&& other) noexcept
        : m_object(other.m_object), m_status(other.m_status) {
        other.m_object = nullptr;
        other.m_status = Vstr::eNullObjectId;
    }

    Vstr::ErrorStatus openStatus() const { return m_status; }
    Vstr::ErrorStatus open(QvDbObjectId id, QvDb::OpenMode mode, bool openErased = false) {
        release();
        m_status = qvdbOpenObject(m_object, id, mode, openErased);
        return m_status;
    }
    // Closes (or deletes, when not in a database) the object now.
    Vstr::ErrorStatus close() {
        if (m_object == nullptr)
            return Vstr::eNullPtr;
        release();
        return Vstr::eOk;
    }
    // Hands the object back to the caller, who then closes or owns it.
    T* release_object() {
        T* object = m_object;
        m_object = nullptr;
        m_status = Vstr::eNullObjectId;
        return object;
    }

    T* object() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    operator T*() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

  private:
    void release() {
        if (m_object != nullptr) {
            if (m_object->objectId().isNull())
                delete m_object;
            else
                (void)m_object->close();
        }
        m_object = nullptr;
        m_status = Vstr::eNullObjectId;
    }
    T* m_object = nullptr;
    Vstr::ErrorStatus m_status = Vstr::eNullObjectId;
};

using QvDbObjectPointerBase = QvDbObjectPointer<QvDbObject>;
