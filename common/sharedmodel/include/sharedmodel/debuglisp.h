#pragma once
// Dumps 2D geometry as a command script of the CAD host: loading the file draws the lines in
// the current drawing. For looking at intermediate polygons while debugging geometry code.
// The file is the caller's prefix, a process-wide counter and ".lsp"; when it cannot be opened
// the stream stays failed and every write does nothing.

#include <corelib/zeftstring.h>
#include <qvhost/gepnt2d.h>

#include <fstream>

#include "sharedmodel/export.h"
#include "sharedmodel/polygon.h"

namespace ZeftGe {

class SHAREDMODEL_API DebugDumpLisp : public std::wofstream {
  public:
    // Appends to the file with `append`, truncates it otherwise.
    DebugDumpLisp(const ZEFTString& prefix, bool append);
    ~DebugDumpLisp() override = default;
    DebugDumpLisp(const DebugDumpLisp&) = delete;
    DebugDumpLisp& operator=(const DebugDumpLisp&) = delete;

    static int GetNumerator() { return m_nNumerator; }
    static void SetNumerator(int value) { m_nNumerator = value; }
    // The file a dump with this prefix opens under the current counter.
    static ZEFTString FileName(const ZEFTString& prefix);

    DebugDumpLisp& WriteLine2d(const QvGePoint2d& a, const QvGePoint2d& b);
    // One line per edge, the last one back to the first vertex.
    DebugDumpLisp& WritePolygon(const Polygon& polygon);
    DebugDumpLisp& SetColor(int colour);
    // Written as it stands: quotes in it are not escaped.
    DebugDumpLisp& WriteComment(const wchar_t* text);

  private:
    static int m_nNumerator;
};

}  // namespace ZeftGe
