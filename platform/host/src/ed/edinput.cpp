#include <qvhost/edinput.h>

#include <qvhost/dbdatabase.h>
#include <qvhost/dbentity.h>
#include <qvhost/dbobject.h>
#include <qvhost/dbsymtb.h>
#include <qvhost/qvut.h>

#include "edinput_internal.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <optional>
#include <vector>

namespace {

struct InputState {
    QvEdInputQueue defaultQueue;
    QvEdInputQueue* current = &defaultQueue;
    // qvedInitGet, for the next request only.
    int flags = 0;
    std::wstring keywords;
    // The text of the last RTKWORD answer, for qvedGetInput.
    std::optional<std::wstring> lastInput;
    QvGePoint3d lastPoint;
};

InputState& state() {
    // Never destroyed: module code may still prompt while the process winds down.
    static InputState* s = new InputState();
    return *s;
}

// What qvedInitGet set, taken by the request that starts now.
struct Request {
    int flags = 0;
    std::vector<std::wstring> local;
    std::vector<std::wstring> global;
};

std::vector<std::wstring> splitWords(std::wstring_view text) {
    std::vector<std::wstring> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::iswspace(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !std::iswspace(text[i])) ++i;
        if (i > start)
            words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

Request takeRequest() {
    InputState& s = state();
    Request r;
    r.flags = s.flags;
    bool afterSeparator = false;
    for (std::wstring& word : splitWords(s.keywords)) {
        if (word == L"_") {
            afterSeparator = true;
            continue;
        }
        (afterSeparator ? r.global : r.local).push_back(std::move(word));
    }
    // Without a global list the keywords are their own global names; a short one is filled up.
    for (std::size_t i = r.global.size(); i < r.local.size(); ++i) r.global.push_back(r.local[i]);
    s.flags = 0;
    s.keywords.clear();
    return r;
}

bool equalNoCase(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](wchar_t x, wchar_t y) { return std::towupper(x) == std::towupper(y); });
}

// An answer names a keyword when it is the keyword, its capitals, or a prefix of it that keeps
// every capital ("Ye" for "Yes", "X" for "eXit"). A keyword without capitals must be given whole.
bool matchesKeyword(std::wstring_view input, std::wstring_view keyword) {
    if (input.empty())
        return false;
    if (equalNoCase(input, keyword))
        return true;
    std::wstring capitals;
    std::size_t lastCapital = 0;
    for (std::size_t i = 0; i < keyword.size(); ++i) {
        if (std::iswupper(keyword[i])) {
            capitals += keyword[i];
            lastCapital = i;
        }
    }
    if (capitals.empty())
        return false;
    if (equalNoCase(input, capitals))
        return true;
    return input.size() > lastCapital && input.size() <= keyword.size() &&
           equalNoCase(input, keyword.substr(0, input.size()));
}

std::optional<std::wstring> matchKeyword(const Request& r, std::wstring_view input) {
    if (input.size() > 1 && input[0] == L'_') {
        for (const std::wstring& kw : r.global) {
            if (matchesKeyword(input.substr(1), kw))
                return kw;
        }
        return std::nullopt;
    }
    for (std::size_t i = 0; i < r.local.size(); ++i) {
        if (matchesKeyword(input, r.local[i]))
            return r.global[i];
    }
    return std::nullopt;
}

std::wstring keywordList(const Request& r) {
    std::wstring out;
    for (const std::wstring& kw : r.local) {
        if (!out.empty())
            out += L'/';
        out += kw;
    }
    return out;
}

