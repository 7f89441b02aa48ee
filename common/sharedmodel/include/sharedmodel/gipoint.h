#pragma once
// A point marker drawn per viewport in the plane facing the camera, in the drawing's point
// display style and size or in its own. Owners make one on the stack inside their own viewport
// drawing; it belongs to no drawing and the host keeps no graphics for it.

#include <qvhost/dbid.h>
#include <qvhost/gepnt3d.h>
#include <qvhost/gi.h>

#include "sharedmodel/export.h"

class QvGsNode;

namespace ZeFT {

class SHAREDMODEL_API GiPoint : public QvGiDrawable {
  public:
    // A mask of marker primitives.
    class SHAREDMODEL_API Style {
      public:
        enum Primitive : Qv::UInt32 {
            kDot = 1,
            kPlus = 2,
            kCross = 4,
            kTick = 8,
            kSquare = 16,
            kCircle = 32,
        };

        // Not defaulted: the enclosing class uses Style() as a default argument.
        Style() : m_bits(0) {}
        explicit Style(Qv::UInt32 bits) : m_bits(bits) {}
        // From a point display mode taken as an unsigned 16-bit value: the frame from mode >> 5
        // (1 circle, 2 square, 3 both), the figure from the low 5 bits (0 dot, 2 plus, 3 cross,
        // 4 tick; anything else none).
        static Style fromPointDisplayMode(Qv::Int16 mode);

        Qv::UInt32 bits() const { return m_bits; }
        bool has(Primitive primitive) const { return (m_bits & primitive) != 0; }
        Style& add(Primitive primitive) {
            m_bits |= primitive;
            return *this;
        }
        Style& remove(Primitive primitive) {
            m_bits &= ~static_cast<Qv::UInt32>(primitive);
            return *this;
        }
        bool operator==(const Style&) const = default;

      private:
        Qv::UInt32 m_bits;
    };

    // Automatic style and size follow the working drawing's point display mode and size at
    // every draw; otherwise the own style and size are used.
    GiPoint(const QvGePoint3d& origin = QvGePoint3d::kOrigin, bool useAutoStyle = true,
            const Style& style = Style(), bool useAutoSize = true, double size = 0.0);
    GiPoint(const GiPoint&) = default;
    GiPoint& operator=(const GiPoint&) = default;
    ~GiPoint() override;

    const QvGePoint3d& origin() const { return m_origin; }
    void setOrigin(const QvGePoint3d& origin) { m_origin = origin; }
    const Style& style() const { return m_style; }
    Style& style() { return m_style; }
    void setStyle(const Style& style) { m_style = style; }
    bool useAutoStyle() const { return m_useAutoStyle; }
    void useAutoStyle(bool on) { m_useAutoStyle = on; }
    double size() const { return m_size; }
    void setSize(double size) { m_size = size; }
    bool useAutoSize() const { return m_useAutoSize; }
    void useAutoSize(bool on) { m_useAutoSize = on; }

    // Sets no traits.
    Qv::UInt32 setAttributes(QvGiDrawableTraits* traits) override;
    // Draws nothing and answers false: the marker depends on the view.
    bool worldDraw(QvGiWorldDraw* worldDraw) override;
    // Dot, circle, square, tick, cross and plus, in that order, facing the camera.
    void viewportDraw(QvGiViewportDraw* viewportDraw) override;
    virtual bool isPersistent() const;
    virtual QvDbObjectId id() const;
    virtual void setGsNode(QvGsNode* node);
    virtual QvGsNode* gsNode() const;

  private:
    QvGePoint3d m_origin;
    Style m_style;
    bool m_useAutoStyle = true;
    double m_size = 0.0;
    bool m_useAutoSize = true;
};

}  // namespace ZeFT
