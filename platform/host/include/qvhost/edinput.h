#pragma once
// What a running command asks of the user: points, numbers, keywords, texts and objects.
//
// The stand-in has no keyboard. Answers come from the input queue: the running command script
// (one answer per line or per space-separated word), the arguments of qvedCommand, or a test
// that pushes them. Each prompt prints itself and its answer on the command line. A prompt that
// finds the queue empty answers RTCAN, so a script can never hang waiting for input.
//
// An answer a prompt cannot take (a word where a point is asked, a number out of the allowed
// range) is refused: the queue keeps the first refusal with the answer's script position, drops
// everything still queued and the prompt answers RTCAN. The script runner reports the refusal;
// the host never loops on a bad answer the way an interactive prompt re-asks.
//
// Answer forms:
//   points     x,y or x,y,z; @dx,dy[,dz] relative to the base point (or the last point given)
//   numbers    decimal integers and reals
//   keywords   any abbreviation that keeps the capitals of a keyword of qvedInitGet ("Y" or
//              "yes" for "Yes", "X" for "eXit"); "_Word" matches a global keyword
//   objects    #1A (a handle) or last (the last entity of the current space)
//   empty      Enter: RTNONE (RTNORM with "" for qvedGetString)
// Texts are limited to kQvedMaxInput characters; buffers without a size must hold one more.

#include <qvhost/dbid.h>
#include <qvhost/gepnt3d.h>

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

// Input results.
inline constexpr int RTNORM = 5100;    // a normal answer
inline constexpr int RTNONE = 5000;    // an empty answer (Enter); also ends qvedCommand's list
inline constexpr int RTERROR = -5001;  // the answer gave nothing (nothing at a picked point)
inline constexpr int RTCAN = -5002;    // cancelled (also: no answer left, or a refused answer)
inline constexpr int RTREJ = -5003;    // the request itself was refused
inline constexpr int RTKWORD = -5005;  // a keyword (or, with flag 128, any text) was given

// Types of the items of qvedCommand's argument list.
inline constexpr int RTREAL = 5001;
inline constexpr int RTPOINT = 5002;  // const double* to x, y
inline constexpr int RTSHORT = 5003;  // int (promoted short)
inline constexpr int RTANG = 5004;    // double, radians, passed on as a number
inline constexpr int RTSTR = 5005;    // const wchar_t*; "\\" is a pause: one answer from the queue
inline constexpr int RT3DPOINT = 5009;  // const double* to x, y, z
inline constexpr int RTLONG = 5010;     // long

// qvedInitGet flags.
inline constexpr int QVED_RSG_NONULL = 1;   // an empty answer is refused
inline constexpr int QVED_RSG_NOZERO = 2;   // zero is refused
inline constexpr int QVED_RSG_NONEG = 4;    // negative numbers are refused
inline constexpr int QVED_RSG_OTHER = 128;  // any text is accepted as a keyword answer

// The longest text answer, in characters (the host's line limit).
inline constexpr std::size_t kQvedMaxInput = 132;

// Flags and keywords for the next input request only ("Yes No", or "Ja Nein _ Yes No" with the
// global keywords after "_"). Always RTNORM.
int qvedInitGet(int flags, const wchar_t* keywords);

// cronly 0: one word; otherwise spaces belong to the text and the answer runs to the end of its
// script line. The unsized forms write at most kQvedMaxInput + 1 characters.
int qvedGetString(int cronly, const wchar_t* prompt, wchar_t* result);
int qvedGetString(int cronly, const wchar_t* prompt, wchar_t* result, std::size_t size);
int qvedGetString(int cronly, const wchar_t* prompt, std::wstring& result);

// RTNORM with the global keyword (or, with flag 128, the text as given); RTNONE for Enter.
int qvedGetKword(const wchar_t* prompt, wchar_t* result);
int qvedGetKword(const wchar_t* prompt, wchar_t* result, std::size_t size);
int qvedGetKword(const wchar_t* prompt, std::wstring& result);

int qvedGetInt(const wchar_t* prompt, int* result);
int qvedGetReal(const wchar_t* prompt, double* result);

// basePoint may be null. Points are double[3] (x, y, z); a 2D answer has z = 0.
int qvedGetPoint(const double* basePoint, const wchar_t* prompt, double* result);
int qvedGetPoint(const QvGePoint3d* basePoint, const wchar_t* prompt, QvGePoint3d& result);

// The keyword (or other text) of the last request that answered RTKWORD; RTERROR when none.
int qvedGetInput(wchar_t* result);
int qvedGetInput(wchar_t* result, std::size_t size);
int qvedGetInput(std::wstring& result);

// An entity of the working drawing, by handle or "last". The stand-in names entities by object
// id (picking by point finds nothing: RTERROR); pickPoint is the origin.
int qvedEntSel(const wchar_t* prompt, QvDbObjectId& entity, QvGePoint3d& pickPoint);

// One answer with where it came from.
struct QvEdAnswer {
    std::wstring text;        // as given, quotes removed
    std::wstring restOfLine;  // from this answer to the end of its line (texts with spaces)
    std::wstring source;      // script file, or empty
    int line = 0;             // 1-based line in source, 0 when not from a script
    int lineId = 0;           // answers of one script line share it (0: none)
    int mark = 0;             // the qvedCommand call that queued it (0: none)
};

// The answers waiting for prompts, in order.
class QvEdInputQueue {
  public:
    QvEdInputQueue() = default;
    QvEdInputQueue(const QvEdInputQueue&) = delete;
    QvEdInputQueue& operator=(const QvEdInputQueue&) = delete;

    void push(QvEdAnswer answer) { m_answers.push_back(std::move(answer)); }
    void push(std::wstring text);
    // Inserts before the answer at index (clamped to the end).
    void insert(std::size_t index, QvEdAnswer answer);
    bool empty() const { return m_answers.empty(); }
    std::size_t size() const { return m_answers.size(); }
    const QvEdAnswer& front() const { return m_answers.front(); }
    QvEdAnswer pop();
    // Drops the answers that follow on the same script line as `answer`.
    void dropRestOfLine(const QvEdAnswer& answer);
    void clear() { m_answers.clear(); }

    // The first answer a prompt refused, and why ("'abc' is not a point").
    bool failed() const { return m_failed; }
    const QvEdAnswer& failedAnswer() const { return m_failedAnswer; }
    const std::wstring& failure() const { return m_failure; }
    // Records a refusal (only the first counts) and drops what is still queued.
    void fail(const QvEdAnswer& answer, std::wstring reason);
    void clearFailure();

    // Answers pushed by a qvedCommand call carry its mark, so it can take back what its command
    // left unread.
    void removeMarked(int mark);

  private:
    std::deque<QvEdAnswer> m_answers;
    bool m_failed = false;
    QvEdAnswer m_failedAnswer;
    std::wstring m_failure;
};

// The queue prompts read now (never null).
QvEdInputQueue* qvedInputQueue();

// Installs a fresh, empty queue while it lives and puts the previous one back when it goes
// (a script run, or a test that wants its own answers).
class QvEdScriptedInput {
  public:
    QvEdScriptedInput();
    ~QvEdScriptedInput();
    QvEdScriptedInput(const QvEdScriptedInput&) = delete;
    QvEdScriptedInput& operator=(const QvEdScriptedInput&) = delete;

    QvEdInputQueue& queue() { return m_queue; }

  private:
    QvEdInputQueue m_queue;
    QvEdInputQueue* m_previous;
};

// Test hook: queues answers for the next prompts, as a script line would give them one by one.
void qvedPushInput(const wchar_t* answer);
