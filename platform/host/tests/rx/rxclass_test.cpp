// Runtime classes: registration, hierarchy, casts, clone, protocol extensions, aborts.

#include <qvhost/rxdict.h>
#include <qvhost/rxobject.h>
#include <qvhost/status.h>

#include <testing/rxabort.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// ---- test classes ----

class TstShape : public QvRxObject {
    QVRX_DECLARE_MEMBERS(TstShape);

  public:
    int sides = 0;
};

class TstCircle : public TstShape {
    QVRX_DECLARE_MEMBERS(TstCircle);

  public:
    double radius = 0;
    Vstr::ErrorStatus copyFrom(const QvRxObject* other) override {
        const TstCircle* circle = TstCircle::cast(other);
        if (!circle)
            return Vstr::eWrongObjectType;
        radius = circle->radius;
        sides = circle->sides;
        return Vstr::eOk;
    }
};

class TstProtocol : public QvRxObject {
    QVRX_DECLARE_MEMBERS(TstProtocol);

  public:
    static int alive;
    explicit TstProtocol(int tag = 0) : tag(tag) { ++alive; }
    ~TstProtocol() override { --alive; }
    int tag;
};
int TstProtocol::alive = 0;

QVRX_CONS_DEFINE_MEMBERS(TstShape, QvRxObject, 27, 50, 0, L"TSTSHAPE", L"rxtests|Vantix")
QVRX_CONS_DEFINE_MEMBERS(TstCircle, TstShape, 27, 50, 0, L"TSTCIRCLE", L"rxtests|Vantix")
QVRX_NO_CONS_DEFINE_MEMBERS(TstProtocol, QvRxObject)

QvRxObject* makePlainObject() {
    return new TstShape();
}

// ---- a host class registered through the initializer list, before main ----

bool g_earlyInitializerSawRuntimeClasses = false;
int g_earlyInitializerRuns = 0;

void registerEarlyHostClass() {
    ++g_earlyInitializerRuns;
    g_earlyInitializerSawRuntimeClasses = qvrxFindClass(L"QvRxObject") != nullptr;
    newQvRxClass(L"TstEarlyHostClass", L"QvRxObject");
}

const QvRxHostClassInitializer s_earlyInit(&registerEarlyHostClass);

// ---- fixture ----

class RxClassTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TstShape::rxInit();
        TstCircle::rxInit();
        TstProtocol::rxInit();
        qvrxBuildClassHierarchy();
    }
    void TearDown() override {
        // Children first: nothing depends on the order, but it reads like an unload.
        for (const wchar_t* name : {L"TstCircle", L"TstShape", L"TstProtocol", L"TstLateChild",
                                    L"TstLateParent", L"TstPlain", L"TstLater"})
            deleteQvRxClass(qvrxFindClass(name));
        EXPECT_EQ(TstProtocol::alive, 0);
    }

    vxtest::ThrowingAbortScope m_abortThrows;
};

// ---- host classes ----

struct HostClassCase {
    const wchar_t* name;
    const wchar_t* parent;  // null for the root
};

class HostClassTest : public ::testing::TestWithParam<HostClassCase> {};

TEST_P(HostClassTest, IsRegisteredUnderItsParent) {
    const HostClassCase& c = GetParam();
    QvRxClass* cls = qvrxFindClass(c.name);
    ASSERT_NE(cls, nullptr);
    EXPECT_STREQ(cls->name(), c.name);
    EXPECT_EQ(QvRxClass::cast(qvrxClassDictionary()->at(c.name)), cls);
    if (c.parent) {
        ASSERT_NE(cls->myParent(), nullptr);
        EXPECT_STREQ(cls->myParent()->name(), c.parent);
    } else {
        EXPECT_EQ(cls->myParent(), nullptr);
    }
    EXPECT_TRUE(cls->isDerivedFrom(QvRxObject::desc()));
}

