#pragma once
// The display attributes of one kind of generated line (hidden lines, say): shown or not, line
// type, line type scale, line weight and colour.

#include <qvhost/dbdefs.h>
#include <qvhost/dbid.h>

#include "sharedmodel/export.h"

class SHAREDMODEL_API CLineInfo {
  public:
    // Shown, no line type, scale 1, weight and colour by layer.
    CLineInfo() = default;
    CLineInfo(bool visible, const QvDbObjectId& lineType, double lineTypeScale,
              QvDb::LineWeight lineWeight, short colorIndex)
        : m_visible(visible),
          m_lineType(lineType),
          m_lineTypeScale(lineTypeScale),
          m_lineWeight(lineWeight),
          m_colorIndex(colorIndex) {}
    CLineInfo(const CLineInfo&) = default;
    CLineInfo& operator=(const CLineInfo&) = default;
    virtual ~CLineInfo();

    bool m_visible = true;
    QvDbObjectId m_lineType;
    double m_lineTypeScale = 1.0;
    QvDb::LineWeight m_lineWeight = QvDb::kLnWtByLayer;
    short m_colorIndex = 256;
};
