#pragma once
// A fresh drawing for a test: the host's default content (named-object dictionary, symbol
// tables, model and paper space), the working drawing while the fixture lives.
//
//   vxtest::FreshDrawing drawing;
//   addSomething(drawing.db());
//   std::unique_ptr<QvDbDatabase> again = vxtest::reopened(*drawing.db());
//
// With tellModules the loaded modules hear of it as of an opened drawing (message 3) and of
// its end (message 4), as they do in the program.

#include <qvhost/dbdatabase.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vxtest {

class FreshDrawing {
  public:
    explicit FreshDrawing(bool tellModules = false);
    ~FreshDrawing();
    FreshDrawing(const FreshDrawing&) = delete;
    FreshDrawing& operator=(const FreshDrawing&) = delete;

    QvDbDatabase* db() const { return m_db.get(); }
    QvDbDatabase* operator->() const { return m_db.get(); }

  private:
    std::unique_ptr<QvDbDatabase> m_db;
    QvDbDatabase* m_previousWorking;
    bool m_told;
};

// GoogleTest fixture around FreshDrawing.
class DrawingTest : public ::testing::Test {
  protected:
    QvDbDatabase* db() const { return m_drawing.db(); }

  private:
    FreshDrawing m_drawing;
};

// The drawing saved to the host's file format in memory and read back into a new database:
// the round trip every stored object must survive. A failure is a test failure (with the file
// layer's message) and gives null.
std::unique_ptr<QvDbDatabase> reopened(const QvDbDatabase& database);

}  // namespace vxtest
