#include "sharedmodel/debuglisp.h"

#include <filesystem>

namespace ZeftGe {

int DebugDumpLisp::m_nNumerator = 0;

ZEFTString DebugDumpLisp::FileName(const ZEFTString& prefix) {
    ZEFTString name;
    name.Format(L"%s%d.lsp", prefix.c_str(), m_nNumerator);
    return name;
}

DebugDumpLisp::DebugDumpLisp(const ZEFTString& prefix, bool append) {
    const std::filesystem::path path(FileName(prefix).ToUtf8());
    open(path, append ? (std::ios::out | std::ios::app) : (std::ios::out | std::ios::trunc));
}

DebugDumpLisp& DebugDumpLisp::WriteLine2d(const QvGePoint2d& a, const QvGePoint2d& b) {
    *this << L"(command \"line\" \"" << a.x << L',' << a.y << L",0\" \"" << b.x << L',' << b.y
          << L",0\" \"\")" << L'\n';
    return *this;
}

DebugDumpLisp& DebugDumpLisp::WritePolygon(const Polygon& polygon) {
    const QvArray<QvGePoint2d>& points = polygon.Points();
    const int n = points.length();
    for (int i = 0; i < n; ++i) WriteLine2d(points[i], points[(i + 1) % n]);
    return *this;
}

DebugDumpLisp& DebugDumpLisp::SetColor(int colour) {
    *this << L"(command \"color\" \"" << colour << L"\")" << L'\n';
    return *this;
}

DebugDumpLisp& DebugDumpLisp::WriteComment(const wchar_t* text) {
    *this << L'\n' << L"(prompt \"" << (text != nullptr ? text : L"") << L"\")" << L'\n';
    return *this;
}

}  // namespace ZeftGe
