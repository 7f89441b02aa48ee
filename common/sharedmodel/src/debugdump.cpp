#include "sharedmodel/debugdump.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <corelib/zeftstring.h>
#include <jobsettings/appconfig.h>

namespace {

constexpr const wchar_t* kLogFileName = L"_debugdump.xml";

enum : int { kUnknown = 0, kDisabled = 1, kEnabled = 2 };

std::filesystem::path toPath(const std::wstring& text) {
    return std::filesystem::path(ZEFTString(text).ToUtf8());
}

std::wstring formatted(const wchar_t* format, int value) {
    wchar_t buffer[32];
    std::swprintf(buffer, sizeof(buffer) / sizeof(buffer[0]), format, value);
    return buffer;
}

}  // namespace

int ZeftDebugDump::m_nStatus = kUnknown;
std::wstring ZeftDebugDump::m_sLogFilePath;

ZeftDebugDump::ZeftDebugDump(const wchar_t* name, bool start) {
    if (!IsEnabled())
        return;
    if (start)
        Start(name);
    else if (name)
        m_name = name;
}

ZeftDebugDump::~ZeftDebugDump() {
    if (!m_closed)
        End();
}

const std::wstring& ZeftDebugDump::GetLogFilePath() {
    if (m_sLogFilePath.empty()) {
        std::wstring folder;
        if (ZEFTAppSet* cfg = CFG())
            if (const wchar_t* bin = cfg->GetAppPath(L"PATHBIN", 0))
                folder = bin;
        if (!folder.empty() && folder.back() != L'/' && folder.back() != L'\\')
            folder += L'/';
        m_sLogFilePath = folder + kLogFileName;
    }
    return m_sLogFilePath;
}

void ZeftDebugDump::SetLogFilePath(const std::wstring& path) {
    m_sLogFilePath = path;
    m_nStatus = kUnknown;
}

bool ZeftDebugDump::IsEnabled() {
    if (m_nStatus == kUnknown) {
        std::error_code ec;
        m_nStatus = std::filesystem::exists(toPath(GetLogFilePath()), ec) ? kEnabled : kDisabled;
    }
    return m_nStatus == kEnabled;
}

void ZeftDebugDump::Enable(bool on) {
    const std::filesystem::path path = toPath(GetLogFilePath());
    if (on) {
        m_nStatus = kEnabled;
        std::ofstream touch(path, std::ios::app);
    } else {
        m_nStatus = kDisabled;
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
}

ZeftDebugDump::Time ZeftDebugDump::now() {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    Time t;
    t.seconds = ms / 1000;
    t.milliseconds = static_cast<int>(ms % 1000);
    return t;
}

void ZeftDebugDump::Start(const wchar_t* name) {
    if (!IsEnabled())
        return;
    if (!m_closed)
        End();
    if (name)
        m_name = name;
    Attributes attributes;
    if (!m_name.empty())
        attributes.emplace_back(L"name", m_name);
    m_mark = now();
    attributes.emplace_back(L"time_start", formatTime(m_mark.seconds, false, 0, false));
    writeToLog(formatTag(L"LOG", attributes, false), true);
    m_block.clear();
    m_durations.clear();
    m_closed = false;
}

void ZeftDebugDump::SetBlock(const wchar_t* block) {
    if (!block || m_block == block)
        return;
    if (!m_block.empty())
        pushBlock();
    m_block = block;
}

void ZeftDebugDump::pushBlock() {
    const Time t = now();
    const std::int64_t elapsed =
        (t.seconds - m_mark.seconds) * 1000 + (t.milliseconds - m_mark.milliseconds);
    m_durations[m_block] += elapsed;
    m_mark = t;
}

void ZeftDebugDump::End() {
    // Without an open run an end tag would stand alone in the file.
    if (!IsEnabled() || m_closed)
        return;
    pushBlock();
    for (const auto& [block, ms] : m_durations) {
        Attributes attributes;
        attributes.emplace_back(L"val",
                                formatTime(ms / 1000, true, static_cast<int>(ms % 1000), true));
        if (!block.empty())
            attributes.emplace_back(L"block", block);
        writeToLog(formatTag(L"DURATION", attributes, true), true);
    }
    writeToLog(formatTagEnd(L"LOG"), true);
    m_closed = true;
}

std::wstring ZeftDebugDump::formatTag(const std::wstring& element, const Attributes& attributes,
                                      bool closed) {
    std::wstring tag = L"<" + element;
    for (const auto& [name, value] : attributes) tag += L" " + name + L"=\"" + value + L"\"";
    tag += closed ? L"/>" : L">";
    return tag;
}

std::wstring ZeftDebugDump::formatTag(const std::wstring& element, const std::wstring& value,
                                      bool closed) {
    return formatTag(element, Attributes{{L"val", value}}, closed);
}

std::wstring ZeftDebugDump::formatTagEnd(const std::wstring& element) {
    return L"</" + element + L">";
}

std::wstring ZeftDebugDump::formatTime(std::int64_t seconds, bool compact, int milliseconds,
                                       bool withMilliseconds) {
    const int hours = static_cast<int>((seconds / 3600) % 24);
    const int minutes = static_cast<int>((seconds % 3600) / 60);
    const int secs = static_cast<int>(seconds % 60);
    std::wstring text;
    if (!compact || hours > 0)
        text = formatted(L"%.2d", hours) + L":" + formatted(L"%.2d", minutes) + L":" +
               formatted(L"%.2d", secs);
    else if (minutes > 0)
        text = formatted(L"%.2d", minutes) + L":" + formatted(L"%.2d", secs);
    else
        text = formatted(L"%.2d", secs);
    if (withMilliseconds)
        text += formatted(L" %d", milliseconds);
    return text;
}

void ZeftDebugDump::writeToLog(const std::wstring& text, bool lineEnd) {
    std::ofstream out(toPath(GetLogFilePath()), std::ios::app | std::ios::binary);
    if (!out)
        return;  // the line is lost; a timing log never stops the work
    out << ZEFTString(text).ToUtf8();
    if (lineEnd)
        out << '\n';
}
