// Headless message boxes: recorded and answered with the first button.

#include <win/msgbox.h>

#include <deque>
#include <mutex>

namespace {

constexpr std::size_t kKeptBoxes = 1000;

struct Boxes {
    std::mutex mutex;
    std::deque<win::MessageBoxRecord> shown;
};

Boxes& boxes() {
    static Boxes instance;
    return instance;
}

int firstButton(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_ABORTRETRYIGNORE:
            return IDABORT;
        case MB_YESNOCANCEL:
        case MB_YESNO:
            return IDYES;
        case MB_RETRYCANCEL:
            return IDRETRY;
        default:
            return IDOK;
    }
}

}  // namespace

int MessageBoxW(HWND, LPCWSTR text, LPCWSTR caption, UINT type) {
    win::MessageBoxRecord record;
    record.text = text != nullptr ? text : L"";
    record.caption = caption != nullptr ? caption : L"Error";
    record.type = type;
    record.answer = firstButton(type);
    Boxes& all = boxes();
    const std::lock_guard<std::mutex> lock(all.mutex);
    all.shown.push_back(record);
    if (all.shown.size() > kKeptBoxes)
        all.shown.pop_front();
    return record.answer;
}

namespace win {

std::vector<MessageBoxRecord> messageBoxes() {
    Boxes& all = boxes();
    const std::lock_guard<std::mutex> lock(all.mutex);
    return {all.shown.begin(), all.shown.end()};
}

void clearMessageBoxes() {
    Boxes& all = boxes();
    const std::lock_guard<std::mutex> lock(all.mutex);
    all.shown.clear();
}

}  // namespace win
