#include <testing/commandline.h>

namespace vxtest {

int CommandLine::count(const std::wstring& piece) const {
    if (piece.empty())
        return 0;
    int found = 0;
    for (size_t at = text().find(piece); at != std::wstring::npos;
         at = text().find(piece, at + piece.size()))
        ++found;
    return found;
}

::testing::AssertionResult CommandLine::printed(const std::wstring& piece) const {
    if (text().find(piece) != std::wstring::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "\"" << qvutToUtf8(piece) << "\" not on the command line:\n"
           << utf8();
}

::testing::AssertionResult CommandLine::notPrinted(const std::wstring& piece) const {
    if (text().find(piece) == std::wstring::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "\"" << qvutToUtf8(piece) << "\" is on the command line:\n"
           << utf8();
}

::testing::AssertionResult CommandLine::printedInOrder(
    const std::vector<std::wstring>& pieces) const {
    size_t from = 0;
    for (const std::wstring& piece : pieces) {
        const size_t at = text().find(piece, from);
        if (at == std::wstring::npos)
            return ::testing::AssertionFailure()
                   << "\"" << qvutToUtf8(piece) << "\" not found in order on the command line:\n"
                   << utf8();
        from = at + piece.size();
    }
    return ::testing::AssertionSuccess();
}

}  // namespace vxtest
