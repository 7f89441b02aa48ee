#include <testing/drawing.h>

#include <qvhost/dbfile.h>
#include <qvhost/qvut.h>
#include <qvhost/rxdlinkr.h>

#include <cstdint>
#include <vector>

namespace vxtest {

FreshDrawing::FreshDrawing(bool tellModules)
    : m_db(std::make_unique<QvDbDatabase>()),
      m_previousWorking(qvdbHostApplicationServices()->workingDatabase()),
      m_told(tellModules) {
    qvdbHostApplicationServices()->setWorkingDatabase(m_db.get());
    if (m_told)
        qvrxSendDrawingMessage(QvRx::kLoadDwgMsg, m_db.get());
}

FreshDrawing::~FreshDrawing() {
    if (m_told)
        qvrxSendDrawingMessage(QvRx::kUnloadDwgMsg, m_db.get());
    // The previous working drawing may have gone meanwhile; the host clears the working
    // drawing itself when a database is destroyed, so only restore one that was kept.
    if (qvdbHostApplicationServices()->workingDatabase() == m_db.get())
        qvdbHostApplicationServices()->setWorkingDatabase(m_previousWorking);
    m_db.reset();
}

std::unique_ptr<QvDbDatabase> reopened(const QvDbDatabase& database) {
    std::vector<std::uint8_t> bytes;
    std::wstring message;
    if (qvdbEncodeVxd(&database, bytes, &message) != Vstr::eOk) {
        ADD_FAILURE() << qvutToUtf8(message);
        return nullptr;
    }
    auto copy = std::make_unique<QvDbDatabase>(false);
    if (qvdbDecodeVxd(copy.get(), bytes.data(), bytes.size(), L"(round trip)", &message) !=
        Vstr::eOk) {
        ADD_FAILURE() << qvutToUtf8(message);
        return nullptr;
    }
    return copy;
}

}  // namespace vxtest
