#pragma once
// Shared by the graphics and entity tests: a fresh drawing, block building, point comparison,
// temporary folders and running outside checkers.

#include <qvhost/db.h>
#include <qvhost/dbents.h>
#include <qvhost/girecord.h>

#include <testing/rxabort.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace gitest {

// Success when the points are within tol of each other; the failure shows both.
::testing::AssertionResult near(const QvGePoint3d& actual, const QvGePoint3d& expected,
                                double tol = 1e-9);
::testing::AssertionResult near(const QvGeVector3d& actual, const QvGeVector3d& expected,
                                double tol = 1e-9);
std::string str(const QvGePoint3d& p);

// A folder under the system's temporary folder, removed with its content at the end.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

  private:
    std::string m_path;
};

// The folder of these tests' sources (for the Python checkers).
std::string sourceDir();
// Runs a command; its standard output and error, with a line for a non-zero exit.
std::string run(const std::string& command);

}  // namespace gitest

// A fresh default drawing, the working one while the test runs; host aborts throw.
class GiTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Appends the entity to the record (model space when null) and closes it.
    QvDbObjectId add(QvDbEntity* entity, QvDbObjectId recordId = QvDbObjectId::kNull);
    // A new named block with the entities (taken over) and base point.
    QvDbObjectId makeBlock(const wchar_t* name, const std::vector<QvDbEntity*>& entities,
                           const QvGePoint3d& origin = QvGePoint3d::kOrigin);
    QvDbObjectId addLayer(const wchar_t* name, Qv::Int16 colorIndex);

    std::unique_ptr<QvDbDatabase> db;
    std::unique_ptr<vxtest::ThrowingAbortScope> aborts;
};