INSTANTIATE_TEST_SUITE_P(Runtime, HostClassTest,
                         ::testing::Values(HostClassCase{L"QvRxObject", nullptr},
                                           HostClassCase{L"QvRxClass", L"QvRxObject"},
                                           HostClassCase{L"QvRxDictionary", L"QvRxObject"},
                                           HostClassCase{L"QvRxService", L"QvRxObject"},
                                           HostClassCase{L"QvRxKernel", L"QvRxService"},
                                           HostClassCase{L"QvRxDynamicLinker", L"QvRxObject"},
                                           HostClassCase{L"QvRxEventReactor", L"QvRxObject"},
                                           HostClassCase{L"QvRxEvent", L"QvRxObject"},
                                           HostClassCase{L"QvEditorReactor", L"QvRxEventReactor"},
                                           HostClassCase{L"QvEditor", L"QvRxEvent"},
                                           HostClassCase{L"TstEarlyHostClass", L"QvRxObject"}));

TEST(HostClassInitializer, RunsOnceAfterTheRuntimeClasses) {
    qvrxSysRegistry();
    EXPECT_EQ(g_earlyInitializerRuns, 1);
    EXPECT_TRUE(g_earlyInitializerSawRuntimeClasses);
}

TEST(HostClassInitializer, AddedLateRunsAtOnce) {
    static bool ran = false;
    qvrxSysRegistry();
    qvrxAddHostClassInitializer([] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(HostClassInitializer, ClassRecordIsItsOwnKind) {
    QvRxClass* cls = qvrxFindClass(L"QvRxDictionary");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->isA(), QvRxClass::desc());
    EXPECT_EQ(QvRxClass::cast(cls), cls);
    EXPECT_EQ(QvRxClass::cast(qvrxSysRegistry()), nullptr);
}

// ---- registration ----

TEST_F(RxClassTest, RecordKeepsTheRegisteredValues) {
    QvRxClass* cls = TstCircle::desc();
    ASSERT_NE(cls, nullptr);
    EXPECT_STREQ(cls->name(), L"TstCircle");
    EXPECT_STREQ(cls->dxfName(), L"TSTCIRCLE");
    EXPECT_STREQ(cls->appName(), L"rxtests|Vantix");
    EXPECT_EQ(cls->proxyFlags(), 0);
    int maintenance = -1;
    EXPECT_EQ(cls->getClassVersion(maintenance), 27);
    EXPECT_EQ(maintenance, 50);
    EXPECT_EQ(cls->myParent(), TstShape::desc());
    std::unique_ptr<QvRxObject> made(cls->create());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->isA(), cls);
}

TEST_F(RxClassTest, RecordWithoutOptionalValuesGivesEmptyTexts) {
    QvRxClass* cls = newQvRxClass(L"TstPlain", L"QvRxObject");
    ASSERT_NE(cls, nullptr);
    EXPECT_STREQ(cls->dxfName(), L"");
    EXPECT_STREQ(cls->appName(), L"");
    EXPECT_EQ(cls->create(), nullptr);
    EXPECT_EQ(cls->appNameCallbackPtr(), nullptr);
}

TEST_F(RxClassTest, NoNameIsRefused) {
    EXPECT_EQ(newQvRxClass(nullptr, L"QvRxObject"), nullptr);
    EXPECT_EQ(newQvRxClass(L"", L"QvRxObject"), nullptr);
}

TEST_F(RxClassTest, RegisteringTheSameClassAgainKeepsTheRecord) {
    QvRxClass* first = TstShape::desc();
    const unsigned generation = qvrxClassDictionaryGeneration();
    TstShape::rxInit();
    TstShape::rxInit(nullptr);
    EXPECT_EQ(TstShape::desc(), first);
    EXPECT_EQ(qvrxClassDictionaryGeneration(), generation);
}

struct MismatchCase {
    const char* what;
    const wchar_t* parent;
    QvRxPseudoConstructor constructor;
    const wchar_t* dxfName;
    bool accepted;
};

class RxClassMismatchTest : public RxClassTest,
                            public ::testing::WithParamInterface<MismatchCase> {};

