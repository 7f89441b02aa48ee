#include "sqltext.h"

#include <cctype>

#include "dao/dao.h"
#include "internal.h"

namespace dao::detail {

namespace {
bool isWordChar(unsigned char c) {
    return std::isalnum(c) || c == '_' || c >= 0x80;
}

// The end of a quoted run starting at `i` with `close` doubling as its own escape.
std::size_t quotedEnd(const std::string& s, std::size_t i, char close) {
    std::size_t j = i + 1;
    while (j < s.size()) {
        if (s[j] == close) {
            if (close != ']' && j + 1 < s.size() && s[j + 1] == close) {
                j += 2;
                continue;
            }
            return j + 1;
        }
        ++j;
    }
    return s.size();
}
}  // namespace

std::vector<Token> tokenize(const std::string& sql) {
    std::vector<Token> out;
    std::size_t i = 0;
    const std::size_t n = sql.size();
    while (i < n) {
        auto c = static_cast<unsigned char>(sql[i]);
        std::size_t j = i + 1;
        Token::Kind kind = Token::Punct;
        if (std::isspace(c)) {
            while (j < n && std::isspace(static_cast<unsigned char>(sql[j]))) ++j;
            kind = Token::Space;
        } else if (c == '\'') {
            j = quotedEnd(sql, i, '\'');
            kind = Token::Text;
        } else if (c == '"' || c == '`') {
            j = quotedEnd(sql, i, static_cast<char>(c));
            kind = Token::Quoted;
        } else if (c == '[') {
            j = quotedEnd(sql, i, ']');
            kind = Token::Quoted;
        } else if ((c == ':' || c == '@' || c == '$') && j < n &&
                   isWordChar(static_cast<unsigned char>(sql[j]))) {
            while (j < n && isWordChar(static_cast<unsigned char>(sql[j]))) ++j;
            kind = Token::Param;
        } else if (c == '-' && j < n && sql[j] == '-') {
            while (j < n && sql[j] != '\n') ++j;
            kind = Token::Space;
        } else if (isWordChar(c)) {
            while (j < n && isWordChar(static_cast<unsigned char>(sql[j]))) ++j;
            kind = Token::Word;
        }
        out.push_back({kind, sql.substr(i, j - i)});
        i = j;
    }
    return out;
}

namespace {
bool isWord(const Token& t, const char* word) {
    return t.kind == Token::Word && equalsNoCase(t.text, word);
}

// The index of the next token that is not blank, or tokens.size().
std::size_t nextSolid(const std::vector<Token>& tokens, std::size_t i) {
    while (i < tokens.size() && tokens[i].kind == Token::Space) ++i;
    return i;
}

std::string join(const std::vector<Token>& tokens) {
    std::string out;
    for (const auto& t : tokens) out += t.text;
    return out;
}
}  // namespace

bool splitSelectInto(const std::string& sql, std::string& target, std::string& select) {
    auto tokens = tokenize(sql);
    std::size_t first = nextSolid(tokens, 0);
    if (first == tokens.size() || !isWord(tokens[first], "SELECT"))
        return false;
    int depth = 0;
    for (std::size_t i = first + 1; i < tokens.size(); ++i) {
        const auto& t = tokens[i];
        if (t.kind == Token::Punct && t.text == "(")
            ++depth;
        if (t.kind == Token::Punct && t.text == ")")
            --depth;
        if (depth != 0)
            continue;
        if (isWord(t, "FROM"))
            return false;
        if (!isWord(t, "INTO"))
            continue;
        std::size_t name = nextSolid(tokens, i + 1);
        if (name == tokens.size())
            return false;
        const auto& nt = tokens[name];
        if (nt.kind == Token::Word) {
            target = nt.text;
        } else if (nt.kind == Token::Quoted && nt.text.size() >= 2) {
            // The quoting characters are dropped; a doubled quote inside stands for one.
            std::string inner = nt.text.substr(1, nt.text.size() - 2);
            if (nt.text[0] != '[') {
                std::string q(1, nt.text[0]);
                for (std::size_t p = inner.find(q + q); p != std::string::npos;
                     p = inner.find(q + q, p + 1))
                    inner.erase(p, 1);
            }
            target = inner;
        } else {
            return false;
        }
        tokens.erase(tokens.begin() + static_cast<long>(i),
                     tokens.begin() + static_cast<long>(name) + 1);
        select = join(tokens);
        return true;
    }
    return false;
}

std::vector<std::string> parameterNames(const std::string& sql) {
    // SQLite numbers named parameters by first appearance of each exact spelling.
    std::vector<std::string> names;
    for (const auto& t : tokenize(sql)) {
        if (t.kind == Token::Punct && t.text == "?")
            throw CDaoException(daoerr::kSyntax, "A query definition takes named parameters.");
        if (t.kind != Token::Param)
            continue;
        bool seen = false;
        for (const auto& n : names) seen = seen || n == t.text;
        if (!seen)
            names.push_back(t.text);
    }
    return names;
}

}  // namespace dao::detail

std::string DaoTranslateSql(const std::string& sql) {
    using dao::detail::Token;
    auto tokens = dao::detail::tokenize(sql);
    std::string out;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const auto& t = tokens[i];
        if (t.kind == Token::Word && dao::detail::equalsNoCase(t.text, "DISTINCTROW")) {
            // Rows of a join are distinct already where the statement reads them.
            std::size_t j = i + 1;
            while (j < tokens.size() && tokens[j].kind == Token::Space) ++j;
            i = j - 1;
            continue;
        }
        if (t.kind == Token::Word && (dao::detail::equalsNoCase(t.text, "UCase") ||
                                      dao::detail::equalsNoCase(t.text, "LCase"))) {
            std::size_t j = i + 1;
            while (j < tokens.size() && tokens[j].kind == Token::Space) ++j;
            if (j < tokens.size() && tokens[j].text == "(") {
                out += dao::detail::equalsNoCase(t.text, "UCase") ? "upper" : "lower";
                continue;
            }
        }
        out += t.text;
        if (t.kind == Token::Word && dao::detail::equalsNoCase(t.text, "DELETE")) {
            std::size_t j = i + 1;
            while (j < tokens.size() && tokens[j].kind == Token::Space) ++j;
            if (j < tokens.size() && tokens[j].text == "*") {
                out += ' ';
                i = j;
            }
        }
    }
    return out;
}
