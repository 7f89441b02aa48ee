#pragma once
// ZeftCoreTransaction: a scope that fetches objects by id and closes every one of them when it
// ends. Fetching the same object again gives the same pointer (upgraded to write when asked).
// Objects stay in memory after the scope ends (the host never unloads a resident object), so a
// pointer fetched here may be used right after the scope; it is then no longer open.

#include <qvhost/dbobject.h>

#include <vector>

class ZeftCoreTransaction {
  public:
    ZeftCoreTransaction() = default;
    ~ZeftCoreTransaction();
    ZeftCoreTransaction(const ZeftCoreTransaction&) = delete;
    ZeftCoreTransaction& operator=(const ZeftCoreTransaction&) = delete;

    // Opens the object (erased ones only with openErased) or hands back the one this scope
    // holds; the host's statuses on refusal (16 null id, 80 erased, 82/83 open conflicts, 94
    // upgrade refused), object null then.
    [[nodiscard]] Vstr::ErrorStatus getObject(QvDbObject*& object, const QvDbObjectId& id,
                                              QvDb::OpenMode mode = QvDb::kForRead,
                                              bool openErased = false);
    // The same, requiring the class: 46 and nothing held for an object of another class.
    template <class T>
    [[nodiscard]] Vstr::ErrorStatus getObject(T*& object, const QvDbObjectId& id,
                                              QvDb::OpenMode mode = QvDb::kForRead,
                                              bool openErased = false) {
        object = nullptr;
        QvDbObject* fetched = nullptr;
        const Vstr::ErrorStatus es = fetch(fetched, id, T::desc(), mode, openErased);
        if (es == Vstr::eOk)
            object = static_cast<T*>(fetched);
        return es;
    }

    int numObjects() const { return static_cast<int>(m_held.size()); }
    // Closes what the scope holds now (the destructor does the same).
    void closeAll();

  private:
    struct Held {
        QvDbObjectId id;
        QvDbObject* object;
    };
    Vstr::ErrorStatus fetch(QvDbObject*& object, const QvDbObjectId& id, const QvRxClass* cls,
                            QvDb::OpenMode mode, bool openErased);

    std::vector<Held> m_held;
};
