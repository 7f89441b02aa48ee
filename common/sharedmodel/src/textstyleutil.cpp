// Text style look-ups, diameter codes and the table service's unit coefficient.

#include "sharedmodel/textstyleutil.h"

#include <jobsettings/units.h>
#include <qvhost/dbdatabase.h>
#include <qvhost/dbents.h>
#include <qvhost/dbsymtb.h>
#include <qvhost/gi.h>

#include <memory>

namespace {

bool isDiameterDigit(wchar_t c) {
    return c >= L'0' && c <= L'4';
}

// Closes a record or table when the scope ends.
template <class T>
struct Closer {
    T* object;
    ~Closer() {
        if (object != nullptr)
            (void)object->close();
    }
};

}  // namespace

Vstr::ErrorStatus rx_getTextStyleId(const wchar_t* name, QvDbObjectId& id) {
    QvDbDatabase* db = qvdbHostApplicationServices()->workingDatabase();
    if (db == nullptr)
        return Vstr::eNoDatabase;
    QvDbTextStyleTable* table = nullptr;
    if (const Vstr::ErrorStatus es = db->getTextStyleTable(table, QvDb::kForRead); es != Vstr::eOk)
        return es;
    Closer<QvDbTextStyleTable> close{table};
    return table->getAt(name != nullptr ? name : L"", id, false);
}

Vstr::ErrorStatus rx_getTextStyle(QvGiTextStyle& style, const wchar_t* name, double size,
                                  QvDbObjectId& id) {
    if (const Vstr::ErrorStatus es = rx_getTextStyleId(name, id); es != Vstr::eOk)
        return es;
    QvDbTextStyleTableRecord* record = nullptr;
    if (const Vstr::ErrorStatus es = qvdbOpenObject(record, id, QvDb::kForRead); es != Vstr::eOk)
        return es;
    {
        Closer<QvDbTextStyleTableRecord> close{record};
        const wchar_t* font = nullptr;
        if (const Vstr::ErrorStatus es = record->fileName(font); es != Vstr::eOk)
            return es;
        style.setFileName(font);
        const wchar_t* bigFont = nullptr;
        if (const Vstr::ErrorStatus es = record->bigFontFileName(bigFont); es != Vstr::eOk)
            return es;
        style.setBigFontFileName(bigFont);
        // The host's records carry no font description beyond the font files.
        style.setTextSize(record->textSize());
        if (size != 0.0)
            style.setTextSize(size);
        style.setXScale(record->xScale());
        style.setObliquingAngle(record->obliquingAngle());
    }
    (void)style.loadStyleRec();
    return Vstr::eOk;
}

Vstr::ErrorStatus rx_GetAllDefinedTextStyles() {
    QvDbDatabase* db = qvdbHostApplicationServices()->workingDatabase();
    if (db == nullptr)
        return Vstr::eNoDatabase;
    QvDbTextStyleTable* table = nullptr;
    Vstr::ErrorStatus es = db->getTextStyleTable(table, QvDb::kForRead);
    if (es != Vstr::eOk)
        return es;
    Closer<QvDbTextStyleTable> close{table};
    QvDbSymbolTableIterator* raw = nullptr;
    es = table->newIterator(raw);
    if (es != Vstr::eOk)
        return es;
    const std::unique_ptr<QvDbSymbolTableIterator> iterator(raw);
    for (; !iterator->done(); iterator->step()) {
        QvDbSymbolTableRecord* record = nullptr;
        es = iterator->getRecord(record, QvDb::kForRead);
        if (es != Vstr::eOk)
            continue;
        if (auto* style = QvDbTextStyleTableRecord::cast(record)) {
            const wchar_t* font = nullptr;
            es = style->fileName(font);
            (void)style->textSize();
        }
        (void)record->close();
    }
    return es;
}

void rx_SplitText(const ZEFTString& text, ZEFTString& code, ZEFTString& before, ZEFTString& after) {
    const int n = text.GetLength();
    for (int i = 0; i < n; ++i) {
        if (text[i] != L'%' || i + 1 >= n)
            continue;
        if (isDiameterDigit(text[i + 1])) {
            code += text[i + 1];
            before = text.Left(i);
            after = text.Mid(i + 2);
            return;
        }
        ++i;  // a % that does not start a code skips the character after it
    }
}

void rx_SetTextWithDiamFont(QvDbMText* mtext, const ZEFTString& text, const wchar_t* fontName) {
    if (mtext == nullptr)
        return;
    std::wstring result = text.str();
    const std::wstring font = fontName != nullptr ? fontName : L"";
    if (!font.empty()) {
        const std::wstring switchBack = L"\\F" + font + L";";
        std::size_t pos = result.find(L'%');
        while (pos != std::wstring::npos) {
            if (pos + 1 < result.size() && isDiameterDigit(result[pos + 1])) {
                const std::wstring replacement =
                    std::wstring(L"\\Fdiam;") + result[pos + 1] + switchBack;
                result.replace(pos, 2, replacement);
                pos = result.find(L'%', pos + replacement.size());
            } else {
                pos = result.find(L'%', pos + 1);
            }
        }
    }
    (void)mtext->setContents(result.c_str());
}

double GetUnitCoeff(const QvDbEntity* entity) {
    ZeftITableService* service = ZeftFindService<ZeftITableService>(kZeftTableServiceName);
    return service != nullptr ? service->GetUnitCoeff(entity) : 1.0;
}
