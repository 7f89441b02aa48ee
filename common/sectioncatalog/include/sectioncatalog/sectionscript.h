#pragma once
// Definition scripts from the analysis product's section texts: a profile record whose SYMBOL
// holds such a text gets its PDL_SCRIPT written from it (StartContour, LineTo, ArcTo).
//
// Two forms are read: the current section syntax with its unit (math/sectiontext.h), converted
// into the catalogue's section unit, and the compact point text "scale#x-y:x-y|x-y...", whole
// coordinates from 0 to 99 times the scale, in metres (as the section analyser reads the same
// form), likewise converted. Numbers are read and written with '.' whatever the locale.

#include <corelib/zeftstring.h>
#include <math/contour.h>
#include <sectioncatalog/export.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sectioncatalog {

struct ShapePoint {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t flag = 0;  // 1 when ":" came before the point, 0 for a contour's first point
};

struct ShapePointText {
    double scale = 0.0;
    std::vector<ShapePoint> points;
};

// The compact point text. False, with out emptied (scale 0, no points), on any syntax error, a
// scale not above 0, or no point at all.
SECTIONCATALOG_API bool readShapePointText(const std::wstring& text, ShapePointText& out);

// Visits the closed contours of a contour tree depth first, each before its children: an outer
// contour, then its holes, then the next outer contour. The root is visited when it is closed.
class SECTIONCATALOG_API ClosedContourWalker {
  public:
    explicit ClosedContourWalker(const ProContour& root);
    // The next closed contour, or null after the last.
    const ProClosedContour* next();

  private:
    // The node after the current one in pre-order, or null at the end.
    const ProContour* advance();

    std::vector<std::pair<const ProContour*, int>> m_stack;
    const ProContour* m_current;
    bool m_started = false;
};

// The definition script of a section text, in the catalogue's section unit (unitSect, null
// when the catalogue names none: then metres). script is emptied first and written only when
// one of the two forms accepted the text; the result says whether one did.
SECTIONCATALOG_API bool sectionTextToScript(const wchar_t* symbol, const wchar_t* unitSect,
                                            ZEFTString& script);

// A number as the C library's "%g" writes it in the "C" locale.
SECTIONCATALOG_API std::string formatG(double value);

}  // namespace sectioncatalog
