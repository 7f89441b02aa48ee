#pragma once
// Helpers of the discipline job settings tests: a fresh drawing with a context of the discipline,
// and stored sets as plain maps, so that a test can look at what was stored, store a set of its
// own and compare two sets value by value without holding a registry open.

#include <corelib/exception.h>
#include <qvhost/dbdatabase.h>
#include <qvhost/dbdict.h>
#include <qvhost/dbobject.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "jobsettings/context.h"
#include "jobsettings/jobsettings.h"
#include "jobsettings/prjreg.h"
#include "jobsettings/rootdict.h"

namespace jobsettest {

// One stored value with its kind: integer, float, string, object id, binary bytes, handle.
using Bytes = std::vector<unsigned char>;
using Stored = std::variant<int, double, std::wstring, QvDbObjectId, Bytes, QvDbHandle>;
// The values of one key by name.
using StoredSet = std::map<std::wstring, Stored>;

std::string Describe(const Stored& value);

// Equal sets, or a message that names every value that differs or is missing on one side.
::testing::AssertionResult SameSets(const StoredSet& expected, const StoredSet& actual);

// Values that were changed on the way from one set to the other.
// Every value changed to one of the same kind that no default can equal: integers 0 and 1
// swap (they may be booleans), other integers grow by 7, floats become 2v + 1.5, strings get
// "~" appended, a null id becomes id and any other id null. Names in keep stay as they are.
StoredSet Perturbed(const StoredSet& set, const QvDbObjectId& id,
                    const std::vector<std::wstring>& keep);

// A fresh drawing, working while the test runs, with a context of one discipline in force and
// the classes of the job settings module registered.
class DisciplineDrawing : public ::testing::Test {
  protected:
    explicit DisciplineDrawing(ZEFTCONTEXT_TYPE discipline) : m_discipline(discipline) {}

    void SetUp() override;
    void TearDown() override;

    QvDbDatabase* Db() const { return m_db.get(); }

    // A registry on the drawing's "ProjectSettings" dictionary of the discipline (made when
    // missing). Tests keep it only as long as no settings object works on the same registry.
    std::unique_ptr<ZeFTPrjReg::TRegistry> SettingsRegistry(
        ZeFTPrjReg::TAccessRight access = ZeFTPrjReg::kReadWrite) const;

    bool SetStored(const wchar_t* setName) const;
    // The values of a stored set; empty when it is not stored.
    StoredSet StoredValues(const wchar_t* setName) const;
    // Replaces the set with exactly these values.
    void Store(const wchar_t* setName, const StoredSet& values) const;
    // Writes (or replaces) single values of a set, keeping the others.
    void StoreValues(const wchar_t* setName, const StoredSet& values) const;
    // Stores the name list: names and the name in force.
    void StoreNames(const std::vector<std::wstring>& names, const wchar_t* inForce) const;

  private:
    ZEFTCONTEXT_TYPE m_discipline;
    std::unique_ptr<QvDbDatabase> m_db;
    std::optional<QvDbWorkingDatabaseScope> m_working;
    std::optional<ZEFTContext> m_context;
};

// Holds the drawing's project-registry keeper of the settings dictionary open for write, so
// that no registry can be had while it lives.
class KeeperHeldOpen {
  public:
    explicit KeeperHeldOpen(QvDbDatabase* db);
    ~KeeperHeldOpen();
    KeeperHeldOpen(const KeeperHeldOpen&) = delete;
    KeeperHeldOpen& operator=(const KeeperHeldOpen&) = delete;
    bool Held() const { return m_keeper != nullptr; }

  private:
    QvDbObject* m_keeper = nullptr;
};

}  // namespace jobsettest
