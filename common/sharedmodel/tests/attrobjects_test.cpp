// The attribute-framework bases: KdIData copies are the host's copies of the whole object.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <qvhost/dbfiler.h>
#include <testing/commandline.h>
#include <testing/modules.h>

#include "sharedmodel/attrobjects.h"

namespace {

// Concrete classes with one filed field, so that a copy shows what it carried over.
template <class Base>
class Filed : public Base {
  public:
    const wchar_t* GetName() const override { return L"filed"; }
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override {
        if (const Vstr::ErrorStatus es = Base::dwgOutFields(filer); es != Vstr::eOk) {
            return es;
        }
        filer->writeInt32(value);
        return filer->filerStatus();
    }
    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override {
        if (const Vstr::ErrorStatus es = Base::dwgInFields(filer); es != Vstr::eOk) {
            return es;
        }
        filer->readInt32(&value);
        return filer->filerStatus();
    }
    Qv::Int32 value = 0;
};

class TestObject : public Filed<ZeftObject> {
  public:
    QVRX_DECLARE_MEMBERS(TestObject);
};
QVRX_CONS_DEFINE_MEMBERS(TestObject, ZeftObject, 27, 50, 0, L"VXTEST_OBJECT", L"tests")

class TestEntity : public Filed<ZeftEntity> {
  public:
    QVRX_DECLARE_MEMBERS(TestEntity);
};
QVRX_CONS_DEFINE_MEMBERS(TestEntity, ZeftEntity, 27, 50, 0, L"VXTEST_ENTITY", L"tests")

class TestCurve : public Filed<ZeftCurveEntity> {
  public:
    QVRX_DECLARE_MEMBERS(TestCurve);
};
QVRX_CONS_DEFINE_MEMBERS(TestCurve, ZeftCurveEntity, 27, 50, 0, L"VXTEST_CURVE", L"tests")

class TestDictionary : public Filed<ZeftDictionaryObject> {
  public:
    QVRX_DECLARE_MEMBERS(TestDictionary);
};
QVRX_CONS_DEFINE_MEMBERS(TestDictionary, ZeftDictionaryObject, 27, 50, 0, L"VXTEST_DICT", L"tests")

// The host cannot make one of these by itself: no creation function.
class Uncreatable : public Filed<ZeftObject> {
  public:
    QVRX_DECLARE_MEMBERS(Uncreatable);
};
QVRX_NO_CONS_DEFINE_MEMBERS(Uncreatable, ZeftObject)

class AttrObjectsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_modules.allLoaded());
        TestObject::rxInit();
        TestEntity::rxInit();
        TestCurve::rxInit();
        TestDictionary::rxInit();
        Uncreatable::rxInit();
    }
    void TearDown() override {
        for (QvRxClass* cls : {TestObject::desc(), TestEntity::desc(), TestCurve::desc(),
                               TestDictionary::desc(), Uncreatable::desc()}) {
            deleteQvRxClass(cls);
        }
    }

  private:
    vxtest::CommandLine m_quiet;
    vxtest::LoadedModules m_modules{L"sharedmodel"};
};

template <class T>
void ExpectCloneAndCopyCarryTheFields() {
    T original;
    original.value = 42;
    std::unique_ptr<KdIData> copy(original.Clone());
    ASSERT_NE(copy, nullptr);
    auto* typed = dynamic_cast<T*>(copy.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->value, 42);
    EXPECT_NE(typed, &original);

    T target;
    target.CopyFrom(&original);
    EXPECT_EQ(target.value, 42);
    // A null source reaches the host as null; the object stays as the host leaves it.
    target.CopyFrom(nullptr);
    EXPECT_EQ(target.value, 42);
}

TEST_F(AttrObjectsTest, CloneAndCopyAreTheHostsCopies) {
    {
        SCOPED_TRACE("object");
        ExpectCloneAndCopyCarryTheFields<TestObject>();
    }
    {
        SCOPED_TRACE("entity");
        ExpectCloneAndCopyCarryTheFields<TestEntity>();
    }
    {
        SCOPED_TRACE("curve");
        ExpectCloneAndCopyCarryTheFields<TestCurve>();
    }
    {
        SCOPED_TRACE("dictionary");
        ExpectCloneAndCopyCarryTheFields<TestDictionary>();
    }
}

TEST_F(AttrObjectsTest, CloneWithoutAHostCopyIsNull) {
    Uncreatable object;
    object.value = 3;
    EXPECT_EQ(object.Clone(), nullptr);
}

TEST_F(AttrObjectsTest, CopyFromAnotherClassChangesNothing) {
    TestObject object;
    object.value = 5;
    TestEntity entity;
    entity.value = 9;
    object.CopyFrom(&entity);
    EXPECT_EQ(object.value, 5);
}

TEST_F(AttrObjectsTest, HooksKeepTheirDefaults) {
    TestObject object;
    object.RefreshObject();
    EXPECT_TRUE(object.GetFastEntityId().isNull());
    TestEntity entity;
    EXPECT_TRUE(entity.Refresh());
    TestCurve curve;
    EXPECT_TRUE(curve.Refresh());
    std::vector<QvGeCurve3d*> curves;
    EXPECT_FALSE(curve.GetEntityCurves(curves));
    EXPECT_TRUE(curves.empty());
    TestDictionary dictionary;
    TestDictionary other;
    dictionary.makePure(&other);
    EXPECT_EQ(dictionary.numEntries(), 0u);
}

TEST_F(AttrObjectsTest, BasesAreAbstractAndRegisteredUnderTheirParents) {
    struct Row {
        QvRxClass* cls;
        const wchar_t* parent;
    };
    const Row rows[] = {
        {ZeftObject::desc(), L"ZeFTDbObjectBase"},
        {ZeftDictionaryObject::desc(), L"ZeFTDbDictBase"},
        {ZeftEntity::desc(), L"ZeFTDbEntityBase"},
        {ZeftCurveEntity::desc(), L"ZeFTDbCurveEntityBase"},
    };
    for (const Row& row : rows) {
        ASSERT_NE(row.cls, nullptr);
        SCOPED_TRACE(testing::Message() << row.cls->name());
        EXPECT_STREQ(row.cls->myParent()->name(), row.parent);
        EXPECT_EQ(row.cls->create(), nullptr);
        EXPECT_STREQ(row.cls->dxfName(), L"");
        EXPECT_STREQ(row.cls->appName(), L"");
    }
    TestEntity entity;
    EXPECT_EQ(ZeftEntity::cast(&entity), &entity);
    EXPECT_EQ(ZeftObject::cast(&entity), nullptr);
}

}  // namespace
