#pragma once
// Reading statement text: tokens, the SQL translation and the make-table form.

#include <string>
#include <vector>

namespace dao::detail {

struct Token {
    enum Kind { Word, Text, Quoted, Param, Punct, Space } kind;
    std::string text;
};

std::vector<Token> tokenize(const std::string& sql);

// "SELECT cols INTO T FROM ..." at the top level: the target's name and the statement without
// its INTO part. False for any other statement.
bool splitSelectInto(const std::string& sql, std::string& target, std::string& select);

// The named parameters as written (with prefix), in SQLite's numbering order.
std::vector<std::string> parameterNames(const std::string& sql);

}  // namespace dao::detail
