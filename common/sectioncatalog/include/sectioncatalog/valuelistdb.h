#pragma once
// ZEFTDBList: value lists ("<name>List.mdb"), the fixed choices of dialogs, each with a metric
// table List and an imperial table ListE of entries ("Value") and optional companion values
// ("Data"), read as numbers or as texts.

#include <corelib/zeftstring.h>
#include <qvhost/qvarray.h>

#include "sectioncatalog/dbbase.h"

class SECTIONCATALOG_API ZEFTDBList : public ZEFTDBBaseData {
  public:
    ZEFTDBList();
    ~ZEFTDBList();

    [[nodiscard]] bool setListDB(const CString& name);
    [[nodiscard]] bool getListDBList(CStringArray& names, const wchar_t* filter = nullptr);
    // Entries of the metric (units 1) or imperial (0) table, sorted by value when asked; a
    // record of another kind is left out. With data, each entry's companion value is appended
    // there and a record without one is left out of both. False without an open list.
    [[nodiscard]] bool getList(QvArray<double>& values, bool sorted, QvDb::MeasurementValue units,
                               QvArray<double>* data = nullptr);
    [[nodiscard]] bool getList(QvArray<ZEFTString>& values, bool sorted,
                               QvDb::MeasurementValue units, QvArray<ZEFTString>* data = nullptr);
};
