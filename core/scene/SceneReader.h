#pragma once
// Reads POV-Ray scene files as POV-Ray 3.7 would, far enough to know every
// texture, pigment, normal and finish they declare: #include, #declare and
// #local of numbers, vectors, colors, color maps, transforms and the texture
// parts, expressions, #if, #ifdef, #ifndef, #elseif, #switch, #while and
// #for, macros. File directives are stepped over without being run; nothing
// is ever written or executed, no file is read but the ones #include names,
// and every input is bounded (file size, tokens, includes, nesting, loop
// steps, macro calls, memory, time).

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/PovLanguage.h"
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
    static constexpr int kMaxMacroDepth = 64;
    static constexpr size_t kMaxHeldBytes = 256u << 20;  // what one file's declarations hold
    // Tokens taken or stepped over in one read, loops and macros included.
    static constexpr size_t kMaxTokensRead = 50000000;
    // Parts of one texture, pigment or normal, its entries' included: what
    // copies of identifiers in maps may make of a few tokens.
    static constexpr size_t kMaxParts = 16384;

    // What a read answers to while it runs.
    struct Watch {
        std::chrono::steady_clock::duration timeLimit = std::chrono::seconds(60);  // per file read
        const std::atomic<bool> *cancelled = nullptr;  // set from any thread: the read stops
        // How far through the file read, 0 to 1; called on the reading thread.
        std::function<void(double)> progress;
    };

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

    void SetWatch(Watch watch) { watch_ = std::move(watch); }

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
    struct Macro;
    struct Mark;

    // Tokens, with directives run and macros called as they come. A token
    // stays where it is for the whole read: references to it stay good.
    const SceneToken &Next();
    // Whether a number or on/off (true, yes, ...) comes next: the value of
    // an item that stands alone for "on".
    bool StartsSwitch();
    // After "reflection": its value or block, into the finish.
    void ParseIrid(SceneFinish *finish);
    void ParseReflection(SceneFinish *finish);
    const SceneToken &Peek();
    // Without running directives; a macro's body flows into what follows
    // its call, a file's end ends what is being read.
    const SceneToken &RawPeek();
    const SceneToken &RawNext();
    // The token after the next one in the same source, or null.
    const SceneToken *PeekAfter() const;
    void CloseSource();
    void Release();
    void CountToken(const SceneToken &at);
    // Counts `tokens` worth of work towards the read's limits, and sees to
    // its time limit, a cancel and the progress now and then.
    void Spend(size_t tokens, const SceneToken &at);
    // Steps over the next token of `source`, counted.
    const SceneToken &Skip(Source *source);
    // Where the reading stands, to go back there when a value is skipped.
    Mark Here() const;
    // Whether the source of `mark` is still open, for GoBack.
    bool CanGoBack(const Mark &mark) const;
    void GoBack(const Mark &mark);
    bool PeekSymbol(const char *symbol);
    // The next token, unless a directive comes first.
    bool RawSymbol(const char *symbol);
    bool PeekWord(const char *word);
    void Expect(const char *symbol);
    std::string ExpectWord();
    [[noreturn]] void Fail(const SceneToken &at, const std::string &message);
    [[noreturn]] void Refuse(const std::string &reason);

    void OpenFile(const std::string &path, const SceneToken *from);
    void DefineMacro(const SceneToken &directive);
    void CallMacro(const SceneToken &name);
    std::string FindInclude(const std::string &name, int fromFile) const;
    // The absolute path of an image file named in `fromFile`.
    std::string ImagePath(const std::string &written, int fromFile) const;
    void Directive(const SceneToken &directive);
    void Conditional(const SceneToken &directive);
    void Other(const SceneToken &directive);
    // Steps over an #if, #while, #for or #switch whose condition cannot be
    // decided for `reason`; what it would declare is skipped.
    void Undecided(const SceneToken &directive, const std::string &reason);
    void ParseDefault();
    void Declare(const SceneToken &directive, bool local);
    void Record(const SceneToken &name, int depth, Value value, bool local);
    // Up to the #end of `from` (or its #else or #elseif with `stopAtElse`);
    // the names of the #declare (false) and #local (true) stepped over go
    // to `declared`.
    void SkipBranch(const SceneToken &from, bool stopAtElse, std::string *stoppedAt,
                    std::vector<std::pair<const SceneToken *, bool>> *declared = nullptr);
    void SkipToCase(const SceneToken &from, double value);
    void SkipParenthesized();
    void SkipValue();
    void SkipObject();
    void SkipRestOfBlock();
    void PopFrame();
    // Fails unless as many sources are open as `sources`.
    void SameFile(const SceneToken &directive, size_t sources);

    Value ParseValue();
    Value ParseExpression(bool inVector);
    Value ParseTernary(bool inVector);
    Value ParseBinary(int level, bool inVector);
    Value ParseUnary(bool inVector);
    Value ParsePostfix(bool inVector);
    Value ParsePrimary(bool inVector);
    Value CallFunction(const SceneToken &name);
    Value StringFunction(const SceneToken &name, const std::vector<Value> &args);
    double ParseFloat();
    std::array<double, 3> ParseVector3();
    SceneColor ParseColor();
    bool StartsColor();
    bool StartsFloat();
    std::vector<std::pair<double, SceneColor>> ParseColorMap();
    // Takes the "{" of a block and the identifier of a Value::Kind `kind`
    // that may start it; the texture that identifier holds, or null.
    const SceneTexture *OpenBlock(int kind);
    // The identifier that may start a body (OpenBlock without the "{").
    const SceneTexture *StartBody(int kind);
    // "{ body }" of each; a body alone is a map entry's, up to "]".
    void ParsePigment(ScenePattern *pigment);
    void ParsePigmentBody(ScenePattern *pigment, const char *closer);
    void ParseNormal(ScenePattern *normal);
    void ParseNormalBody(ScenePattern *normal, const char *closer);
    void ParseFinish(SceneFinish *finish);
    void ParseTexture(SceneTexture *texture);
    void ParseTextureBody(SceneTexture *texture, const char *closer);
    // A pattern's keyword `word` in a part of that use (not taken when it is
    // none), what follows it on its line (a gradient's axis, an amount,
    // pigment_pattern's pigment) and a list of parts: the textures of a list
    // go into `texture`, other parts into `pattern`'s entries.
    bool ParsePatternStart(const std::string &word, ScenePattern *pattern, PovLanguage::Use use,
                           SceneTexture *texture = nullptr);
    // After the map keyword `keyword`: "{ [value body] ... }", or the
    // identifier of a map of that keyword, whose entries it takes. The
    // bodies are of that use; a texture map's go into `texture`, others into
    // `pattern`'s entries, whose reasons take those of the map.
    void ParseMapInto(const std::string &keyword, ScenePattern *pattern, SceneTexture *texture, PovLanguage::Use use,
                      bool weights);
    void ParseSlopeMap(ScenePattern *normal);
    // An entry of a map or list, unless it would nest too deep, make the
    // map too long or the part too large: then a reason of `into`.
    void AddEntry(ScenePattern *into, std::vector<SceneEntry> *entries, double value, ScenePattern part);
    void AddTextureEntry(SceneTexture *into, double value, SceneTexture part);
    void ParseImageMap(ScenePattern *pattern, bool bumpMap);
    bool ParseTransform(const std::string &word, SceneTransform *transform);
    SceneTransform ParseTransformBlock();
    bool ParsePatternValue(const std::string &word, ScenePattern *pattern);
    // The block after "warp", as the language table describes the warp.
    void ParseWarp(ScenePattern *pattern);
    // The values a pattern of the table has right after its keyword
    // (PovLanguage::Item::Leading), into its items.
    void ParseLeadingValues(ScenePattern *pattern);

    const Value *Lookup(const std::string &name) const;
    // An identifier or a macro of that name (#ifdef, defined()).
    bool Defined(const std::string &name) const;
    // Why `word` cannot stand in `part` ("a pigment", ...).
    std::string InPart(const std::string &word, const char *part) const;
    void Store(const std::string &name, Value value, bool local);

    std::vector<std::string> includeFolders_;
    std::vector<std::string> files_;
    int readFile_ = 0;  // the file Read was given
    std::vector<Source> sources_;
    std::vector<Frame> frames_;
    std::vector<std::map<std::string, std::shared_ptr<Value>>> scopes_;
    std::map<std::string, std::shared_ptr<const Macro>> macros_;
    // Every token list of the read in progress, so that no token moves.
    std::vector<std::shared_ptr<const std::vector<SceneToken>>> kept_;
    Watch watch_;
    std::chrono::steady_clock::time_point deadline_;
    std::vector<Declaration> declarations_;
    std::map<std::string, size_t> declared_;
    std::vector<size_t> heldBy_;  // what each declaration holds, about
    size_t held_ = 0;
    std::string error_;
    const SceneToken *last_ = nullptr;  // the last token taken, where a refusal points
    SceneToken end_;   // what Peek gives after the last file
    size_t tokenCount_ = 0;
    size_t tokensRead_ = 0;
    size_t nextCheck_ = 0, nextProgress_ = 0;
    int includes_ = 0;
    long loopSteps_ = 0;
    int nesting_ = 0;
    int macroDepth_ = 0;
    double version_ = 3.7;
    SceneTexture defaults_;  // what #default made of POV-Ray's defaults
    WorkingGamma editorGamma_;
    std::optional<WorkingGamma> fileGamma_;  // the file's assumed_gamma, once it has set one
};
