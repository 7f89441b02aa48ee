#pragma once
// The section text of the analysis product: a unit and a contour tree in one line of text.
//
//   "mm" ( ( (S ( (L 0 0) (L 100 0) (L 100 200) (L 0 200) ) 1 ( (H ( (L 10 10) ... ) ) ) ) ) )
//
// After the unit in double quotes comes a list of sections; a section is "(" followed by groups
// and ")"; a group is "(S (" edges ")", an integer (the number of inner contours), one blank,
// "(" inner contours ")". An inner contour is "(H (" edges ") )" for a hole or "(S (" edges
// ") )" for a solid inside a hole. An edge is "(L x y)" for a straight edge from (x, y) or
// "(A cx cy r a sweep)" for an arc from the point at radius r and angle a (radians) about
// (cx, cy) through the included angle sweep (radians, positive counter-clockwise). Blanks may
// stand between any two parts. Each further section begins with "((S" after the ")" of the one
// before, each further group of a section with "(S" after the inner list of the one before.
//
// Numbers are decimal with '.' whatever the process locale: an optional sign, digits with an
// optional fraction, an optional exponent. "inf", "nan", hexadecimal and numbers beyond the
// range of a double are syntax errors.

#include <math/contour.h>

#include <memory>
#include <string>
#include <string_view>

class ProComplexContourAndUnitReader {
  public:
    // The text is not copied: it must outlive the reader.
    ProComplexContourAndUnitReader(std::wstring_view text, const ProContourFactory& factory)
        : m_text(text), m_factory(factory) {}

    // The contour tree of the text with the unit text in unit; null for a text that is not in
    // the syntax (unit is then emptied and error() says where and why). Sections are not kept:
    // every group becomes a solid contour of the root.
    std::unique_ptr<ProComplexContour> read(std::string& unit);
    const std::string& error() const { return m_error; }

  private:
    std::wstring_view m_text;
    const ProContourFactory& m_factory;
    std::string m_error;
};

class ProComplexContourAndUnitWriter {
  public:
    // The unit text goes between double quotes: one holding a double quote or a control
    // character is refused with std::invalid_argument.
    explicit ProComplexContourAndUnitWriter(std::string unit);

    // One section per solid contour of the root, its holes and the solids nested in them (at
    // any depth, in tree order) as the group's inner contours. Closed contours without edges
    // are left out. Numbers are written with the fewest digits that read back to the same
    // double.
    std::string write(const ProComplexContour& contour) const;

  private:
    std::string m_unit;
};
