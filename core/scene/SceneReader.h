#pragma once
// Reads POV-Ray scene files as POV-Ray 3.7 would, far enough to know every
// texture, pigment, normal and finish they declare: #include, #declare and
// #local of numbers, vectors, colors, color maps and the texture parts,
// expressions, #if, #ifdef, #ifndef, #switch, #while and #for. Macros and
// everything else are stepped over safely; nothing is ever written,
// executed or read beyond the files #include names, and every input is
// bounded (file size, tokens, include depth and loops, nesting, loop steps).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scene/SceneSpec.h"
#include "scene/SceneToken.h"

class SceneReader {
public:
    static constexpr size_t kMaxFileBytes = 16u << 20;
    static constexpr size_t kMaxTokens = 4000000;
    static constexpr int kMaxIncludeDepth = 32;
    static constexpr int kMaxNesting = 200;
    static constexpr long kMaxLoopSteps = 1000000;

    struct Declaration {
        enum Kind { kTexture, kPigment, kNormal, kFinish, kValue, kOther };
        std::string name;
        std::string file;
        int line = 0;
        int depth = 0;  // 0: the file read; 1: a file it includes; ...
        Kind kind = kValue;
        std::string what;  // for kOther: "an object", "a material", ...
        std::shared_ptr<const SceneTexture> texture;  // the texture parts, for the first four kinds
        std::string unsupported;  // why the model cannot hold it, or ""
    };

    // `includeFolders`: where #include looks after the including file's folder.
    explicit SceneReader(std::vector<std::string> includeFolders);
    ~SceneReader();

    // Reads `path` and what it includes. False on a syntax error, which
    // Error() then tells POV-Ray-style: "file:line: message".
    bool Read(const std::string &path);

    // The declarations in the order they were made; a name declared again
    // keeps its place and takes the last value.
    const std::vector<Declaration> &Declarations() const { return declarations_; }
    const std::string &Error() const { return error_; }

private:
    struct Value;
    struct Source;
    struct Frame;
    struct SyntaxError;
    struct Unsupported;

    // Tokens, with directives handled as they come.
    SceneToken Next();
    const SceneToken &Peek();
    SceneToken RawNext();
    bool PeekIs(const char *symbol);
    bool PeekWord(const char *word);
    void Expect(const char *symbol);
    std::string ExpectWord();
    [[noreturn]] void Fail(const SceneToken &at, const std::string &message);
    [[noreturn]] void Fail(const std::string &message);

    void OpenFile(const std::string &path, const SceneToken *from);
    std::string FindInclude(const std::string &name, int fromFile) const;
    void HandleDirective(const SceneToken &directive);
    void Declare(const SceneToken &directive, bool local);
    void SkipBranch(const SceneToken &from, bool stopAtElse, std::string *stoppedAt);
    void SkipToCase(const SceneToken &from);
    void SkipParenthesized();
    void SkipValue(size_t sourceCount, size_t start);

    Value ParseValue(std::string *what);
    Value ParseExpression();
    Value ParseTernary(bool inVector);
    Value ParseBinary(int level, bool inVector);
    Value ParseUnary(bool inVector);
    Value ParsePostfix(bool inVector);
    Value ParsePrimary(bool inVector);
    Value CallFunction(const SceneToken &name);
    double ParseFloat();
    std::array<double, 3> ParseVector3();
    SceneColor ParseColor();
    bool StartsColor();
    std::vector<std::pair<double, SceneColor>> ParseColorMapBody();
    void ParsePigmentBody(ScenePattern *pigment, bool textureLevel);
    void ParseNormalBody(ScenePattern *normal);
    void ParseFinishBody(SceneFinish *finish);
    void ParseTextureBody(SceneTexture *texture);
    bool ParsePatternModifier(ScenePattern *pattern, const SceneToken &word, bool textureLevel);
    void ParseImageMap(ScenePattern *pattern, bool bumpMap);
    bool ParseTransform(const SceneToken &word, std::vector<SceneStep> *steps, bool textureLevel);

    const Value *Lookup(const std::string &name) const;
    void Store(const std::string &name, Value value, bool local);

    std::vector<std::string> includeFolders_;
    std::vector<std::string> files_;
    std::vector<Source> sources_;
    std::vector<Frame> frames_;
    std::vector<std::map<std::string, Value>> scopes_;
    std::vector<SceneToken> pending_;
    std::vector<Declaration> declarations_;
    std::map<std::string, size_t> declared_;
    std::string error_;
    size_t tokenCount_ = 0;
    long loopSteps_ = 0;
    int nesting_ = 0;
    double version_ = 3.7;
    std::string defaultsChanged_;  // where #default changed POV-Ray's defaults
};
