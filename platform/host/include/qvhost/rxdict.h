#pragma once
// Run-time dictionaries, the system registry and services.
//
// The system registry (qvrxSysRegistry()) is a dictionary of named host objects:
//   "ClassDictionary"    QvRxDictionary of QvRxClass records, by class name
//   "ServiceDictionary"  QvRxDictionary of QvRxService objects, by service name; it also holds
//                        "KernelServices"
//   "DynamicLinker"      the QvRxDynamicLinker (qvhost/rxdlinkr.h)
//   "QvEditor"           the QvEditor, holder of event and editor reactors (qvhost/qved.h)
//   "KernelServices"     the QvRxKernel (dictionary factory)
// plus whatever modules file there themselves. A missing entry is reported as null, and any
// entry may be removed (and put back) by a test to play a host without it.
//
// Host class records are made when the registry is first used. Another area of the host that
// has classes of its own registers them at the same moment through qvrxAddHostClassInitializer.

#include <qvhost/rxobject.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace QvRx {
// How a dictionary iterator walks: both orders are the sorted key order here.
enum DictIterType : int { kDictSorted = 0, kDictCollated = 1 };
}  // namespace QvRx

class QvRxDictionary;

// Walks a dictionary in key order. Entries added or removed while walking are seen or skipped
// consistently: the iterator keeps its key, not a position.
class QvRxDictionaryIterator {
  public:
    explicit QvRxDictionaryIterator(const QvRxDictionary* dict);
    virtual ~QvRxDictionaryIterator() = default;

    bool done() const { return m_done; }
    // Moves to the next entry; false when the walk is over.
    bool next();
    const wchar_t* key() const;
    // The object of the current entry; null when done or when the entry was removed meanwhile.
    QvRxObject* object() const;

  private:
    const QvRxDictionary* m_dict;
    std::wstring m_key;
    bool m_done = true;
};

// Sorted, case-sensitive map from names to objects. It owns nothing unless made with
// deleteObjects, and then deletes what it still holds when it goes; an object removed or
// replaced is always handed back to the caller.
class QvRxDictionary : public QvRxObject {
    QVRX_DECLARE_MEMBERS(QvRxDictionary);

  public:
    explicit QvRxDictionary(bool deleteObjects = false);
    ~QvRxDictionary() override;
    QvRxDictionary(const QvRxDictionary&) = delete;
    QvRxDictionary& operator=(const QvRxDictionary&) = delete;

    // Null when the key is absent (or null).
    QvRxObject* at(const wchar_t* key) const;
    // Files object under key and returns the object it replaces (now the caller's), or null.
    // A null key or object is refused: nothing changes and null is returned.
    QvRxObject* atPut(const wchar_t* key, QvRxObject* object);
    // Takes the entry out and hands its object back; null when absent.
    QvRxObject* remove(const wchar_t* key);
    bool has(const wchar_t* key) const;
    int numEntries() const { return static_cast<int>(m_entries.size()); }
    std::unique_ptr<QvRxDictionaryIterator> newIterator(
        QvRx::DictIterType type = QvRx::kDictSorted) const;

    bool deletesObjects() const { return m_deleteObjects; }
    // Changes with every atPut and remove; caches keyed on this dictionary compare it.
    unsigned generation() const { return m_generation; }

  private:
    friend class QvRxDictionaryIterator;
    std::map<std::wstring, QvRxObject*, std::less<>> m_entries;
    bool m_deleteObjects;
    unsigned m_generation = 0;
};

// A named, singleton service in the service dictionary. Modules derive their own service
// classes from it and find them by name, then cast to their own interface.
class QvRxService : public QvRxObject {
    QVRX_DECLARE_MEMBERS(QvRxService);

  public:
    QvRxService() = default;
    ~QvRxService() override = default;

    // Users of a service count themselves in; a service with users must stay loaded.
    void addDependency() { ++m_dependents; }
    void removeDependency() {
        if (m_dependents > 0)
            --m_dependents;
    }
    bool unloadable() const { return m_dependents == 0; }

  private:
    int m_dependents = 0;
};

// The host's kernel service ("KernelServices"): makes the run-time dictionaries modules keep.
class QvRxKernel : public QvRxService {
    QVRX_DECLARE_MEMBERS(QvRxKernel);

  public:
    // A sorted, case-sensitive dictionary.
    std::unique_ptr<QvRxDictionary> newQvRxDictionary(bool deleteObjects = false) const;
};

QvRxDictionary* qvrxSysRegistry();
// The host's own dictionaries, whatever the registry currently holds under their names.
QvRxDictionary* qvrxClassDictionary();
QvRxDictionary* qvrxServiceDictionary();
// The kernel service as filed in the system registry; null when absent.
QvRxKernel* qvrxKernel();

bool qvrxServiceIsRegistered(const wchar_t* serviceName);

// Adds a function that registers host classes. It runs when the system registry is first
// used, after the runtime's own classes; when that moment is past it runs at once. Use it from
// a static object in the area's source:
//   static const QvRxHostClassInitializer s_init(&registerDatabaseClasses);
void qvrxAddHostClassInitializer(void (*initializer)());

struct QvRxHostClassInitializer {
    explicit QvRxHostClassInitializer(void (*initializer)()) {
        qvrxAddHostClassInitializer(initializer);
    }
};
