#include <corelib/doubledbscope.h>

#include <algorithm>
#include <vector>

namespace {

// The live scopes, innermost last. All code runs on the host's one thread.
std::vector<const ZeftDoubleDbScope*>& LiveScopes() {
    static std::vector<const ZeftDoubleDbScope*> scopes;
    return scopes;
}

}  // namespace

ZeftDoubleDbScope::ZeftDoubleDbScope(QvDbDatabase* first, QvDbDatabase* second)
    : m_first(first), m_second(second) {
    LiveScopes().push_back(this);
}

ZeftDoubleDbScope::~ZeftDoubleDbScope() {
    std::vector<const ZeftDoubleDbScope*>& scopes = LiveScopes();
    // Usually the last one; a scope held by an object that dies out of order must not leave a
    // dangling entry behind.
    const auto it = std::find(scopes.rbegin(), scopes.rend(), this);
    if (it != scopes.rend())
        scopes.erase(std::next(it).base());
}

bool ZeftDoubleDbScope::getStat(QvDbDatabase*& first, QvDbDatabase*& second) {
    const std::vector<const ZeftDoubleDbScope*>& scopes = LiveScopes();
    if (scopes.empty()) {
        first = nullptr;
        second = nullptr;
        return false;
    }
    first = scopes.back()->m_first;
    second = scopes.back()->m_second;
    return true;
}