bool parseReal(std::wstring_view text, double& value) {
    if (text.empty() || text.size() > 64)
        return false;
    // Plain decimal forms only: no blanks, hexadecimal, "inf" or "nan".
    for (wchar_t c : text) {
        if (!((c >= L'0' && c <= L'9') || c == L'.' || c == L'+' || c == L'-' || c == L'e' ||
              c == L'E'))
            return false;
    }
    const std::wstring copy(text);
    wchar_t* end = nullptr;
    errno = 0;
    const double v = std::wcstod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || errno == ERANGE || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool parseInt(std::wstring_view text, int& value) {
    if (text.empty() || text.size() > 32)
        return false;
    std::size_t i = (text[0] == L'+' || text[0] == L'-') ? 1 : 0;
    if (i == text.size())
        return false;
    for (; i < text.size(); ++i) {
        if (text[i] < L'0' || text[i] > L'9')
            return false;
    }
    const std::wstring copy(text);
    errno = 0;
    const long long v = std::wcstoll(copy.c_str(), nullptr, 10);
    if (errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return false;
    value = static_cast<int>(v);
    return true;
}

// x,y or x,y,z; with "@" relative to base.
bool parsePoint(std::wstring_view text, const QvGePoint3d& base, QvGePoint3d& point) {
    bool relative = false;
    if (!text.empty() && text[0] == L'@') {
        relative = true;
        text.remove_prefix(1);
    }
    double c[3] = {0.0, 0.0, 0.0};
    int n = 0;
    while (true) {
        const std::size_t comma = text.find(L',');
        const std::wstring_view part = text.substr(0, comma);
        if (n == 3 || !parseReal(part, c[n]))
            return false;
        ++n;
        if (comma == std::wstring_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    if (n < 2)
        return false;
    point = relative ? QvGePoint3d(base.x + c[0], base.y + c[1], base.z + c[2])
                     : QvGePoint3d(c[0], c[1], c[2]);
    return true;
}

std::wstring quoted(const std::wstring& text) {
    return L"'" + text + L"'";
}

// Prints the prompt and takes the next answer; none left cancels.
std::optional<QvEdAnswer> nextAnswer(const wchar_t* prompt) {
    if (prompt != nullptr && *prompt != L'\0')
        qvutCommandLineWrite(prompt);
    QvEdInputQueue* q = qvedInputQueue();
    if (q->empty()) {
        qvutCommandLineWrite(L"*Cancel*\n");
        qvedCommandNoteCancel();
        return std::nullopt;
    }
    QvEdAnswer answer = q->pop();
    qvutCommandLineWrite(answer.text);
    return answer;
}

int refuse(const QvEdAnswer& answer, std::wstring reason) {
    qvutCommandLineWrite(L"\n" + reason + L"\n*Cancel*\n");
    qvedInputQueue()->fail(answer, std::move(reason));
    qvedCommandNoteCancel();
    return RTCAN;
}

int keywordAnswer(std::wstring text) {
    state().lastInput = std::move(text);
    return RTKWORD;
}

// The common end of the numeric and point requests: a keyword, other text, or a refusal.
int otherAnswer(const Request& r, const QvEdAnswer& a, const wchar_t* expected) {
    if (std::optional<std::wstring> kw = matchKeyword(r, a.text))
        return keywordAnswer(std::move(*kw));
    if (r.flags & QVED_RSG_OTHER)
        return keywordAnswer(a.text);
    std::wstring reason = quoted(a.text) + L" is not " + expected;
    if (!r.local.empty())
        reason += L" nor one of the keywords " + keywordList(r);
    return refuse(a, std::move(reason));
}

std::size_t limitOf(std::size_t size) {
    return std::min(size, kQvedMaxInput + 1);
}

int getStringImpl(int cronly, const wchar_t* prompt, std::wstring& out, std::size_t limit) {
    const Request r = takeRequest();
    std::optional<QvEdAnswer> a = nextAnswer(prompt);
    if (!a)
        return RTCAN;
    std::wstring text = a->text;
    if (cronly != 0 && !a->restOfLine.empty() && a->restOfLine != a->text) {
        text = a->restOfLine;
        qvedInputQueue()->dropRestOfLine(*a);
        if (text.starts_with(a->text))
            qvutCommandLineWrite(text.substr(a->text.size()));
    }
    if (text.empty() && (r.flags & QVED_RSG_NONULL))
        return refuse(*a, L"an answer is required here");
    if (text.size() >= limit)
        return refuse(*a, L"the answer " + quoted(text) + L" is longer than " +
                              std::to_wstring(limit - 1) + L" characters");
    out = std::move(text);
    return RTNORM;
}

int getKwordImpl(const wchar_t* prompt, std::wstring& out, std::size_t limit) {
    const Request r = takeRequest();
    std::optional<QvEdAnswer> a = nextAnswer(prompt);
    if (!a)
        return RTCAN;
    if (a->text.empty()) {
        if (r.flags & QVED_RSG_NONULL)
            return refuse(*a, L"an answer is required here");
        return RTNONE;
    }
    std::wstring text;
    if (std::optional<std::wstring> kw = matchKeyword(r, a->text))
        text = std::move(*kw);
    else if (r.flags & QVED_RSG_OTHER)
        text = a->text;
    else if (r.local.empty())
        return refuse(*a, quoted(a->text) + L" cannot be taken: no keywords are asked for");
    else
        return refuse(*a, quoted(a->text) + L" is not one of the keywords " + keywordList(r));
    if (text.size() >= limit)
        return refuse(*a, L"the answer " + quoted(text) + L" is longer than " +
                              std::to_wstring(limit - 1) + L" characters");
    out = std::move(text);
    return RTNORM;
}

}  // namespace

// ---- queue ----

void QvEdInputQueue::push(std::wstring text) {
    QvEdAnswer a;
    a.text = std::move(text);
    m_answers.push_back(std::move(a));
}

void QvEdInputQueue::insert(std::size_t index, QvEdAnswer answer) {
    index = std::min(index, m_answers.size());
    m_answers.insert(m_answers.begin() + static_cast<std::ptrdiff_t>(index), std::move(answer));
}

QvEdAnswer QvEdInputQueue::pop() {
    QvEdAnswer a = std::move(m_answers.front());
    m_answers.pop_front();
    return a;
}

void QvEdInputQueue::dropRestOfLine(const QvEdAnswer& answer) {
    if (answer.lineId == 0)
        return;
    while (!m_answers.empty() && m_answers.front().lineId == answer.lineId &&
           m_answers.front().source == answer.source)
        m_answers.pop_front();
}

void QvEdInputQueue::fail(const QvEdAnswer& answer, std::wstring reason) {
    if (!m_failed) {
        m_failed = true;
        m_failedAnswer = answer;
        m_failure = std::move(reason);
    }
    m_answers.clear();
}

void QvEdInputQueue::clearFailure() {
    m_failed = false;
    m_failedAnswer = QvEdAnswer();
    m_failure.clear();
}

void QvEdInputQueue::removeMarked(int mark) {
    if (mark == 0)
        return;
    std::erase_if(m_answers, [mark](const QvEdAnswer& a) { return a.mark == mark; });
}

QvEdInputQueue* qvedInputQueue() {
    return state().current;
}

QvEdScriptedInput::QvEdScriptedInput() : m_previous(state().current) {
    state().current = &m_queue;
}

QvEdScriptedInput::~QvEdScriptedInput() {
    state().current = m_previous;
}

void qvedPushInput(const wchar_t* answer) {
    qvedInputQueue()->push(std::wstring(answer ? answer : L""));
}

// ---- requests ----

int qvedInitGet(int flags, const wchar_t* keywords) {
    state().flags = flags;
    state().keywords = keywords ? keywords : L"";
    return RTNORM;
}

int qvedGetString(int cronly, const wchar_t* prompt, wchar_t* result) {
    return qvedGetString(cronly, prompt, result, kQvedMaxInput + 1);
}

int qvedGetString(int cronly, const wchar_t* prompt, wchar_t* result, std::size_t size) {
    if (result == nullptr || size == 0) {
        takeRequest();
        return RTREJ;
    }
    std::wstring text;
    const int rc = getStringImpl(cronly, prompt, text, limitOf(size));
    if (rc == RTNORM)
        std::wmemcpy(result, text.c_str(), text.size() + 1);
    return rc;
}

int qvedGetString(int cronly, const wchar_t* prompt, std::wstring& result) {
    std::wstring text;
    const int rc = getStringImpl(cronly, prompt, text, kQvedMaxInput + 1);
    if (rc == RTNORM)
        result = std::move(text);
    return rc;
}

int qvedGetKword(const wchar_t* prompt, wchar_t* result) {
    return qvedGetKword(prompt, result, kQvedMaxInput + 1);
}

int qvedGetKword(const wchar_t* prompt, wchar_t* result, std::size_t size) {
    if (result == nullptr || size == 0) {
        takeRequest();
        return RTREJ;
    }
    std::wstring text;
    const int rc = getKwordImpl(prompt, text, limitOf(size));
    if (rc == RTNORM)
        std::wmemcpy(result, text.c_str(), text.size() + 1);
    return rc;
}

int qvedGetKword(const wchar_t* prompt, std::wstring& result) {
    std::wstring text;
    const int rc = getKwordImpl(prompt, text, kQvedMaxInput + 1);
    if (rc == RTNORM)
        result = std::move(text);
    return rc;
}

namespace {

// Zero and sign limits of qvedInitGet; the reason, or empty when the value is allowed.
std::wstring numberRefusal(int flags, double value) {
    if ((flags & QVED_RSG_NOZERO) && value == 0.0)
        return L"zero is not allowed here";
    if ((flags & QVED_RSG_NONEG) && value < 0.0)
        return L"a negative value is not allowed here";
    return {};
}

}  // namespace

int qvedGetInt(const wchar_t* prompt, int* result) {
    const Request r = takeRequest();
    if (result == nullptr)
        return RTREJ;
    std::optional<QvEdAnswer> a = nextAnswer(prompt);
    if (!a)
        return RTCAN;
    if (a->text.empty())
        return (r.flags & QVED_RSG_NONULL) ? refuse(*a, L"an answer is required here") : RTNONE;
    int value = 0;
    if (parseInt(a->text, value)) {
        if (std::wstring why = numberRefusal(r.flags, value); !why.empty())
            return refuse(*a, std::move(why));
        *result = value;
        return RTNORM;
    }
    return otherAnswer(r, *a, L"an integer");
}

int qvedGetReal(const wchar_t* prompt, double* result) {
    const Request r = takeRequest();
    if (result == nullptr)
        return RTREJ;
    std::optional<QvEdAnswer> a = nextAnswer(prompt);
    if (!a)
        return RTCAN;
    if (a->text.empty())
        return (r.flags & QVED_RSG_NONULL) ? refuse(*a, L"an answer is required here") : RTNONE;
    double value = 0.0;
    if (parseReal(a->text, value)) {
        if (std::wstring why = numberRefusal(r.flags, value); !why.empty())
            return refuse(*a, std::move(why));
        *result = value;
        return RTNORM;
    }
    return otherAnswer(r, *a, L"a number");
}

int qvedGetPoint(const QvGePoint3d* basePoint, const wchar_t* prompt, QvGePoint3d& result) {
    const Request r = takeRequest();
    std::optional<QvEdAnswer> a = nextAnswer(prompt);
    if (!a)
        return RTCAN;
    if (a->text.empty())
        return (r.flags & QVED_RSG_NONULL) ? refuse(*a, L"an answer is required here") : RTNONE;
    QvGePoint3d point;
    if (parsePoint(a->text, basePoint ? *basePoint : state().lastPoint, point)) {
        state().lastPoint = point;
        result = point;
        return RTNORM;
    }
    return otherAnswer(r, *a, L"a point");
}

int qvedGetPoint(const double* basePoint, const wchar_t* prompt, double* result) {
    if (result == nullptr) {
        takeRequest();
        return RTREJ;
    }
    QvGePoint3d base;
    if (basePoint)
        base = QvGePoint3d(basePoint[0], basePoint[1], basePoint[2]);
    QvGePoint3d point;
    const int rc = qvedGetPoint(basePoint ? &base : nullptr, prompt, point);
    if (rc == RTNORM) {
        result[0] = point.x;
        result[1] = point.y;
        result[2] = point.z;
    }
    return rc;
}

int qvedGetInput(std::wstring& result) {
    if (!state().lastInput)
        return RTERROR;
    result = *state().lastInput;
    return RTNORM;
}

int qvedGetInput(wchar_t* result, std::size_t size) {
    if (!state().lastInput)
        return RTERROR;
    const std::wstring& text = *state().lastInput;
    if (result == nullptr || size == 0 || text.size() >= size)
        return RTREJ;
    std::wmemcpy(result, text.c_str(), text.size() + 1);
    return RTNORM;
}

int qvedGetInput(wchar_t* result) {
    return qvedGetInput(result, kQvedMaxInput + 1);
}

namespace {

// The last live entity of the working drawing's current space.
QvDbObjectId lastEntity(QvDbDatabase* db) {
    QvDbBlockTableRecord* space = nullptr;
    if (qvdbOpenObject(space, db->currentSpaceId(), QvDb::kForRead) != Vstr::eOk)
        return QvDbObjectId::kNull;
    const QvDbObjectIdArray ids = space->entityIds(false);
    space->close();
    return ids.isEmpty() ? QvDbObjectId::kNull : ids.last();
}

bool isHandleText(std::wstring_view text) {
    if (text.size() < 2 || text.size() > 17 || text[0] != L'#')
        return false;
    return std::all_of(text.begin() + 1, text.end(), [](wchar_t c) { return std::iswxdigit(c); });
}

}  // namespace

int qvedEntSel(const wchar_t* prompt, QvDbObjectId& entity, QvGePoint3d& pickPoint) {
    const Request r = takeRequest();
    std::optional<QvEdAnswer> a = nextAnswer(prompt);
    if (!a)
        return RTCAN;
    if (a->text.empty())
        return (r.flags & QVED_RSG_NONULL) ? refuse(*a, L"an answer is required here") : RTNONE;
    QvDbDatabase* db = qvdbHostApplicationServices()->workingDatabase();
    QvDbObjectId id;
    if (equalNoCase(a->text, L"last")) {
        if (db == nullptr || (id = lastEntity(db)).isNull())
            return refuse(*a, L"there is no last entity");
    } else if (isHandleText(a->text)) {
        const QvDbHandle handle(a->text.c_str() + 1);
        if (db == nullptr || handle.isNull() ||
            db->getQvDbObjectId(id, false, handle) != Vstr::eOk || id.isNull())
            return refuse(*a, a->text + L" is not an object of the drawing");
        QvDbObject* object = nullptr;
        if (qvdbOpenQvDbObject(object, id, QvDb::kForRead) != Vstr::eOk)
            return refuse(*a, a->text + L" is erased or cannot be read");
        const bool isEntity = object->isKindOf(QvDbEntity::desc());
        object->close();
        if (!isEntity)
            return refuse(*a, a->text + L" is not an entity");
    } else {
        QvGePoint3d point;
        if (parsePoint(a->text, state().lastPoint, point)) {
            // No picking without graphics: nothing is found at a point.
            state().lastPoint = point;
            return RTERROR;
        }
        return otherAnswer(r, *a, L"an entity (#handle or last)");
    }
    entity = id;
    pickPoint = QvGePoint3d::kOrigin;
    return RTNORM;
}
