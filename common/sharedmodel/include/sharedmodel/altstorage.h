#pragma once
// ZeFTAlternativeStorage: a flat dictionary of the drawing, kept in the named-objects dictionary
// under "ZeFTAlternativeStorage", in which other areas keep their one-per-drawing objects under
// fixed keys ("Options", "Filter Manager", ...). It is made on the first getInstance for a
// drawing, whatever the open mode asked, with merge style ignore: entries already present in a
// destination win when drawings are merged.
//
// Its DWG filing is the host dictionary's followed by a 16-bit class version (1); a newer stored
// version is refused with 301, so the host keeps the object as a proxy.

#include <qvhost/dbdict.h>
#include <qvhost/dbid.h>

#include "sharedmodel/export.h"

class QvDbDatabase;

class SHAREDMODEL_API ZeFTAlternativeStorage : public QvDbDictionary {
  public:
    QVRX_DECLARE_MEMBERS(ZeFTAlternativeStorage);
    static constexpr Qv::Int16 kClassVersion = 1;
    static constexpr const wchar_t* kKey = L"ZeFTAlternativeStorage";

    ZeFTAlternativeStorage();
    ~ZeFTAlternativeStorage() override;

    // The storage opened in mode (the caller closes it), made when missing; null without a
    // drawing or when it cannot be made or opened. A null database means the working drawing.
    static ZeFTAlternativeStorage* getInstance(QvDb::OpenMode mode, QvDbDatabase* database);
    // The storage's id (made when missing); the null id when there is none and none can be made.
    static QvDbObjectId getInstance(QvDbDatabase* database);
    // The storage's id without making it; the null id when the drawing has none.
    static QvDbObjectId findInstance(QvDbDatabase* database);

    Vstr::ErrorStatus dwgInFields(QvDbDwgFiler* filer) override;
    Vstr::ErrorStatus dwgOutFields(QvDbDwgFiler* filer) const override;
};
