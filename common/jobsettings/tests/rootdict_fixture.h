#pragma once
// A fresh working drawing with the classes of the root dictionary tree and the project registry
// registered, as the module does when it starts.

#include <qvhost/dbdatabase.h>
#include <qvhost/dbdict.h>
#include <qvhost/dbobject.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "jobsettings/context.h"
#include "jobsettings/prjreg.h"
#include "jobsettings/rootdict.h"

namespace jstest {

inline void registerTreeClasses() {
    ZEFTAppDictionary::rxInit();
    ZEFTMainRootDictionary::rxInit();
    ZEFTStyleDictionary::rxInit();
    ZEFTSTDictionary::rxInit();
    qvrxBuildClassHierarchy();
}

class DrawingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        registerTreeClasses();
        ZeFTPrjReg::Initialize();
        m_db = std::make_unique<QvDbDatabase>();
        m_working = std::make_unique<QvDbWorkingDatabaseScope>(m_db.get());
    }
    void TearDown() override {
        m_working.reset();
        m_db.reset();
        ZeFTPrjReg::Finalize();
    }

    QvDbDatabase* db() const { return m_db.get(); }

    // A second drawing, not working.
    std::unique_ptr<QvDbDatabase> otherDrawing() const { return std::make_unique<QvDbDatabase>(); }

    // The id of the entry at a key path from the named-object dictionary, null when missing.
    static QvDbObjectId entryAt(QvDbDatabase* database, const std::vector<std::wstring>& path) {
        QvDbObjectId id = database->getNamedObjectsDictionaryId();
        for (const std::wstring& key : path) {
            QvDbDictionary* dict = nullptr;
            if (qvdbOpenObject(dict, id, QvDb::kForRead) != Vstr::eOk)
                return QvDbObjectId::kNull;
            QvDbObjectId next;
            const bool found = dict->getAt(key.c_str(), next) == Vstr::eOk;
            dict->close();
            if (!found)
                return QvDbObjectId::kNull;
            id = next;
        }
        return id;
    }

    static int entries(const QvDbObjectId& dictId) {
        QvDbDictionary* dict = nullptr;
        if (qvdbOpenObject(dict, dictId, QvDb::kForRead) != Vstr::eOk)
            return -1;
        const int n = static_cast<int>(dict->numEntries());
        dict->close();
        return n;
    }

    static int openCount(const QvDbObjectId& id) {
        QvDbObject* obj = nullptr;
        if (qvdbOpenQvDbObject(obj, id, QvDb::kForRead) != Vstr::eOk)
            return -1;
        const int n = obj->openCount() - 1;
        obj->close();
        return n;
    }

  private:
    std::unique_ptr<QvDbDatabase> m_db;
    std::unique_ptr<QvDbWorkingDatabaseScope> m_working;
};

}  // namespace jstest
