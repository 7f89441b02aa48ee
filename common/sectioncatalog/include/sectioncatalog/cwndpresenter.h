#pragma once
// The preview of one cross-section in a child window of a dialog: hatched sections, contours,
// axes, the path arrow, snap points and dimension lines, painted on the window's device
// context. The presenter owns nothing it draws; each paint works on copies.

#include <mfc/afxwin.h>
#include <qvhost/gemat2d.h>
#include <qvhost/gepnt2d.h>
#include <sectioncatalog/export.h>
#include <sectionshapes/builder.h>

#include <memory>
#include <utility>
#include <vector>

class ZEFTSection;

class SECTIONCATALOG_API ZEFTCWndPresenter : public ZEFTSectionPresenter {
  public:
    // One bit per drawn element; the colour slot is the bit number.
    enum cwndElement : unsigned int {
        cwndBackground = 1,
        cwndExtents = 2,
        cwndContours = 4,
        cwndAxes = 8,
        cwndSnapPoints = 16,
        cwndDimLines = 32,
        cwndDimValues = 64,
        cwndDimDescriptions = 128,
        cwndFill = 256,
        cwndPathDirection = 512,
    };
    static constexpr int kNumColors = 10;

    // The fonts of the dimension texts of one paint, by text angle in tenths of a degree. A
    // paint makes them all before it draws, so that a font that cannot be made stops the paint
    // before anything but the background is drawn.
    class DimFonts {
      public:
        // The font of that angle, made on first use; null when it cannot be made.
        CFont* get(int tenths);
        // Every font the line will select; false when one cannot be made.
        [[nodiscard]] bool prepare(const ZEFTSectionDimLine& line);

      private:
        std::vector<std::pair<int, std::unique_ptr<CFont>>> m_fonts;
    };

    ZEFTCWndPresenter();
    ZEFTCWndPresenter(const ZEFTCWndPresenter& other);
    ZEFTCWndPresenter& operator=(const ZEFTCWndPresenter& other);
    ~ZEFTCWndPresenter();

    void defineWindow(const CWnd* window) { m_window = const_cast<CWnd*>(window); }
    CWnd* getWindow() const { return m_window; }
    bool setCurrentSection(unsigned int index);
    int getCurrentSection() const { return m_currentSection; }
    bool defineMargins(double left, double top, double right, double bottom);
    void getMargins(double& left, double& top, double& right, double& bottom) const;
    bool setColor(cwndElement element, unsigned long color);
    bool getColor(cwndElement element, unsigned long& color) const;
    bool setVisible(unsigned int mask, bool visible);
    bool getVisible(unsigned int element) const { return (m_visibility & element) != 0; }
    // Repaint at once.
    bool setHatchType(int type);
    int getHatchType() const { return m_hatchType; }
    bool setHatchAngle(double degrees);
    double getHatchAngle() const { return m_hatchAngle; }
    // Rounding steps of the placement; the magnitude is kept, a step of 0 leaves values as they
    // are and a step that is not finite is ignored.
    void setOffsetPrecision(double step);
    double getOffsetPrecision() const { return m_offsetPrecision; }
    void setAnglePrecision(double step);
    double getAnglePrecision() const { return m_anglePrecision; }
    void setPathAnglePrecision(double step);
    double getPathAnglePrecision() const { return m_pathAnglePrecision; }
    bool setAlternateRotation(bool on);
    bool getAlternateRotation() const { return m_alternateRotation; }
    // Takes over the placement and repaints only when the value changes.
    void setLockAxis(bool on);
    bool getLockAxis() const { return m_lockAxis; }
    void setPathAngle(double degrees);
    // Replaces the offset and angle overrides of the base (null removes one) and shows them;
    // with Ctrl down or the alternate rotation the offset turns with a changed angle.
    [[nodiscard]] bool setOffset(const ZEFTSectionPoint* point, const double* angle);
    // Sets both overrides; a labelled offset turns with a changed angle.
    [[nodiscard]] bool initOffset(const ZEFTSectionPoint& point, double angle);
    bool isLeftPressed() const { return m_leftPressed; }
    bool isRightPressed() const { return m_rightPressed; }

    // Mouse messages of the preview control; flags 4 (Shift) and 8 (Ctrl), client pixels. Those
    // with a result answer true when a step was applied (and, on release, stored).
    void OnLButtonDown(unsigned int flags, CPoint point);
    bool OnMouseMove(unsigned int flags, CPoint point);
    bool OnLButtonUp(unsigned int flags, CPoint point);
    void OnRButtonDown(unsigned int flags, CPoint point);
    bool OnRButtonUp(unsigned int flags, CPoint point);
    void OnMouseWheel(unsigned int flags, short delta, CPoint point);

