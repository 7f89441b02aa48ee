// The body cache: its order, its capacity and its ownership.

#include "sharedmodel/bodycache.h"

#include <gtest/gtest.h>

#include <qvhost/dbdict.h>

#include <testing/drawing.h>

#include <string>
#include <vector>

namespace {

using OvkModeler::Body;
using OvkModeler::Point3d;
using OvkModeler::Vector3d;

// Object ids of a fresh drawing, each with a box of its own size to tell the bodies apart.
class BodyCacheTest : public vxtest::DrawingTest {
  protected:
    QvDbObjectId Id(int i) {
        while (static_cast<int>(m_ids.size()) <= i) {
            m_ids.push_back(NewObject());
        }
        return m_ids[static_cast<std::size_t>(i)];
    }
    static ZeFTBody BoxOf(double size) {
        return ZeFTBody(Body::box(Point3d(), Vector3d(size, 1, 1)));
    }
    std::vector<int> Order(const ZeFTBodyCache& cache) {
        std::vector<int> order;
        for (int i = 0; i < cache.size(); ++i) {
            for (std::size_t k = 0; k < m_ids.size(); ++k) {
                if (cache.objectAt(i) == m_ids[k]) {
                    order.push_back(static_cast<int>(k));
                }
            }
        }
        return order;
    }

  private:
    QvDbObjectId NewObject() {
        QvDbDictionary* named = nullptr;
        EXPECT_EQ(db()->getNamedObjectsDictionary(named, QvDb::kForWrite), Vstr::eOk);
        auto* object = new QvDbDictionary();
        QvDbObjectId id;
        const std::wstring name = L"Cached" + std::to_wstring(m_ids.size());
        EXPECT_EQ(named->setAt(name.c_str(), object, id), Vstr::eOk);
        object->close();
        named->close();
        return id;
    }
    std::vector<QvDbObjectId> m_ids;
};

TEST_F(BodyCacheTest, NewEntriesGoInFrontAndAFullCacheDropsItsLast) {
    ZeFTBodyCache cache(2);
    ASSERT_TRUE(cache.PutBody(Id(0), BoxOf(1)));
    ASSERT_TRUE(cache.PutBody(Id(1), BoxOf(2)));
    EXPECT_EQ(Order(cache), (std::vector<int>{1, 0}));
    ASSERT_TRUE(cache.PutBody(Id(2), BoxOf(3)));
    EXPECT_EQ(Order(cache), (std::vector<int>{2, 1}));
    EXPECT_FALSE(cache.hasBody(Id(0)));
    ZeFTBody out;
    ASSERT_TRUE(cache.GetBody(Id(1), out));
    EXPECT_NEAR(out.Volume(), 2.0, 1e-12);
    EXPECT_EQ(Order(cache), (std::vector<int>{1, 2}));
}

TEST_F(BodyCacheTest, AHitChangesPlacesWithTheFront) {
    ZeFTBodyCache cache(3);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(cache.PutBody(Id(i), BoxOf(i + 1)));
    }
    EXPECT_EQ(Order(cache), (std::vector<int>{2, 1, 0}));
    ZeFTBody out;
    ASSERT_TRUE(cache.GetBody(Id(0), out));
    EXPECT_EQ(Order(cache), (std::vector<int>{0, 1, 2}));
    ASSERT_TRUE(cache.PutBody(Id(3), BoxOf(4)));
    EXPECT_EQ(Order(cache), (std::vector<int>{3, 0, 1}));
    // Putting a known object replaces its body and swaps it to the front.
    ASSERT_TRUE(cache.PutBody(Id(1), BoxOf(9)));
    EXPECT_EQ(Order(cache), (std::vector<int>{1, 0, 3}));
    ASSERT_TRUE(cache.GetBody(Id(1), out));
    EXPECT_NEAR(out.Volume(), 9.0, 1e-12);
}

TEST_F(BodyCacheTest, CachedBodiesAreCopies) {
    ZeFTBodyCache cache;
    ZeFTBody body = BoxOf(2);
    ASSERT_TRUE(cache.PutBody(Id(0), body));
    body.GetBody().scale(3.0);
    ZeFTBody out;
    ASSERT_TRUE(cache.GetBody(Id(0), out));
    EXPECT_NEAR(out.Volume(), 2.0, 1e-12);
    out.GetBody().scale(2.0);
    ASSERT_TRUE(cache.GetBody(Id(0), out));
    EXPECT_NEAR(out.Volume(), 2.0, 1e-12);
}

TEST_F(BodyCacheTest, NullIdsZeroCapacityRemoveAndResize) {
    ZeFTBodyCache cache(4);
    const QvDbObjectId null;
    ZeFTBody out;
    EXPECT_FALSE(cache.PutBody(null, BoxOf(1)));
    EXPECT_FALSE(cache.hasBody(null));
    EXPECT_FALSE(cache.GetBody(null, out));
    EXPECT_FALSE(cache.RemoveBody(null));
    EXPECT_FALSE(cache.GetBody(Id(0), out));
    EXPECT_TRUE(out.isNull());

    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(cache.PutBody(Id(i), BoxOf(i + 1)));
    }
    ASSERT_TRUE(cache.RemoveBody(Id(1)));
    EXPECT_EQ(Order(cache), (std::vector<int>{2, 0}));
    EXPECT_FALSE(cache.RemoveBody(Id(1)));

    EXPECT_FALSE(cache.resizeCache(-1));
    ASSERT_TRUE(cache.resizeCache(1));
    EXPECT_EQ(Order(cache), (std::vector<int>{2}));
    ASSERT_TRUE(cache.resizeCache(0));
    EXPECT_EQ(cache.size(), 0);
    EXPECT_FALSE(cache.PutBody(Id(0), BoxOf(1)));

    ZeFTBodyCache zero(0);
    EXPECT_FALSE(zero.PutBody(Id(0), BoxOf(1)));
    ZeFTBodyCache negative(-3);
    EXPECT_EQ(negative.capacity(), ZeFTBodyCache::kDefaultCapacity);
}

}  // namespace
