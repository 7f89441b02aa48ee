#pragma once
// Sections described by the analysis product's section text, kept in a profile record's SYMBOL:
// the analyser builds a cross-section from such text, the presenter writes a cross-section as
// such text.
//
// Two syntaxes are read. The legacy one, recognised by a "#", is "scale#x-y:x-y|x-y:...", whole
// coordinates in metres times the scale, ":" between the points of a contour, "|" between
// contours. The current one is the unit in double quotes followed by parenthesised sections (see
// math/sectiontext.h). Numbers use '.' whatever the locale; "inf", "nan" and numbers beyond
// single precision are syntax errors. Contours come out explicitly closed, as every contour of
// the system is held.

#include <corelib/zeftstring.h>
#include <mfc/cstring.h>
#include <sectioncatalog/export.h>
#include <sectionshapes/builder.h>

#include <string>
#include <vector>

class ZEFTDBProfileData;

class SECTIONCATALOG_API ZEFTKALVOAnalyser : public ZEFTSectionAnalyser {
  public:
    ZEFTKALVOAnalyser() = default;
    ZEFTKALVOAnalyser(const ZEFTKALVOAnalyser&) = default;
    ZEFTKALVOAnalyser& operator=(const ZEFTKALVOAnalyser&) = default;
    virtual ~ZEFTKALVOAnalyser();

    // 0 read, 1 syntax error, -1 no text. The legacy reading places the section's minimum
    // corner at (-dx, -dy) after turning its contours by -angle, and changes the cross-section
    // only when it succeeds; the current reading ignores dx, dy and angle, empties the attached
    // cross-section first and keeps what it added before a syntax error.
    int setDefinition(const wchar_t* text, double dx, double dy, double angle);
    // setDefinition with the record's SYMBOL, VPY, VPZ and GAMMA; then the attached
    // cross-section is scaled by the record's cross factor, whatever the reading gave.
    int setDefinitionByData(ZEFTDBProfileData& data);

    // "m" for a legacy text, the text between the first two double quotes otherwise; empty for
    // no text or fewer than two double quotes.
    static ZEFTString getShapeUnits(const wchar_t* text);

  private:
    int setDefinitionOld(const wchar_t* text, double dx, double dy, double angle);
    int setDefinitionNew(const wchar_t* text, double dx, double dy, double angle);
};

class SECTIONCATALOG_API ZEFTKALVOPresenter : public ZEFTSectionPresenter {
  public:
    ZEFTKALVOPresenter() = default;
    ZEFTKALVOPresenter(const ZEFTKALVOPresenter& other) : ZEFTSectionPresenter(other) {}
    // The base part only: metric stays.
    ZEFTKALVOPresenter& operator=(const ZEFTKALVOPresenter& other) {
        ZEFTSectionPresenter::operator=(other);
        return *this;
    }
    ~ZEFTKALVOPresenter() = default;

    // The section text of attached cross-section index in the current syntax, the unit "mm"
    // when metric is non-zero and "in" otherwise. False with an empty text past the list, for a
    // null entry, or for a cross-section with a coordinate that is not a finite number.
    bool getDefinition(CString& text, unsigned int index) const;

    int metric = 1;
};

namespace sectioncatalog {

// The vertices of each contour of each section that a section text gives, without the closing
// repeat of the first vertex, as the catalogue probe prints them. Returns the analyser's result
// (0 read, 1 syntax error, -1 no text); contours is filled only on 0.
SECTIONCATALOG_API int sectionTextVertices(const std::wstring& text,
                                           std::vector<std::vector<QvGePoint2d>>& contours);

// One line per contour, its vertices as "(x,y)" separated by ", ", numbers with the fewest
// digits that read back to the same value ('.' whatever the locale). Empty on a failure, with
// the failure's reason in error.
SECTIONCATALOG_API std::vector<std::string> sectionTextLines(const std::wstring& text,
                                                             std::string& error);

}  // namespace sectioncatalog