    // The working placement shown by the preview (model units, degrees).
    QvGePoint2d getWorkingOffset() const { return m_offsetPoint; }
    double getWorkingAngle() const { return m_angle; }
    double getPathAngle() const { return m_pathAngle; }
    double getZoom() const { return m_zoom; }
    double getScale() const { return m_scale; }
    CPoint getCentre() const { return m_centre; }

    // Paints the whole preview; true when everything was drawn.
    bool drawSection();

    // Conversions between model units and client pixels; valid after a paint that reached the
    // fit. Pixel values saturate instead of overflowing.
    CPoint PointToPixel(const QvGePoint2d& p) const;
    QvGePoint2d PixelToPoint(const CPoint& q) const;
    int DistToPixel(double d) const;
    double PixelToDist(int n) const;

    // Hatch line angle in pixel coordinates (degrees) and whether it is crossed.
    double hatchLineAngle(bool& crossed) const;
    // Pattern spacing in pixels for a line angle in degrees.
    static double hatchSpacing(double angleDeg);
    // Saturating conversion of a pixel coordinate.
    static int toPixel(double value);

  protected:
    const ZEFTCrossSection* current() const;
    // A window and a present current cross-section.
    bool isReady() const { return m_window != nullptr && current() != nullptr; }

    // Screen angle of a pixel vector in degrees; y grows downward, so clockwise on screen.
    static double scrAngle(CPoint v);
    // To a multiple of step, halves away from zero; a step of 0 keeps the value.
    static double roundValue(double value, double step);
    // Zoom factor of one wheel message; 1 for a delta of 0.
    static double wheelFactor(short delta);
    QvGeMatrix2d placement() const;
    QvGePoint2d throughInversePlacement(const CPoint& q) const;

    // The placement as the base or the current cross-section holds it, into the working copy.
    void takeOverPlacement();
    void storeOffset(ZEFTSectionPoint::eOffsetLabel dx, ZEFTSectionPoint::eOffsetLabel dy);
    void storeOffset();
    void storeAngle();
    CPoint rotationCentre() const;
    double turnDelta(CPoint point, double& screenAngle) const;
    // |x - press| and |y - press| both below 2 pixels keeps a click a click.
    void updateClick(CPoint point);

    void DrawLine(CPaintDC* dc, const QvGePoint2d& p) const;
    void DrawArc(CPaintDC* dc, const QvGeCircArc2d& arc) const;
    void DrawContour(CPaintDC* dc, const ZEFTContour& contour) const;
    void DrawPoint(CPaintDC* dc, const QvGePoint2d& p) const;
    void DrawArrow(CPaintDC* dc, const QvGePoint2d& tip, const QvGeVector2d& dir) const;
    bool FillSection(CPaintDC* dc, const ZEFTSection& section) const;
    // Without fonts of the paint each line makes and deletes its own.
    void DrawDimLine(CPaintDC* dc, ZEFTSectionDimLine& line, DimFonts* fonts = nullptr) const;
    void DrawLinearDimLine(CPaintDC* dc, ZEFTSectionDimLine& line, DimFonts* fonts = nullptr) const;
    void DrawRadialDimLine(CPaintDC* dc, ZEFTSectionDimLine& line, DimFonts* fonts = nullptr) const;
    // Text angle of a dimension line in tenths of a degree, 0 to 3599.
    static int dimTextAngle(const ZEFTSectionDimLine& line);

    CWnd* m_window = nullptr;                    // not owned
    double m_margins[4] = {0.1, 0.1, 0.1, 0.1};  // left, right, top, bottom
    COLORREF m_colors[kNumColors];
    bool m_lockAxis = false;
    bool m_alternateRotation = false;
    QvGePoint2d m_offsetPoint;
    // The working angle; it hides the base's angle override of the same name.
    double m_angle = 0.0;
    double m_pathAngle = 0.0;
    bool m_clickOrSnap = false;
    double m_offsetPrecision = 1.0;
    double m_anglePrecision = 1.0;
    double m_pathAnglePrecision = 1.0;
    int m_hatchType = 2;
    double m_hatchAngle = 45.0;
    int m_minWidth = 50;
    int m_minHeight = 50;
    unsigned int m_visibility = 0xffffffffu & ~static_cast<unsigned int>(cwndExtents);
    int m_arrowLength = 10;
    double m_arrowAngle = 0.3;
    int m_extensionOvershoot = 5;
    double m_scale = 1.0;
    CPoint m_centre;
    CPoint m_lastPoint;
    CPoint m_pressPoint;
    bool m_leftPressed = false;
    bool m_rightPressed = false;
    int m_currentSection = 0;
    double m_previousScreenAngle = 0.0;
    double m_zoom = 1.0;
    bool m_rotateAboutCentre = false;
    bool m_pathMode = false;
};