TEST_P(RxClassMismatchTest, SecondRegistrationOfAName) {
    const MismatchCase& c = GetParam();
    newQvRxClass(L"TstPlain", L"QvRxObject", 27, 50, 0, &makePlainObject, L"TSTPLAIN");
    QvRxClass* first = qvrxFindClass(L"TstPlain");
    if (c.accepted) {
        EXPECT_EQ(newQvRxClass(L"TstPlain", c.parent, 1, 2, 3, c.constructor, c.dxfName), first)
            << c.what;
        return;
    }
    try {
        newQvRxClass(L"TstPlain", c.parent, 27, 50, 0, c.constructor, c.dxfName);
        FAIL() << c.what << ": registration accepted";
    } catch (const QvRxAbortException& e) {
        EXPECT_EQ(e.message(), L"Class mismatch") << c.what;
    }
    EXPECT_EQ(qvrxFindClass(L"TstPlain"), first) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Registration, RxClassMismatchTest,
    ::testing::Values(
        MismatchCase{"same description", L"QvRxObject", &makePlainObject, L"TSTPLAIN", true},
        MismatchCase{"other parent", L"TstShape", &makePlainObject, L"TSTPLAIN", false},
        MismatchCase{"no parent", nullptr, &makePlainObject, L"TSTPLAIN", false},
        MismatchCase{"other constructor", L"QvRxObject", nullptr, L"TSTPLAIN", false},
        MismatchCase{"other DXF name", L"QvRxObject", &makePlainObject, L"TSTOTHER", false},
        MismatchCase{"DXF name case", L"QvRxObject", &makePlainObject, L"tstplain", false}));

TEST_F(RxClassTest, EmptyAndMissingParentNamesAreTheSame) {
    QvRxClass* cls = newQvRxClass(L"TstPlain", nullptr);
    EXPECT_EQ(newQvRxClass(L"TstPlain", L""), cls);
}

// ---- hierarchy ----

TEST_F(RxClassTest, ParentRegisteredLaterIsLinked) {
    QvRxClass* child = newQvRxClass(L"TstLateChild", L"TstLateParent");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->myParent(), nullptr);
    EXPECT_FALSE(child->isDerivedFrom(QvRxObject::desc()));

    QvRxClass* parent = newQvRxClass(L"TstLateParent", L"QvRxObject");
    qvrxBuildClassHierarchy();
    EXPECT_EQ(child->myParent(), parent);
    EXPECT_TRUE(child->isDerivedFrom(parent));
    EXPECT_TRUE(child->isDerivedFrom(QvRxObject::desc()));
    EXPECT_FALSE(parent->isDerivedFrom(child));
}

TEST_F(RxClassTest, ParentDeletedAndRegisteredAgainIsFollowed) {
    QvRxClass* child = newQvRxClass(L"TstLateChild", L"TstLateParent");
    deleteQvRxClass(newQvRxClass(L"TstLateParent", L"QvRxObject"));
    EXPECT_EQ(child->myParent(), nullptr);
    QvRxClass* parent = newQvRxClass(L"TstLateParent", L"TstShape");
    EXPECT_EQ(child->myParent(), parent);
    EXPECT_TRUE(child->isDerivedFrom(TstShape::desc()));
}

TEST_F(RxClassTest, ParentCycleEndsTheWalk) {
    newQvRxClass(L"TstLateChild", L"TstLateParent");
    QvRxClass* parent = newQvRxClass(L"TstLateParent", L"TstLateChild");
    EXPECT_FALSE(parent->isDerivedFrom(QvRxObject::desc()));
    EXPECT_EQ(parent->queryX(TstProtocol::desc()), nullptr);
}

