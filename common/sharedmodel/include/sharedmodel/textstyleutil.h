#pragma once
// Texts of the working drawing: text style look-ups, diameter codes ("%" and a digit 0..4, shown
// as a symbol of the "diam" font) and the table service's unit coefficient of an entity.

#include <corelib/zeftstring.h>
#include <qvhost/dbid.h>
#include <qvhost/status.h>

#include "sharedmodel/export.h"

class QvDbEntity;
class QvDbMText;
class QvGiTextStyle;

// The id of the named text style of the working drawing: the look-up's status, or the status of
// opening the table.
[[nodiscard]] SHAREDMODEL_API Vstr::ErrorStatus rx_getTextStyleId(const wchar_t* name,
                                                                  QvDbObjectId& id);
// Loads the named text style into the style; size 0 keeps the record's own text size. The
// style may be partly set when reading the record's fonts fails.
[[nodiscard]] SHAREDMODEL_API Vstr::ErrorStatus rx_getTextStyle(QvGiTextStyle& style,
                                                                const wchar_t* name, double size,
                                                                QvDbObjectId& id);
// Reads every text style record of the working drawing; the status of the last step.
[[nodiscard]] SHAREDMODEL_API Vstr::ErrorStatus rx_GetAllDefinedTextStyles();

// Splits the text at its first diameter code: the digit is appended to code, the text before
// and after the code go to before and after. Without a code nothing changes.
SHAREDMODEL_API void rx_SplitText(const ZEFTString& text, ZEFTString& code, ZEFTString& before,
                                  ZEFTString& after);
// Sets the text as the contents with each diameter code switched to the "diam" font and back
// to the given font; with an empty font name the text is set unchanged.
SHAREDMODEL_API void rx_SetTextWithDiamFont(QvDbMText* mtext, const ZEFTString& text,
                                            const wchar_t* fontName);

// The interface a "ZeftTableService" implements: the factor by which drawing values of the
// entity are scaled.
class ZeftITableService {
  public:
    virtual double GetUnitCoeff(const QvDbEntity* entity) = 0;

  protected:
    ~ZeftITableService() = default;
};

inline constexpr const wchar_t* kZeftTableServiceName = L"ZeftTableService";

// The table service's coefficient for the entity; 1 when no service is registered under that
// name or the one registered does not implement ZeftITableService.
SHAREDMODEL_API double GetUnitCoeff(const QvDbEntity* entity);
