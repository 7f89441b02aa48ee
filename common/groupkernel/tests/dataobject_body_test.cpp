// The body functions of data objects: a body-less data object answers empty bodies and solids;
// a class with a solid answers its own through the same calls.

#include <gtest/gtest.h>

#include <modeler/ovkmodeler.h>
#include <qvhost/db3dsolid.h>
#include <sharedmodel/zeftbody.h>

#include "kernel_support.h"

namespace {

// A data object with a solid, as the steel parts have: its body, a plane body and the copy it
// offers to collision checks.
class TSolidPart : public TPart {
  public:
    TSolidPart() {
        body.CreateBox(QvGePoint3d(0, 0, 0), QvGeVector3d(2, 3, 4));
        planeBody.CreateBox(QvGePoint3d(0, 0, 0), QvGeVector3d(2, 3, 0.5));
    }
    const ZeFTBody& GetBody() const override { return body; }
    const ZeFTBody& GetPlaneBody() const override { return planeBody; }
    void GetCollisionBody(ZeFTBody& out) const override { out = body; }
    void GetOVKBody(QvDb3dSolid& solid) const override {
        (void)solid.createFromBody(body.GetBody());
    }
    void GetOVKCollision(QvDb3dSolid& solid) const override { GetOVKBody(solid); }
    ZeFTBody body;
    ZeFTBody planeBody;

  protected:
    void GetSavedBodies(QvArray<ZeFTBody*>& bodies) const override {
        bodies.append(const_cast<ZeFTBody*>(&body));
        bodies.append(const_cast<ZeFTBody*>(&planeBody));
    }
};

// Lets the tests ask for the protected list of saved bodies, through the base's slot.
class SavedBodies : public ZeFTDataObject {
  public:
    static int Count(const ZeFTDataObject& object) {
        QvArray<ZeFTBody*> bodies;
        bodies.append(nullptr);  // what the caller had stays
        (object.*(&SavedBodies::GetSavedBodies))(bodies);
        return bodies.length() - 1;
    }
};

class DataObjectBodyTest : public KernelTest {};

TEST_F(DataObjectBodyTest, BodylessObjectAnswersOneSharedEmptyBody) {
    TPart part;
    TPart other;
    const ZeFTDataObject& base = part;
    EXPECT_TRUE(base.GetBody().isNull());
    EXPECT_TRUE(base.GetPlaneBody().isNull());
    EXPECT_EQ(&base.GetBody(), &base.GetPlaneBody());
    EXPECT_EQ(&base.GetBody(), &other.GetBody());
    EXPECT_EQ(SavedBodies::Count(base), 0);
}

TEST_F(DataObjectBodyTest, BodylessObjectEmptiesWhatItIsGiven) {
    TPart part;
    ZeFTBody collision;
    collision.CreateBox(QvGePoint3d(0, 0, 0), QvGeVector3d(1, 1, 1));
    ASSERT_FALSE(collision.isNull());
    part.GetCollisionBody(collision);
    EXPECT_TRUE(collision.isNull());

    using Fill = void (ZeFTDataObject::*)(QvDb3dSolid&) const;
    for (const Fill fill : {&ZeFTDataObject::GetOVKBody, &ZeFTDataObject::GetOVKCollision}) {
        QvDb3dSolid fresh;
        (part.*fill)(fresh);
        EXPECT_TRUE(fresh.isNull());
        QvDb3dSolid used;
        ASSERT_EQ(used.createBox(1, 1, 1), Vstr::eOk);
        (part.*fill)(used);
        EXPECT_TRUE(used.isNull());
    }
}

TEST_F(DataObjectBodyTest, PostedObjectOpenForReadAnswersTheSame) {
    TPart* posted = PostPart(QvGePoint3d(3, 0, 0));
    TPart* open = nullptr;
    ASSERT_EQ(qvdbOpenObject(open, posted->objectId(), QvDb::kForRead), Vstr::eOk);
    EXPECT_TRUE(open->GetBody().isNull());
    ZeFTBody collision(OvkModeler::Body::box(OvkModeler::Point3d(), OvkModeler::Vector3d(1, 1, 1)));
    open->GetCollisionBody(collision);
    EXPECT_TRUE(collision.isNull());
    EXPECT_EQ(open->close(), Vstr::eOk);
}

TEST_F(DataObjectBodyTest, ClassWithASolidAnswersItThroughTheSameCalls) {
    TSolidPart solidPart;
    const ZeFTDataObject& base = solidPart;
    EXPECT_NEAR(base.GetBody().Volume(), 24.0, 1e-9);
    EXPECT_NEAR(base.GetPlaneBody().Volume(), 3.0, 1e-9);
    ZeFTBody collision;
    base.GetCollisionBody(collision);
    EXPECT_NEAR(collision.Volume(), 24.0, 1e-9);
    QvDb3dSolid solid;
    base.GetOVKCollision(solid);
    double volume = 0.0;
    ASSERT_EQ(solid.getVolume(volume), Vstr::eOk);
    EXPECT_NEAR(volume, 24.0, 1e-9);
    EXPECT_EQ(SavedBodies::Count(base), 2);
    // The shared empty body is untouched by classes that have their own.
    EXPECT_TRUE(TPart().GetBody().isNull());
}

}  // namespace