TEST_F(RxClassTest, CastIsAndKindOf) {
    TstShape shape;
    TstCircle circle;
    EXPECT_EQ(shape.isA(), TstShape::desc());
    EXPECT_EQ(circle.isA(), TstCircle::desc());
    EXPECT_TRUE(circle.isKindOf(TstShape::desc()));
    EXPECT_TRUE(circle.isKindOf(QvRxObject::desc()));
    EXPECT_FALSE(shape.isKindOf(TstCircle::desc()));
    EXPECT_FALSE(shape.isKindOf(nullptr));

    EXPECT_EQ(TstShape::cast(&circle), &circle);
    EXPECT_EQ(TstCircle::cast(&shape), nullptr);
    EXPECT_EQ(TstCircle::cast(nullptr), nullptr);
    const QvRxObject* asBase = &circle;
    EXPECT_EQ(TstCircle::cast(asBase), &circle);
    EXPECT_EQ(QvRxObject::cast(asBase), asBase);
}

TEST_F(RxClassTest, DescFollowsDeletionAndNewRegistration) {
    TstCircle circle;
    const unsigned before = qvrxClassDictionaryGeneration();
    deleteQvRxClass(TstCircle::desc());
    EXPECT_NE(qvrxClassDictionaryGeneration(), before);
    EXPECT_EQ(TstCircle::desc(), nullptr);
    EXPECT_EQ(qvrxFindClass(L"TstCircle"), nullptr);
    EXPECT_EQ(circle.isA(), nullptr);
    EXPECT_EQ(TstCircle::cast(&circle), nullptr);

    TstCircle::rxInit();
    QvRxClass* again = TstCircle::desc();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again, qvrxFindClass(L"TstCircle"));
    EXPECT_EQ(circle.isA(), again);
    EXPECT_EQ(TstShape::cast(&circle), &circle);
}

TEST_F(RxClassTest, DeletingANullClassDoesNothing) {
    const unsigned before = qvrxClassDictionaryGeneration();
    deleteQvRxClass(nullptr);
    EXPECT_EQ(qvrxClassDictionaryGeneration(), before);
}

// ---- object defaults ----

TEST_F(RxClassTest, CloneGoesThroughCreateAndCopyFrom) {
    TstCircle circle;
    circle.radius = 2.5;
    circle.sides = 1;
    std::unique_ptr<QvRxObject> copy(circle.clone());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(TstCircle::cast(copy.get()), nullptr);
    EXPECT_NE(copy.get(), &circle);
    EXPECT_EQ(TstCircle::cast(copy.get())->radius, 2.5);
    EXPECT_EQ(TstCircle::cast(copy.get())->sides, 1);
}

TEST_F(RxClassTest, CloneFailsWithoutCopyOrConstructor) {
    TstShape shape;  // default copyFrom answers "not applicable"
    EXPECT_EQ(shape.copyFrom(&shape), Vstr::eNotApplicable);
    EXPECT_EQ(shape.clone(), nullptr);
    TstProtocol protocol;  // no creation function
    EXPECT_EQ(protocol.clone(), nullptr);
}

TEST_F(RxClassTest, EqualityIsIdentityAndObjectsAreNotOrdered) {
    TstShape a;
    TstShape b;
    EXPECT_TRUE(a.isEqualTo(&a));
    EXPECT_FALSE(a.isEqualTo(&b));
    EXPECT_FALSE(a.isEqualTo(nullptr));
    EXPECT_EQ(a.comparedTo(&b), QvRx::kNotOrderable);
}

// ---- protocol extensions ----

TEST_F(RxClassTest, ExtensionIsFoundThroughTheParents) {
    auto* onShape = new TstProtocol(1);
    EXPECT_EQ(TstShape::desc()->addX(TstProtocol::desc(), onShape), nullptr);
    TstCircle circle;
    EXPECT_EQ(circle.queryX(TstProtocol::desc()), onShape);
    EXPECT_EQ(circle.x(TstProtocol::desc()), onShape);
    EXPECT_EQ(TstCircle::desc()->getX(TstProtocol::desc()), nullptr);
    EXPECT_EQ(TstCircle::desc()->queryX(TstProtocol::desc()), onShape);

    auto* onCircle = new TstProtocol(2);
    TstCircle::desc()->addX(TstProtocol::desc(), onCircle);
    EXPECT_EQ(circle.queryX(TstProtocol::desc()), onCircle);
    TstShape shape;
    EXPECT_EQ(shape.queryX(TstProtocol::desc()), onShape);
    EXPECT_EQ(shape.queryX(nullptr), nullptr);
}

