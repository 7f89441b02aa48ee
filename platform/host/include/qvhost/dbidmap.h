#pragma once
// Id mapping of a deep clone or wblock clone: for each source id, the id of its copy and how it
// came to be.

#include <map>
#include <vector>

#include <qvhost/dbid.h>
#include <qvhost/rxobject.h>

class QvDbDatabase;

class QvDbIdPair {
  public:
    QvDbIdPair() = default;
    QvDbIdPair(QvDbObjectId key, QvDbObjectId value, bool isCloned, bool isPrimary = false,
               bool isOwnerXlated = true)
        : m_key(key),
          m_value(value),
          m_cloned(isCloned),
          m_primary(isPrimary),
          m_ownerXlated(isOwnerXlated) {}

    QvDbObjectId key() const { return m_key; }
    QvDbObjectId value() const { return m_value; }
    bool isCloned() const { return m_cloned; }
    bool isPrimary() const { return m_primary; }
    bool isOwnerXlated() const { return m_ownerXlated; }
    void setKey(QvDbObjectId key) { m_key = key; }
    void setValue(QvDbObjectId value) { m_value = value; }
    void setIsCloned(bool isCloned) { m_cloned = isCloned; }
    void setIsPrimary(bool isPrimary) { m_primary = isPrimary; }
    void setIsOwnerXlated(bool isOwnerXlated) { m_ownerXlated = isOwnerXlated; }

  private:
    QvDbObjectId m_key;
    QvDbObjectId m_value;
    bool m_cloned = false;
    bool m_primary = false;
    bool m_ownerXlated = true;
};

class QvDbIdMapping : public QvRxObject {
  public:
    QVRX_DECLARE_MEMBERS(QvDbIdMapping);
    QvDbIdMapping();
    ~QvDbIdMapping() override;

    // Adds or replaces the pair of pair.key().
    Vstr::ErrorStatus assign(const QvDbIdPair& pair);
    // Fills the pair of pair.key(); false when the key has none.
    bool compute(QvDbIdPair& pair) const;
    // Changes the pair of pair.key(); false when it has none.
    bool change(const QvDbIdPair& pair);
    bool del(QvDbObjectId key);
    int numPairs() const { return static_cast<int>(m_pairs.size()); }

    Vstr::ErrorStatus destDb(QvDbDatabase*& db) const;
    Vstr::ErrorStatus setDestDb(QvDbDatabase* db);
    Vstr::ErrorStatus origDb(QvDbDatabase*& db) const;
    QvDbDatabase* destDb() const { return m_dest; }
    QvDbDatabase* origDb() const { return m_orig; }
    void setOrigDb(QvDbDatabase* db) { m_orig = db; }

    QvDb::DeepCloneType deepCloneContext() const { return m_context; }
    void setDeepCloneContext(QvDb::DeepCloneType context) { m_context = context; }
    QvDb::DuplicateRecordCloning duplicateRecordCloning() const { return m_drc; }
    void setDuplicateRecordCloning(QvDb::DuplicateRecordCloning drc) { m_drc = drc; }

    // Pairs in key order.
    const std::map<QvDbObjectId, QvDbIdPair>& pairs() const { return m_pairs; }

  private:
    std::map<QvDbObjectId, QvDbIdPair> m_pairs;
    QvDbDatabase* m_dest = nullptr;
    QvDbDatabase* m_orig = nullptr;
    QvDb::DeepCloneType m_context = QvDb::kDcCopy;
    QvDb::DuplicateRecordCloning m_drc = QvDb::kDrcIgnore;
};

// Walks the pairs of a mapping in key order. Pairs assigned while walking are not seen.
class QvDbIdMappingIter : public QvRxObject {
  public:
    QVRX_DECLARE_MEMBERS(QvDbIdMappingIter);
    explicit QvDbIdMappingIter(const QvDbIdMapping& mapping);
    ~QvDbIdMappingIter() override;

    Vstr::ErrorStatus iterateOn(const QvDbIdMapping& mapping);
    void start();
    bool done() const { return m_pos >= m_pairs.size(); }
    bool next();
    bool getMap(QvDbIdPair& pair) const;

  private:
    std::vector<QvDbIdPair> m_pairs;
    std::size_t m_pos = 0;
};
