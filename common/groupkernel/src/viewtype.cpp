// The one table of view matrices, built once when the module is loaded.

#include "groupkernel/viewtype.h"

#include <array>

namespace {

std::array<QvGeMatrix3d, 10> BuildTable() {
    std::array<QvGeMatrix3d, 10> table;
    const auto set = [&](int type, QvGeVector3d x, QvGeVector3d y, QvGeVector3d z) {
        table[static_cast<std::size_t>(type)].setCoordSystem(QvGePoint3d::kOrigin, x, y, z);
    };
    const QvGeVector3d X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    set(1, X, Z, -Y);
    set(2, -X, Z, Y);
    set(3, X, Y, Z);
    set(4, -X, Y, -Z);
    set(5, -Y, Z, -X);
    set(6, Y, Z, X);
    set(7, QvGeVector3d(0.70710678118655, -0.70710678118655, 0),
        QvGeVector3d(0.40824829046386, 0.40824829046386, 0.81649658092773),
        QvGeVector3d(-0.57735026918963, -0.57735026918963, 0.57735026918963));
    set(8, QvGeVector3d(0.35355339069327, -0.93541434669349, 0),
        QvGeVector3d(0.31180478223116, 0.11785113019776, 0.94280904158206),
        QvGeVector3d(-0.8819171036882, -0.33333333333333, 0.33333333333333));
    return table;
}

const std::array<QvGeMatrix3d, 10> g_viewMatrices = BuildTable();

}  // namespace

const QvGeMatrix3d& ZeFTViewTypes::ViewMatrix(int type) {
    static const QvGeMatrix3d identity;
    if (type >= 1 && type <= 8) {
        return g_viewMatrices[static_cast<std::size_t>(type)];
    }
    return identity;
}
