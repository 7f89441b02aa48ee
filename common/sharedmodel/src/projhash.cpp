// Curve keys of projected lines that the modeller has no edge for.
#include "sharedmodel/projhash.h"

#include <cmath>

#include "sharedmodel/geeps.h"
#include "sharedmodel/polyutil.h"

namespace ZeftGe {
namespace {

double snap(double v) {
    return std::floor(v * 100000.0 + 0.5) / 100000.0;
}

void canonicalSign(double d[3]) {
    double s = d[0];
    if (s == 0.0)
        s = d[1];
    if (s == 0.0)
        s = d[2];
    if (s < 0.0) {
        d[0] = -d[0];
        d[1] = -d[1];
        d[2] = -d[2];
    }
}

bool normalise(double d[3]) {
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (len == 0.0)
        return false;
    d[0] /= len;
    d[1] /= len;
    d[2] /= len;
    return true;
}

// Point (foot from the origin) and unit direction, snapped, hashed.
long lineHash(double p[3], double d[3]) {
    normalise(d);
    const double t = p[0] * d[0] + p[1] * d[1] + p[2] * d[2];
    double buffer[6];
    for (int i = 0; i < 3; ++i) buffer[i] = snap(p[i] - d[i] * t);
    double dir[3] = {snap(d[0]), snap(d[1]), snap(d[2])};
    canonicalSign(dir);
    for (int i = 0; i < 3; ++i) buffer[3 + i] = dir[i];
    long hash = 0;
    MakeHash(hash, buffer, static_cast<int>(sizeof(buffer)));
    return hash;
}

}  // namespace

long LineHashValue(const QvGePoint3d& point, const QvGeVector3d& direction) {
    double p[3] = {point.x, point.y, point.z};
    double d[3] = {direction.x, direction.y, direction.z};
    return lineHash(p, d);
}

}  // namespace ZeftGe
