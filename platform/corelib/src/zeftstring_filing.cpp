#include <corelib/zeftstring.h>

#include <qvhost/dbfiler.h>

Vstr::ErrorStatus ZEFTString::dwgInFields(QvDbDwgFiler* filer) {
    if (filer == nullptr) {
        return Vstr::eNoInputFiler;
    }
    std::wstring text;
    const Vstr::ErrorStatus status = filer->readString(text);
    if (status == Vstr::eOk) {
        m_text = std::move(text);
    }
    return status;
}

Vstr::ErrorStatus ZEFTString::dwgOutFields(QvDbDwgFiler* filer) const {
    if (filer == nullptr) {
        return Vstr::eNoInputFiler;
    }
    return filer->writeString(m_text);
}
