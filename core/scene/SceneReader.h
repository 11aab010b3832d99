#pragma once
// Reads POV-Ray scene files as POV-Ray 3.7 would, far enough to know every
// texture, pigment, normal and finish they declare: #include, #declare and
// #local of numbers, vectors, colors, color maps, transforms and the texture
// parts, expressions, #if, #ifdef, #ifndef, #elseif, #switch, #while and
// #for. Macros are remembered and stepped over, file directives are stepped
// over without being run; nothing is ever written or executed, no file is
// read but the ones #include names, and every input is bounded (file size,
// tokens, includes, nesting, loop steps).

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "povray/WorkingGamma.h"
#include "scene/SceneTexture.h"
#include "scene/SceneToken.h"

class SceneReader {
public:
    static constexpr size_t kMaxFileBytes = 16u << 20;
    static constexpr size_t kMaxTokens = 4000000;
    static constexpr int kMaxIncludeDepth = 32;
    static constexpr int kMaxIncludes = 1000;
    static constexpr int kMaxNesting = 200;
    static constexpr long kMaxLoopSteps = 1000000;

    struct Declaration {
        enum Kind { kTexture, kPigment, kNormal, kFinish, kOther };
        std::string name;
        std::string file;
        int line = 0;
        int depth = 0;  // 0: the file read; 1: a file it includes; ...
        Kind kind = kOther;
        std::string what;  // for kOther: "a float", "a color map", "an object", ...
        std::shared_ptr<const SceneTexture> texture;  // for the first four kinds
        std::string unsupported;  // why it cannot be read, or ""
    };

    // `includeFolders`: where #include looks after the including file's folder.
    explicit SceneReader(std::vector<std::string> includeFolders);
    ~SceneReader();

    // Reads `path` and what it includes. False on an error POV-Ray would
    // stop at, which Error() then tells POV-Ray-style: "file:line: message".
    // Reading several files one after the other is reading them as if each
    // included the next: a file may use what the ones before it declared.
    // Declarations() then holds the declarations of the last file read.
    bool Read(const std::string &path);

    // The declarations in the order they were made; a name declared again
    // keeps its place and takes the last value.
    const std::vector<Declaration> &Declarations() const { return declarations_; }
    const std::string &Error() const { return error_; }

    // The assumed_gamma the files read so far set, if any: their colours are
    // meant under it. Until one is set, srgb colours are read into `editor`,
    // the gamma the colours are meant for when a file sets none (1.0 unless
    // told).
    const std::optional<WorkingGamma> &FileGamma() const { return fileGamma_; }
    void SetEditorGamma(WorkingGamma editor) { editorGamma_ = editor; }

private:
    struct Value;
    struct Source;
    struct Frame;
    struct Failure;

    // Tokens, with directives run as they come.
    SceneToken Next();
    const SceneToken &Peek();
    const SceneToken &RawPeek();
    SceneToken RawNext();
    bool PeekSymbol(const char *symbol);
    // The next token, unless a directive comes first.
    bool RawSymbol(const char *symbol);
    bool PeekWord(const char *word);
    void Expect(const char *symbol);
    std::string ExpectWord();
    [[noreturn]] void Fail(const SceneToken &at, const std::string &message);
    [[noreturn]] void Refuse(const std::string &reason);

    void OpenFile(const std::string &path, const SceneToken *from);
    std::string FindInclude(const std::string &name, int fromFile) const;
    void Directive(const SceneToken &directive);
    void Declare(const SceneToken &directive, bool local);
    void SkipBranch(const SceneToken &from, bool stopAtElse, std::string *stoppedAt);
    void SkipToCase(const SceneToken &from, double value);
    void SkipParenthesized();
    void SkipValue();
    void SkipRestOfBlock();
    void PopFrame();

    Value ParseValue();
    Value ParseExpression(bool inVector);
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
    bool StartsFloat();
    std::vector<std::pair<double, SceneColor>> ParseColorMap();
    // Takes the "{" of a block and the identifier of a Value::Kind `kind`
    // that may start it; the texture that identifier holds, or null.
    const SceneTexture *OpenBlock(int kind);
    void ParsePigment(ScenePattern *pigment);
    void ParseNormal(ScenePattern *normal);
    void ParseFinish(SceneFinish *finish);
    void ParseTexture(SceneTexture *texture);
    void ParseImageMap(ScenePattern *pattern, bool bumpMap);
    bool ParseTransform(const std::string &word, SceneTransform *transform);
    SceneTransform ParseTransformBlock();
    bool ParsePatternValue(const std::string &word, ScenePattern *pattern);

    const Value *Lookup(const std::string &name) const;
    // Why `word` cannot stand in `part` ("a pigment", ...).
    std::string InPart(const std::string &word, const char *part) const;
    void Store(const std::string &name, Value value, bool local);

    std::vector<std::string> includeFolders_;
    std::vector<std::string> files_;
    std::vector<Source> sources_;
    std::vector<Frame> frames_;
    std::vector<std::map<std::string, std::shared_ptr<Value>>> scopes_;
    std::set<std::string> macros_;
    std::vector<Declaration> declarations_;
    std::map<std::string, size_t> declared_;
    std::string error_;
    SceneToken last_;  // the last token taken, where a refusal points
    SceneToken end_;   // what Peek gives after the last file
    size_t tokenCount_ = 0;
    size_t tokensRead_ = 0;
    int includes_ = 0;
    long loopSteps_ = 0;
    int nesting_ = 0;
    double version_ = 3.7;
    bool defaultsChanged_ = false;
    WorkingGamma editorGamma_;
    std::optional<WorkingGamma> fileGamma_;  // #default changed what POV-Ray starts a texture from
};
