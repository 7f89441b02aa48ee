#pragma once
// ZeftDebugDump: a timing recorder that appends how long named blocks of work took to the log
// file "_debugdump.xml" in the installation's binaries folder. The file's presence switches
// recording on for every recorder of the process; without it recorders do nothing.
//
// One run is one LOG element: a start tag with the run's name and start time, one DURATION
// line per block (in block-name order, times of repeated entries added up), and the end tag.
// Lines are appended one by one, so the file is a sequence of elements rather than a document.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "sharedmodel/export.h"

class SHAREDMODEL_API ZeftDebugDump {
  public:
    using Attributes = std::vector<std::pair<std::wstring, std::wstring>>;

    explicit ZeftDebugDump(const wchar_t* name = nullptr, bool start = false);
    virtual ~ZeftDebugDump();
    ZeftDebugDump(const ZeftDebugDump&) = delete;
    ZeftDebugDump& operator=(const ZeftDebugDump&) = delete;

    // Begins a run (ending an open one first); a null name keeps the stored one.
    void Start(const wchar_t* name = nullptr);
    // Switches the timed block; the time since the last switch goes to the previous block.
    void SetBlock(const wchar_t* block);
    // Writes the durations and closes the run.
    void End();

    bool IsClosed() const { return m_closed; }
    const std::wstring& Name() const { return m_name; }
    const std::map<std::wstring, std::int64_t>& Durations() const { return m_durations; }

    // Recording for the whole installation: creates (on) or deletes (off) the log file.
    static void Enable(bool on);
    static bool IsEnabled();
    static const std::wstring& GetLogFilePath();
    // Points the recorders at another log file and forgets the enabled status (tests, tools).
    static void SetLogFilePath(const std::wstring& path);

    static std::wstring formatTag(const std::wstring& element, const Attributes& attributes,
                                  bool closed);
    static std::wstring formatTag(const std::wstring& element, const std::wstring& value,
                                  bool closed);
    static std::wstring formatTagEnd(const std::wstring& element);
    static std::wstring formatTime(std::int64_t seconds, bool compact, int milliseconds,
                                   bool withMilliseconds);
    static void writeToLog(const std::wstring& text, bool lineEnd);

    // 0 not yet determined, 1 disabled, 2 enabled.
    static int m_nStatus;
    static std::wstring m_sLogFilePath;

  protected:
    struct Time {
        std::int64_t seconds = 0;  // since 1 January 1970, UTC
        int milliseconds = 0;
    };
    static Time now();
    // Adds the time since the mark to the current block and moves the mark.
    void pushBlock();

  private:
    std::wstring m_name;
    std::wstring m_block;
    Time m_mark;
    std::map<std::wstring, std::int64_t> m_durations;
    bool m_closed = true;
};
