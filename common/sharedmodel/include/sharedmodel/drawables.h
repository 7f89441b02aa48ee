#pragma once
// Small drawables that belong to no drawing: a point marker built from simple primitives and a
// single-line text with an optional frame that keeps clear of the end of a leader line.

#include <optional>
#include <string>

#include <qvhost/dbid.h>
#include <qvhost/gepnt2d.h>
#include <qvhost/gepnt3d.h>
#include <qvhost/gevec3d.h>
#include <qvhost/gi.h>

#include "sharedmodel/export.h"

class QvGsNode;

// Draws nothing; has no identity in a drawing and no graphics node.
class SHAREDMODEL_API ZeFTGiDrawable : public QvGiDrawable {
  public:
    ~ZeFTGiDrawable() override;
    Qv::UInt32 setAttributes(QvGiDrawableTraits* traits) override;
    bool worldDraw(QvGiWorldDraw* worldDraw) override;
    void viewportDraw(QvGiViewportDraw* viewportDraw) override;
    virtual bool isPersistent() const;
    virtual QvDbObjectId id() const;
    virtual void setGsNode(QvGsNode* node);
    virtual QvGsNode* gsNode() const;
};

// A set of marker primitives.
class SHAREDMODEL_API ZeFTGiPntStyle {
  public:
    enum StylePrimitive {
        kDot = 1,
        kPlus = 2,
        kCross = 4,
        kTick = 8,
        kSquare = 16,
        kCircle = 32,
    };

    ZeFTGiPntStyle() = default;
    ZeFTGiPntStyle(const ZeFTGiPntStyle&) = default;
    ZeFTGiPntStyle& operator=(const ZeFTGiPntStyle&) = default;
    // From a host point display mode: the frame from mode / 32 (1 circle, 2 square, 3 both),
    // the figure from mode % 32 (0 dot, 2 plus, 3 cross, 4 tick; anything else none).
    explicit ZeFTGiPntStyle(int pointDisplayMode);
    ZeFTGiPntStyle& operator=(int pointDisplayMode);

    ZeFTGiPntStyle& operator<<(StylePrimitive primitive);
    ZeFTGiPntStyle& operator>>(StylePrimitive primitive);
    // True when every bit of the value is set.
    bool Contains(int primitives) const;
    int bits() const { return m_bits; }

  private:
    int m_bits = 0;
};

class SHAREDMODEL_API ZeFTGiPoint : public ZeFTGiDrawable {
  public:
    ZeFTGiPoint();
    ZeFTGiPoint(const QvGePoint3d& origin, double size);
    ZeFTGiPoint(const ZeFTGiPoint&) = default;
    ZeFTGiPoint& operator=(const ZeFTGiPoint&) = default;
    ~ZeFTGiPoint() override;

    const QvGePoint3d& GetOrigin() const { return m_origin; }
    void SetOrigin(const QvGePoint3d& origin) { m_origin = origin; }
    const QvGeVector3d& GetNormal() const { return m_normal; }
    void SetNormal(const QvGeVector3d& normal) { m_normal = normal; }
    ZeFTGiPntStyle GetStyle() const { return m_style; }
    void SetStyle(ZeFTGiPntStyle style) { m_style = style; }
    double GetSize() const { return m_size; }
    // Also sets the half-extent of the cross: sqrt(2) times the size.
    void SetSize(double size);

    // Dot, circle, square, tick, cross and plus, in that order; square and crosses parallel to
    // the world XY plane.
    bool worldDraw(QvGiWorldDraw* worldDraw) override;
    void viewportDraw(QvGiViewportDraw* viewportDraw) override;

  private:
    QvGePoint3d m_origin;
    QvGeVector3d m_normal{0.0, 0.0, 1.0};
    ZeFTGiPntStyle m_style;
    double m_size = 0.0;
    double m_crossHalf = 0.0;
};

class SHAREDMODEL_API ZeFTGiText : public ZeFTGiDrawable {
  public:
    enum FrameShape { kNoFrame = 0, kCircle = 1, kRectangle = 2 };

    ZeFTGiText();
    // styleName may be null: the drawing's "Standard" style is used then.
    ZeFTGiText(FrameShape shape, const wchar_t* styleName);
    ZeFTGiText(const ZeFTGiText&) = default;
    ZeFTGiText& operator=(const ZeFTGiText&) = default;
    ~ZeFTGiText() override;

    const QvGePoint3d& GetOrigin() const { return m_origin; }
    void SetOrigin(const QvGePoint3d& origin) { m_origin = origin; }
    const QvGeVector3d& GetNormal() const { return m_normal; }
    void SetNormal(const QvGeVector3d& normal) { m_normal = normal; }
    const QvGeVector3d& GetDirection() const { return m_direction; }
    void SetDirection(const QvGeVector3d& direction) { m_direction = direction; }
    void SetLinePoints(const QvGePoint3d& start, const QvGePoint3d& end);
    // Null clears the text.
    void SetText(const wchar_t* text);
    // Null when there is no text.
    const wchar_t* GetText() const;
    // Replaces the caller's host string with a new copy of the text.
    void GetText(wchar_t*& text) const;
    // Width and height of the text in its style.
    QvGePoint2d GetTextBoundaries(QvGiWorldDraw* worldDraw) const;

    bool worldDraw(QvGiWorldDraw* worldDraw) override;
    void viewportDraw(QvGiViewportDraw* viewportDraw) override;

  private:
    bool GetTextStyle(QvGiTextStyle& style) const;
    // The text box (with a margin) around the origin, from extents along the text's axes.
    void CalcExtPoints(const QvGePoint2d& extents, QvGePoint3d corners[4]) const;

    std::optional<std::wstring> m_text;
    std::optional<std::wstring> m_styleName;
    FrameShape m_shape = kNoFrame;
    QvGePoint3d m_origin;
    QvGeVector3d m_normal{0.0, 0.0, 0.0};
    QvGeVector3d m_direction{0.0, 0.0, 0.0};
    QvGePoint3d m_lineStart;
    QvGePoint3d m_lineEnd;
};