TEST_F(RxClassTest, ReplacedAndRemovedExtensionsAreHandedBack) {
    QvRxClass* shapeClass = TstShape::desc();
    auto* first = new TstProtocol(1);
    auto* second = new TstProtocol(2);
    shapeClass->addX(TstProtocol::desc(), first);
    EXPECT_EQ(shapeClass->addX(TstProtocol::desc(), first), nullptr);  // same object again
    std::unique_ptr<QvRxObject> replaced(shapeClass->addX(TstProtocol::desc(), second));
    EXPECT_EQ(replaced.get(), first);
    std::unique_ptr<QvRxObject> removed(shapeClass->delX(TstProtocol::desc()));
    EXPECT_EQ(removed.get(), second);
    EXPECT_EQ(shapeClass->delX(TstProtocol::desc()), nullptr);
    EXPECT_EQ(shapeClass->addX(nullptr, first), nullptr);
    EXPECT_EQ(shapeClass->getX(nullptr), nullptr);
}

TEST_F(RxClassTest, ExtensionsGoWithTheirClassOrProtocol) {
    TstShape::desc()->addX(TstProtocol::desc(), new TstProtocol(1));
    TstCircle::desc()->addX(TstProtocol::desc(), new TstProtocol(2));
    EXPECT_EQ(TstProtocol::alive, 2);
    deleteQvRxClass(TstCircle::desc());  // its own extension is deleted
    EXPECT_EQ(TstProtocol::alive, 1);
    deleteQvRxClass(TstProtocol::desc());  // extensions for the protocol anywhere are deleted
    EXPECT_EQ(TstProtocol::alive, 0);
    EXPECT_EQ(TstShape::desc()->getX(qvrxFindClass(L"TstProtocol")), nullptr);
}

// ---- abort ----

TEST(RxAbort, HandlerGetsTheFormattedMessage) {
    vxtest::ThrowingAbortScope scope;
    try {
        qvrx_abort(L"bad %s number %d", L"class", 7);
        FAIL() << "returned";
    } catch (const QvRxAbortException& e) {
        EXPECT_EQ(e.message(), L"bad class number 7");
        EXPECT_STREQ(e.what(), "bad class number 7");
    }
}

TEST(RxAbort, ScopePutsThePreviousHandlerBack) {
    const QvRxAbortHandler before = qvrxSetAbortHandler(nullptr);
    {
        vxtest::ThrowingAbortScope scope;
        EXPECT_EQ(qvrxSetAbortHandler(&vxtest::throwingAbortHandler),
                  &vxtest::throwingAbortHandler);
    }
    EXPECT_EQ(qvrxSetAbortHandler(before), nullptr);
}

TEST(RxAbortDeathTest, WithoutHandlerTheProcessStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            qvrxSetAbortHandler(nullptr);
            qvrx_abort(L"Class mismatch");
        },
        "qvrx_abort: Class mismatch");
}

// ---- status names ----

struct StatusCase {
    int status;
    const wchar_t* name;
};

class StatusTextTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusTextTest, NamesTheConstant) {
    EXPECT_STREQ(vstrErrorStatusText(static_cast<Vstr::ErrorStatus>(GetParam().status)),
                 GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Status, StatusTextTest,
    ::testing::Values(StatusCase{0, L"eOk"}, StatusCase{1, L"eNotImplementedYet"},
                      StatusCase{22, L"eKeyNotFound"}, StatusCase{46, L"eNotThatKindOfClass"},
                      StatusCase{68, L"eNoInputFiler"}, StatusCase{94, L"eHadMultipleReaders"},
                      StatusCase{301, L"eMakeMeProxy"}, StatusCase{330, L"eNoDocument"},
                      StatusCase{431, L"eTransformHandedOn"}, StatusCase{500, L"eFileCorrupt"},
                      StatusCase{7, L"eUnknownStatus"}, StatusCase{-1, L"eUnknownStatus"}));

}  // namespace
