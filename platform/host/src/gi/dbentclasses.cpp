// Registration of the host's simple entities with the class dictionary.

#include <qvhost/dbents.h>
#include <qvhost/dbspline.h>
#include <qvhost/dbxline.h>
#include <qvhost/rxdict.h>

namespace {

void registerEntityClasses() {
    QvDbLine::rxInit();
    QvDbCircle::rxInit();
    QvDbArc::rxInit();
    QvDbPolyline::rxInit();
    QvDbPoint::rxInit();
    QvDbText::rxInit();
    QvDbMText::rxInit();
    QvDbBlockReference::rxInit();
    QvDbFace::rxInit();
    QvDbXline::rxInit();
    QvDbSpline::rxInit();
    qvrxBuildClassHierarchy();
}

const QvRxHostClassInitializer s_initializer(&registerEntityClasses);

}  // namespace
