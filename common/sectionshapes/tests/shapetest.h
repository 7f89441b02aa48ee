#pragma once
// Small builders shared by the section shape tests.

#include <initializer_list>
#include <memory>
#include <vector>

#include <qvhost/dbents.h>
#include <qvhost/dbfiler.h>
#include <sectionshapes/contour.h>

namespace shapetest {

struct V {
    double x;
    double y;
    double bulge = 0.0;
};

inline std::unique_ptr<QvDbPolyline> polyline(std::initializer_list<V> vertices,
                                              bool closedFlag = false) {
    auto pl = std::make_unique<QvDbPolyline>();
    unsigned i = 0;
    for (const V& v : vertices) (void)pl->addVertexAt(i++, QvGePoint2d(v.x, v.y), v.bulge);
    (void)pl->setClosed(closedFlag);
    return pl;
}

inline std::vector<V> vertices(const QvDbPolyline& pl) {
    std::vector<V> out;
    for (unsigned i = 0; i < pl.numVerts(); ++i) {
        QvGePoint2d p;
        double b = 0.0;
        (void)pl.getPointAt(i, p);
        (void)pl.getBulgeAt(i, b);
        out.push_back({p.x, p.y, b});
    }
    return out;
}

inline std::vector<V> vertices(const ZEFTBaseContour& c) {
    return c.polyline() != nullptr ? vertices(*c.polyline()) : std::vector<V>{};
}

// An explicitly closed rectangle, counter-clockwise unless asked otherwise.
inline ZEFTContour rectangle(double x0, double y0, double x1, double y1, bool hole = false,
                             bool clockwise = false) {
    auto pl = clockwise ? polyline({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}})
                        : polyline({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}});
    ZEFTContour c;
    (void)c.setPolyline(pl.get());
    (void)c.setIsHole(hole);
    return c;
}

inline ZEFTContour circle(double cx, double cy, double r, bool hole = false) {
    auto pl = polyline({{cx - r, cy, 1.0}, {cx + r, cy, 1.0}, {cx - r, cy}});
    ZEFTContour c;
    (void)c.setPolyline(pl.get());
    (void)c.setIsHole(hole);
    return c;
}

inline ZEFTContour contourOf(std::initializer_list<V> vs, bool hole = false) {
    auto pl = polyline(vs);
    ZEFTContour c;
    (void)c.setPolyline(pl.get());
    (void)c.setIsHole(hole);
    return c;
}

// Writes with out, then reads the bytes back (whole, or cut to keep bytes) with in.
template <class Out, class In>
Vstr::ErrorStatus fileThrough(const Out& out, In& in, long keep = -1) {
    QvDbMemoryFiler filer;
    if (out.dwgOutFields(&filer) != Vstr::eOk)
        return Vstr::eInvalidInput;
    std::vector<unsigned char> bytes = filer.buffer();
    if (keep >= 0 && static_cast<std::size_t>(keep) < bytes.size())
        bytes.resize(static_cast<std::size_t>(keep));
    QvDbMemoryFiler reader;
    reader.setBuffer(bytes);
    return in.dwgInFields(&reader);
}

}  // namespace shapetest
