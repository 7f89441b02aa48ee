#include "gitestsupport.h"

#include <qvhost/qvut.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace gitest {

std::string str(const QvGePoint3d& p) {
    std::ostringstream o;
    o.precision(12);
    o << "(" << p.x << ", " << p.y << ", " << p.z << ")";
    return o.str();
}

::testing::AssertionResult near(const QvGePoint3d& actual, const QvGePoint3d& expected,
                                double tol) {
    if (actual.distanceTo(expected) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << str(actual) << " is not " << str(expected);
}

::testing::AssertionResult near(const QvGeVector3d& actual, const QvGeVector3d& expected,
                                double tol) {
    return near(QvGePoint3d::kOrigin + actual, QvGePoint3d::kOrigin + expected, tol);
}

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qvgi-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr)
        m_path = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, ec);
}

std::string sourceDir() {
    if (const char* dir = std::getenv("VANTIX_SOURCE_DIR"))
        return std::string(dir) + "/platform/host/tests/gi";
    const std::string here = __FILE__;
    return here.substr(0, here.find_last_of('/'));
}

std::string run(const std::string& command) {
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return "cannot run " + command;
    std::string output;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) output.append(buf, n);
    const int rc = ::pclose(pipe);
    if (rc != 0)
        output += "\nexit status " + std::to_string(rc);
    return output;
}

}  // namespace gitest

void GiTest::SetUp() {
    aborts = std::make_unique<vxtest::ThrowingAbortScope>();
    db = std::make_unique<QvDbDatabase>(true);
    qvdbHostApplicationServices()->setWorkingDatabase(db.get());
}

void GiTest::TearDown() {
    qvdbHostApplicationServices()->setWorkingDatabase(nullptr);
    db.reset();
    aborts.reset();
}

QvDbObjectId GiTest::add(QvDbEntity* entity, QvDbObjectId recordId) {
    QvDbBlockTableRecord* record = nullptr;
    EXPECT_EQ(
        qvdbOpenObject(record, recordId.isNull() ? db->modelSpaceId() : recordId, QvDb::kForWrite),
        Vstr::eOk);
    QvDbObjectId id;
    EXPECT_EQ(record->appendQvDbEntity(id, entity), Vstr::eOk);
    EXPECT_EQ(entity->close(), Vstr::eOk);
    EXPECT_EQ(record->close(), Vstr::eOk);
    return id;
}

QvDbObjectId GiTest::makeBlock(const wchar_t* name, const std::vector<QvDbEntity*>& entities,
                               const QvGePoint3d& origin) {
    QvDbBlockTable* blocks = nullptr;
    EXPECT_EQ(db->getBlockTable(blocks, QvDb::kForWrite), Vstr::eOk);
    auto* record = new QvDbBlockTableRecord();
    EXPECT_EQ(record->setName(name), Vstr::eOk);
    EXPECT_EQ(record->setOrigin(origin), Vstr::eOk);
    QvDbObjectId id;
    EXPECT_EQ(blocks->add(id, record), Vstr::eOk);
    EXPECT_EQ(blocks->close(), Vstr::eOk);
    for (QvDbEntity* e : entities) {
        EXPECT_EQ(record->appendQvDbEntity(e), Vstr::eOk);
        EXPECT_EQ(e->close(), Vstr::eOk);
    }
    EXPECT_EQ(record->close(), Vstr::eOk);
    return id;
}

QvDbObjectId GiTest::addLayer(const wchar_t* name, Qv::Int16 colorIndex) {
    QvDbLayerTable* layers = nullptr;
    EXPECT_EQ(db->getLayerTable(layers, QvDb::kForWrite), Vstr::eOk);
    auto* layer = new QvDbLayerTableRecord();
    EXPECT_EQ(layer->setName(name), Vstr::eOk);
    QvCmColor color;
    EXPECT_EQ(color.setColorIndex(colorIndex), Vstr::eOk);
    layer->setColor(color);
    QvDbObjectId id;
    EXPECT_EQ(layers->add(id, layer), Vstr::eOk);
    EXPECT_EQ(layer->close(), Vstr::eOk);
    EXPECT_EQ(layers->close(), Vstr::eOk);
    return id;
}
