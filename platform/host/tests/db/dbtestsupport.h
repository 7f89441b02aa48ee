#pragma once
// Classes and helpers of the database tests.

#include <qvhost/db.h>

#include <qvhost/qvut.h>
#include <testing/rxabort.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A stored object with a value, an owned child, a hard and a soft reference, and hooks that
// count what the host calls.
class TstRecord : public QvDbObject {
  public:
    QVRX_DECLARE_MEMBERS(TstRecord);
    // The class version written; a version above 1 is refused on reading (301).
    static Qv::Int32 s_writeVersion;

    int value() const {
        assertReadEnabled();
        return m_value;
    }
    // Whole-object undo.
    void setValue(int v) {
        assertWriteEnabled();
        m_value = v;
    }
    // Partial undo: class tag, operation 1, old value.
    void setValuePartial(int v);
    QvDbObjectId child() const { return m_child; }
    void setChild(QvDbObjectId id) {
        assertWriteEnabled();
        m_child = id;
    }
    QvDbObjectId hardRef() const { return m_hard; }
    void setHardRef(QvDbObjectId id) {
        assertWriteEnabled();
        m_hard = id;
    }
    QvDbObjectId softRef() const { return m_soft; }
    void setSoftRef(QvDbObjectId id) {
        assertWriteEnabled();
        m_soft = id;
    }

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus applyPartialUndo(QvDbDwgFiler* filer, QvRxClass* cls) override;

    Vstr::ErrorStatus subOpen(QvDb::OpenMode mode) override {
        ++opens;
        return QvDbObject::subOpen(mode);
    }
    Vstr::ErrorStatus subClose() override {
        ++closes;
        if (isReallyClosing()) {
            ++realCloses;
            lastCloseModified = isModified();
            lastCloseEraseToggled = isEraseStatusToggled();
            lastCloseNew = isNewObject();
        }
        return QvDbObject::subClose();
    }
    Vstr::ErrorStatus subErase(bool erasing) override {
        return refuseErase ? Vstr::eNotApplicable : QvDbObject::subErase(erasing);
    }
    void modified(const QvDbObject*) override { ++modifiedHeard; }

    int opens = 0, closes = 0, realCloses = 0, modifiedHeard = 0;
    bool lastCloseModified = false, lastCloseEraseToggled = false, lastCloseNew = false;
    bool refuseErase = false;

  private:
    int m_value = 0;
    QvDbObjectId m_child, m_hard, m_soft;
};

// A plain entity with a position.
class TstEntity : public QvDbEntity {
  public:
    QVRX_DECLARE_MEMBERS(TstEntity);
    QvGePoint3d position() const {
        assertReadEnabled();
        return m_position;
    }
    void setPosition(const QvGePoint3d& p) {
        assertWriteEnabled();
        m_position = p;
    }
    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
    Vstr::ErrorStatus transformBy(const QvGeMatrix3d& m) override;

  private:
    QvGePoint3d m_position;
};

void registerTestClasses();

// A fresh default drawing, the working one while the test runs; host aborts throw.
class DbTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A new TstRecord under key in the named-object dictionary (closed).
    QvDbObjectId addRecord(const wchar_t* key, int value = 0);
    QvDbObjectId addRecord(QvDbDatabase* db, const wchar_t* key, int value);
    // A new TstEntity in model space (closed).
    QvDbObjectId addEntity(const QvGePoint3d& p, QvDbDatabase* db = nullptr);
    int valueOf(QvDbObjectId id);

    std::unique_ptr<QvDbDatabase> db;
    std::unique_ptr<vxtest::ThrowingAbortScope> aborts;
};

// Records database notifications as text lines.
class RecordingDbReactor : public QvDbDatabaseReactor {
  public:
    void objectAppended(const QvDbDatabase*, const QvDbObject* o) override { log(L"appended", o); }
    void objectUnAppended(const QvDbDatabase*, const QvDbObject* o) override {
        log(L"unappended", o);
    }
    void objectReAppended(const QvDbDatabase*, const QvDbObject* o) override {
        log(L"reappended", o);
    }
    void objectOpenedForModify(const QvDbDatabase*, const QvDbObject* o) override {
        log(L"openedForModify", o);
    }
    void objectModified(const QvDbDatabase*, const QvDbObject* o) override { log(L"modified", o); }
    void objectErased(const QvDbDatabase*, const QvDbObject* o, bool erased) override {
        log(erased ? L"erased" : L"unerased", o);
    }
    void goodbye(const QvDbDatabase*) override { events.push_back(L"goodbye"); }

    std::vector<std::wstring> events;

  private:
    void log(const wchar_t* what, const QvDbObject* o) {
        events.push_back(std::wstring(what) + L" " + o->objectId().handle().ascii());
    }
};

// A record of a symbol table by name (the table is opened for read and closed again).
QvDbObjectId qvdbFindRecordForTest(QvDbObjectId tableId, const wchar_t* name);
