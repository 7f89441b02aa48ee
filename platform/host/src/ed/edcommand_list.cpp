#include <qvhost/edcommand.h>

#include <qvhost/dbobject.h>
#include <qvhost/qvut.h>

#include <exception>

QVRX_NO_CONS_DEFINE_MEMBERS(QvEdListProtocol, QvRxObject)

std::vector<QvEdListLine> qvedListObject(const QvDbObject* object) {
    std::vector<QvEdListLine> lines;
    if (object == nullptr)
        return lines;
    const QvEdListProtocol* protocol =
        QvEdListProtocol::cast(object->queryX(QvEdListProtocol::desc()));
    if (protocol == nullptr)
        return lines;
    // A module's failure must not take the listing of the rest of the drawing with it.
    try {
        protocol->list(object, lines);
    } catch (const std::exception& e) {
        lines.push_back({0, L"(listing failed: " + qvutFromUtf8(e.what()) + L")"});
    } catch (...) {
        lines.push_back({0, L"(listing failed)"});
    }
    for (QvEdListLine& line : lines) line.depth = line.depth < 0 ? 0 : line.depth;
    return lines;
}
