/*
 * Splits scene text into strings, numbers, words, directives and symbols in one pass from left to
 * right. Each turn of the main loop either skips a blank, a line end or a comment, or appends one
 * token with its file and line. Directives are only recognised here, not carried out. The first
 * error ends the pass with its line and message, and the tokens found before it stay in the
 * output.
 */
#include "scene/SceneLexer.h"

#include <cstdlib>

namespace {

bool IsWordStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordChar(char c) { return IsWordStart(c) || IsDigit(c); }

}  // namespace

bool SceneLexer::Tokenize(const std::string &text, int file, size_t limit, std::vector<SceneToken> *out,
                          int *errorLine, std::string *error)
{
    const size_t n = text.size();
    size_t i = 0;
    int line = 1;
    auto fail = [&](int at, const std::string &message) {
        *errorLine = at;
        *error = message;
        return false;
    };
    while (i < n) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            while (i < n && text[i] != '\n')
                ++i;
            // The line end is left for the main loop, which counts it.
            continue;
        }
        if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            const int start = line;
            int depth = 0;
            do {
                if (i + 1 < n && text[i] == '/' && text[i + 1] == '*') {
                    ++depth;
                    i += 2;
                } else if (i + 1 < n && text[i] == '*' && text[i + 1] == '/') {
                    --depth;
                    i += 2;
                } else {
                    if (text[i] == '\n')
                        ++line;
                    ++i;
                }
            } while (depth > 0 && i < n);
            // Reported where the comment begins, as the end of the text would tell the user
            // nothing.
            if (depth > 0)
                return fail(start, "No */ closes the comment begun here");
            continue;
        }
        // Checked after blanks and comments are skipped, so only tokens count. The limit includes
        // what the output held before the call: with 3 there already and a limit of 3, the next
        // token fails.
        if (out->size() >= limit)
            return fail(line, "Too many tokens");
        SceneToken token;
        token.file = file;
        // Taken before the token is read, so a string over several lines carries the line of its
        // opening quote.
        token.line = line;
        if (c == '"') {
            token.kind = SceneToken::kString;
            ++i;
            while (i < n && text[i] != '"') {
                if (text[i] == '\n')
                    ++line;
                // Handled before the closing quote is looked for, so that \" does not end the
                // string. A backslash as the very last character is kept as it is, and the string
                // then counts as unclosed.
                if (text[i] == '\\' && i + 1 < n) {
                    const char e = text[i + 1];
                    // As POV-Ray: \" and \\ stand for the character, the
                    // usual letters for controls; anything else stays.
                    switch (e) {
                    case '"': token.text += '"'; break;
                    case '\\': token.text += '\\'; break;
                    case 'n': token.text += '\n'; break;
                    case 't': token.text += '\t'; break;
                    default: token.text += '\\'; token.text += e; break;
                    }
                    i += 2;
                    continue;
                }
                token.text += text[i++];
            }
            if (i >= n)
                return fail(token.line, "The string has no closing quote");
            // ".5" is a number, but a dot without a digit after it is a symbol. A sign is never
            // part of the number: "-1" gives the symbol "-" and then 1.
            ++i;
        } else if (IsDigit(c) || (c == '.' && i + 1 < n && IsDigit(text[i + 1]))) {
            token.kind = SceneToken::kNumber;
            const size_t start = i;
            while (i < n && IsDigit(text[i]))
                ++i;
            if (i < n && text[i] == '.') {
                ++i;
                while (i < n && IsDigit(text[i]))
                    ++i;
            }
            if (i < n && (text[i] == 'e' || text[i] == 'E')) {
                // Looks ahead without moving i, as the letter belongs to the number only if digits
                // follow: "1e5" is one token, while "2em" gives the number 2 and the word "em".
                size_t j = i + 1;
                if (j < n && (text[j] == '+' || text[j] == '-'))
                    ++j;
                if (j < n && IsDigit(text[j])) {
                    while (j < n && IsDigit(text[j]))
                        ++j;
                    i = j;
                }
            }
            token.text = text.substr(start, i - start);
            token.number = std::strtod(token.text.c_str(), nullptr);
        } else if (IsWordStart(c)) {
            token.kind = SceneToken::kWord;
            const size_t start = i;
            while (i < n && IsWordChar(text[i]))
                ++i;
            token.text = text.substr(start, i - start);
        } else if (c == '#') {
            token.kind = SceneToken::kDirective;
            ++i;
            // Blanks after the '#' are skipped, so "# declare" and "#declare" both give the text
            // "declare".
            while (i < n && (text[i] == ' ' || text[i] == '\t'))
                ++i;
            const size_t start = i;
            while (i < n && IsWordChar(text[i]))
                ++i;
            // A lone '#' is a directive without a name: the reader decides.
            token.text = text.substr(start, i - start);
        } else {
            token.kind = SceneToken::kSymbol;
            static const char *const kPairs[] = {"<=", ">=", "!="};
            token.text = std::string(1, c);
            // Two characters that form a comparison become one token, so "<=" is not read as "<"
            // and "="; the text's length then tells how far to move on.
            for (const char *pair : kPairs)
                if (i + 1 < n && c == pair[0] && text[i + 1] == pair[1])
                    token.text = pair;
            // Testing the first character is enough, since those of the pairs are in the list too.
            // Control and non-ASCII characters appear as '?' in the message.
            if (std::string("{}()[]<>,;=+-*/.?:!&|").find(c) == std::string::npos)
                return fail(line, std::string("Unexpected character '") +
                                      (c >= 32 && c < 127 ? std::string(1, c) : std::string("?")) + "'");
            i += token.text.size();
        }
        out->push_back(std::move(token));
    }
    return true;
}
