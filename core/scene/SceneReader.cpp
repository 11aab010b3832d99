/*
 * Runs a POV-Ray file as far as its declarations need: directives, includes, macros, loops and
 * expressions are executed, while scene objects are only checked for paired braces. Read drives a
 * stack of token sources; Peek and Next carry out the directives and macro calls in their way, the
 * Raw forms run no directive. Parsing descends from values to textures and their parts, with
 * expressions beneath, and Record files each result. Fail ends the whole read; Refuse gives up one
 * value, after which GoBack rewinds and the value is skipped with its reason. Sources and scopes
 * are pushed and popped together.
 */
#include "scene/SceneReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "kit/FileIO.h"
#include "model/EntryList.h"
#include "model/PovLanguage.h"
#include "model/Warp.h"
#include "scene/SceneLexer.h"

namespace {

const double kPi = 3.14159265358979323846;

bool IsOneOf(const std::string &word, std::initializer_list<const char *> words)
{
    for (const char *w : words)
        if (word == w)
            return true;
    return false;
}

// The leading 's' marks the sRGB forms. ParseColor cuts it off, so both halves of the list share
// the handling of components.
const std::initializer_list<const char *> kRgbWords = {"rgb", "rgbf", "rgbt", "rgbft", "srgb", "srgbf", "srgbt", "srgbft"};
const std::initializer_list<const char *> kColorParts = {"red", "green", "blue", "filter", "transmit"};

// Words ParsePatternStart accepts without asking the language table. A pattern absent here can
// still be read if the table knows it by its keywords or its parts.
const std::initializer_list<const char *> kPigmentPatterns = {
    "agate",   "bozo",   "checker", "crackle", "cylindrical", "dents", "granite", "gradient",
    "hexagon", "leopard", "mandel", "marble",  "onion",       "quilted", "spherical", "spiral1",
    "spiral2", "wood",   "wrinkles", "ripples", "waves",      "radial"};
const std::initializer_list<const char *> kNormalPatterns = {"agate",   "bumps", "crackle", "dents",
                                                             "granite", "marble", "leopard", "onion",
                                                             "wood",    "wrinkles", "ripples", "waves"};
// POV-Ray's other patterns, named in the reason when they are used.
const std::initializer_list<const char *> kOtherPatterns = {
    "average",  "boxed",   "brick",    "bumps",    "cells",   "cubic",    "density_file", "facets",
    "function", "gradient", "hexagon", "image_pattern", "julia", "magnet", "object",   "pavement",
    "pigment_pattern", "planar", "potential", "spotted", "square", "tiling", "triangular", "checker",
    "agate",    "bozo",    "crackle",  "cylindrical", "mandel", "quilted", "radial", "spherical", "spiral1",
    "spiral2",  "slope",   "aoi"};
// ParseImageMap expects a file name right after one of these words and keeps the word as the
// image's type.
const std::initializer_list<const char *> kImageTypes = {"gif", "tga", "iff", "ppm", "pgm",  "png",
                                                         "jpeg", "tiff", "sys", "exr", "hdr", "bmp"};

// Begins with a verb because callers put a subject in front: Undecided makes it "declared under a
// #if that uses Foo, which is not declared".
std::string Undeclared(const std::string &word) { return "uses " + word + ", which is not declared"; }

// The article is part of the text. InPart cuts off the first two characters, so a description
// passed to it must begin with "a ", as those of the maps do. A word the table lacks is taken for
// an object and gives, say, "an object (sphere)".
std::string Describe(const std::string &word)
{
    static const std::pair<const char *, const char *> kWhat[] = {
        {"material", "a material"},     {"interior", "an interior"},     {"media", "a media"},
        {"camera", "a camera"},         {"light_source", "a light"},     {"array", "an array"},
        {"function", "a function"},     {"spline", "a spline"},          {"pigment_map", "a pigment map"},
        {"normal_map", "a normal map"}, {"slope_map", "a slope map"},    {"texture_map", "a texture map"},
        {"density", "a density"},       {"density_map", "a density map"}, {"interior_texture", "an interior texture"},
        {"fog", "a fog"},               {"rainbow", "a rainbow"},        {"sky_sphere", "a sky sphere"},
        {"photons", "photon settings"}, {"radiosity", "radiosity settings"}, {"dictionary", "a dictionary"},
    };
    for (const auto &what : kWhat)
        if (word == what.first)
            return what.second;
    return "an object (" + word + ")";
}

}  // namespace

// One evaluated value, tagged by its kind. Numbers of every shape share `v`. A pigment, normal,
// finish, texture or part map sits in `texture`, of which only the part that `kind` names counts;
// the pointer is shared and to const, so copying a Value does not copy the texture.
struct SceneReader::Value {
    // kPartMap: a pigment, normal, texture or slope map (`text` its
    // keyword), its entries in `texture` as a texture holds them.
    enum Kind {
        kFloat, kVector, kColor, kString, kColorMap, kTransform, kPigment, kNormal, kFinish, kTexture, kPartMap, kOther
    };
    Kind kind = kFloat;
    // 1 for a float, 2 to 5 for a vector and 5 for a color; the operators use it to bring both
    // sides to one shape.
    int size = 1;  // components of a vector or color
    std::array<double, 5> v{};
    std::string text;  // a string; what a kOther is
    std::vector<std::pair<double, SceneColor>> colorMap;
    SceneTransform transform;
    std::shared_ptr<const SceneTexture> texture;
    // Also set on a kPartMap whose entries hold something the model cannot.
    std::string unsupported;  // why a kOther could not be read

    static Value Float(double f)
    {
        Value value;
        value.v[0] = f;
        return value;
    }
    bool Numeric() const { return kind == kFloat || kind == kVector || kind == kColor; }
    // What copying it costs, in tokens: long strings and maps in a loop
    // count towards the read's limit.
    size_t Weight() const { return text.size() / 64 + colorMap.size() / 8; }
    // About what it holds in memory.
    size_t Bytes() const
    {
        // An estimate that Record adds up against kMaxHeldBytes. A texture shared by several
        // declarations is counted in full for each of them.
        size_t bytes = sizeof(Value) + text.size() + unsupported.size() + colorMap.size() * sizeof(colorMap[0]);
        if (texture) {
            // Entries, each about a part's size.
            bytes += sizeof(SceneTexture) * texture->Parts() + texture->unsupported.size() +
                     texture->finish.unsupported.size();
            for (const ScenePattern *part : {&texture->pigment, &texture->normal})
                bytes += part->list.size() * sizeof(part->list[0]) + part->colorMap.size() * sizeof(part->colorMap[0]) +
                         part->imagePath.size() + part->unsupported.size();
        }
        return bytes;
    }
};

// A file, or the body of a macro being called. Its tokens end with a kEnd.
struct SceneReader::Source {
    // Shared, because references to tokens are held after the source that read them has been
    // closed; kept_ keeps the lists alive until Release.
    std::shared_ptr<const std::vector<SceneToken>> tokens;
    size_t pos = 0;
    // Depth of includes: 0 for the file given to Read and one more for each #include. A macro
    // takes the depth of the source that calls it.
    int depth = 0;
    std::string canonical;  // of a file; "" for a macro
    bool macro = false;

    // The index stays in range because no reader advances past the kEnd that closes every list.
    const SceneToken &At() const { return (*tokens)[pos]; }
};

struct SceneReader::Macro {
    std::vector<std::string> parameters;
    std::shared_ptr<const std::vector<SceneToken>> body;  // without its #end, ending with a kEnd
};

// A place to return to. The counts of sources and frames belong to it, since the text read in
// between may have opened includes, macros or #if blocks that going back must undo. `tokens`
// identifies the source for CanGoBack.
struct SceneReader::Mark {
    size_t sources = 0, pos = 0, frames = 0;
    const std::vector<SceneToken> *tokens = nullptr;  // of the source it is in
};

// A block being run whose #end is still to come. A branch or loop that is not taken gets no frame,
// as it is skipped up to its #end at once.
struct SceneReader::Frame {
    enum Kind { kIf, kWhile, kFor, kSwitch };
    Kind kind = kIf;
    // Compared with the current source, so that an #end in a macro or an include cannot close a
    // block opened outside it.
    size_t source = 0;  // the index of the file it stands in
    size_t start = 0;   // a loop's condition, or its body (#for)
    std::string variable;
    double end = 0.0, step = 1.0;
    SceneToken at;
};

// `syntax`: POV-Ray would stop there. Otherwise the value being declared
// cannot be held, for the reason in `message`.
struct SceneReader::Failure {
    bool syntax = true;
    SceneToken at;
    std::string message;
};

namespace {

// Counts how deep the parsing functions stand, so that hostile nesting ends
// in an error instead of a stack overflow.
class NestingGuard {
public:
    // The depth is raised even when it goes past the limit, and the destructor lowers it in any
    // case, so the count balances when the caller throws.
    NestingGuard(int *depth, int limit) : depth_(depth) { tooDeep_ = ++*depth_ > limit; }
    ~NestingGuard() { --*depth_; }
    bool TooDeep() const { return tooDeep_; }

private:
    int *depth_;
    bool tooDeep_;
};

}  // namespace

SceneReader::SceneReader(std::vector<std::string> includeFolders) : includeFolders_(std::move(includeFolders))
{
    // The bottom scope, where #declare puts its variables. It stays for the life of the reader, so
    // scopes_ has one more element than sources_.
    scopes_.emplace_back();
}

SceneReader::~SceneReader() = default;

// Reads one file with all it includes; false leaves the message in error_. The results and
// counters of the last read are cleared, but variables, macros and defaults stay, so a file read
// later by the same object sees what earlier ones declared.
bool SceneReader::Read(const std::string &path)
{
    declarations_.clear();
    declared_.clear();
    heldBy_.clear();
    held_ = 0;
    error_.clear();
    includes_ = 0;
    tokenCount_ = 0;
    tokensRead_ = 0;
    nextCheck_ = 4096;
    nextProgress_ = 65536;
    loopSteps_ = 0;
    kept_.clear();
    last_ = nullptr;
    // Until a source has been closed, end_ belongs to no file, and an error at it is reported
    // under `path`.
    end_ = SceneToken();
    end_.file = -1;
    deadline_ = std::chrono::steady_clock::now() + watch_.timeLimit;
    try {
        OpenFile(path, nullptr);
        // Scene statements outside declarations: only their directives
        // matter, the defaults they set, and that their braces pair up. One
        // that cannot be read skips only what depends on it. Macros called
        // there make objects: they are not run.
        std::vector<const SceneToken *> open;
        for (;;) {
            const SceneToken *token = nullptr;
            try {
                // RawPeek returns the end of a file without closing it, so that is done here. Once
                // the outermost file is closed, sources_ is empty, end_ comes back and the loop
                // ends below.
                token = &RawPeek();
                if (token->kind == SceneToken::kEnd && !sources_.empty()) {
                    CloseSource();
                    continue;
                }
                token = &RawNext();
                if (token->kind == SceneToken::kDirective) {
                    Directive(*token);
                    continue;
                }
                if (open.empty() && token->kind == SceneToken::kWord && token->text == "default" &&
                    RawSymbol("{")) {
                    ParseDefault();
                    continue;
                }
                // Only global_settings holds it; the last one is the scene's.
                if (token->kind == SceneToken::kWord && token->text == "assumed_gamma") {
                    // A power of 0 or less is ignored, and so is one that cannot be worked out, as
                    // its refusal lands in the catch below.
                    if (RawPeek().kind == SceneToken::kWord && RawPeek().text == "srgb") {
                        RawNext();
                        fileGamma_ = WorkingGamma::Srgb();
                    } else if (const double power = ParseFloat(); power > 0) {
                        fileGamma_ = WorkingGamma::Power(power);
                    }
                    continue;
                }
            } catch (const Failure &failure) {
                if (failure.syntax)
                    throw;
                // A refusal outside a declaration costs only the tokens already consumed; reading
                // goes on with the next one.
                continue;
            }
            if (token->kind == SceneToken::kEnd)
                break;
            if (token->kind != SceneToken::kSymbol)
                continue;
            if (token->text == "{") {
                // Remembered so that an unclosed brace is reported where it stands and not at the
                // end of the file.
                open.push_back(token);
            } else if (token->text == "}") {
                if (open.empty())
                    Fail(*token, "A '}' that no '{' opened");
                open.pop_back();
            }
        }
        if (!open.empty())
            Fail(*open.back(), "No '}' closes this '{'");
        Release();
        return true;
    } catch (const Failure &failure) {
        // A failure without a valid file index, such as the file itself not opening, is put down
        // to `path`.
        std::string file = failure.at.file >= 0 && size_t(failure.at.file) < files_.size()
                               ? files_[size_t(failure.at.file)]
                               : path;
        error_ = failure.at.line > 0 ? file + ":" + std::to_string(failure.at.line) + ": " + failure.message
                                     : file + ": " + failure.message;
        // A failure leaves the stacks and counters part way. They are brought back to rest so that
        // another file can be read; of the scopes only the bottom one remains.
        sources_.clear();
        frames_.clear();
        scopes_.resize(1);
        macroDepth_ = 0;
        nesting_ = 0;
        Release();
        return false;
    }
}

void SceneReader::Release()
{
    // The files' tokens; macros keep their bodies for the files after.
    last_ = nullptr;
    // last_ is dropped before this because it points into these lists.
    kept_.clear();
}

// ---- Tokens ----

const SceneToken &SceneReader::RawPeek()
{
    // A macro that has ended is closed here, so its last token is followed directly by what stands
    // after the call. The end of a file is returned instead and stays until Peek or Read closes
    // it, so looking ahead with this function does not run on into the including file.
    while (!sources_.empty()) {
        const SceneToken &token = sources_.back().At();
        if (token.kind != SceneToken::kEnd || !sources_.back().macro)
            return token;
        CloseSource();
    }
    return end_;
}

const SceneToken &SceneReader::RawNext()
{
    // The end is returned without counting or advancing, so asking again gives it again. Any other
    // token counts towards the read's limit and is kept in last_, from which Refuse takes its
    // position.
    const SceneToken &token = RawPeek();
    if (token.kind == SceneToken::kEnd)
        return token;
    CountToken(token);
    last_ = &token;
    ++sources_.back().pos;
    return token;
}

const SceneToken *SceneReader::PeekAfter() const
{
    // Looks one token further without running anything. There is one to look at, since the current
    // token is not the kEnd that closes the list.
    if (sources_.empty() || sources_.back().At().kind == SceneToken::kEnd)
        return nullptr;
    return &(*sources_.back().tokens)[sources_.back().pos + 1];
}

// Gives the next token of the statement being parsed. Directives and macro calls in front of it
// are carried out first, so a call may open or close sources, change variables or throw.
// References to tokens survive it because kept_ owns them; a reference to a Source may not, as
// sources_ can grow.
const SceneToken &SceneReader::Peek()
{
    for (;;) {
        const SceneToken &token = RawPeek();
        if (token.kind == SceneToken::kEnd && !sources_.empty()) {
            CloseSource();
        } else if (token.kind == SceneToken::kDirective) {
            RawNext();
            Directive(token);
        } else if (token.kind == SceneToken::kWord && macros_.count(token.text) != 0 && Lookup(token.text) == nullptr) {
            // A variable of the same name hides the macro. The name is consumed before the call,
            // which expects its '(' next.
            RawNext();
            CallMacro(token);
        } else {
            return token;
        }
    }
}

const SceneToken &SceneReader::Next()
{
    // Peek first clears away directives and macro calls, so RawNext then takes the very token Peek
    // found.
    Peek();
    return RawNext();
}

void SceneReader::CloseSource()
{
    // Pops the source together with its scope, which ends the #local variables made in it. A block
    // still open in it is an error at this point, since its #end can no longer come.
    const Source &source = sources_.back();
    if (!frames_.empty() && frames_.back().source == sources_.size() - 1)
        Fail(frames_.back().at, "No #end closes this #" + frames_.back().at.text);
    if (source.macro)
        --macroDepth_;
    // The outermost source leaves its end token behind, so RawPeek still has something to return,
    // with a file and a line for messages.
    if (sources_.size() == 1)
        end_ = source.At();
    sources_.pop_back();
    scopes_.pop_back();
}

void SceneReader::CountToken(const SceneToken &at) { Spend(1, at); }

void SceneReader::Spend(size_t tokens, const SceneToken &at)
{
    // Tokens read or skipped cost 1 and copies their weight, so a loop that reads little but
    // copies much reaches the limit too. The limit is tested on each call, cancellation and the
    // deadline only after another 4096, and progress after 65536, which keeps the clock from being
    // asked for every token.
    tokensRead_ += tokens;
    if (tokensRead_ > kMaxTokensRead)
        Fail(at, "The file takes too long to read (more than " + std::to_string(kMaxTokensRead / 1000000) +
                     " million tokens, a loop that does not end?)");
    if (tokensRead_ < nextCheck_)
        return;
    const bool report = tokensRead_ >= nextProgress_;
    nextCheck_ = tokensRead_ + 4096;
    if (report)
        nextProgress_ = tokensRead_ + 65536;
    if (watch_.cancelled != nullptr && watch_.cancelled->load(std::memory_order_relaxed))
        Fail(at, "Cancelled");
    if (std::chrono::steady_clock::now() > deadline_)
        Fail(at, "The file takes too long to read (more than " +
                     std::to_string(std::chrono::duration_cast<std::chrono::seconds>(watch_.timeLimit).count()) +
                     " s)");
    // Progress is the position in the outermost file, so it stands still during an include and
    // goes back when a loop there repeats.
    if (watch_.progress && report && !sources_.empty())
        watch_.progress(double(sources_.front().pos) / double(sources_.front().tokens->size()));
}

SceneReader::Mark SceneReader::Here() const
{
    // With no source open the mark keeps `sources` at 0, which CanGoBack rejects.
    Mark mark;
    mark.sources = sources_.size();
    mark.pos = sources_.empty() ? 0 : sources_.back().pos;
    mark.frames = frames_.size();
    mark.tokens = sources_.empty() ? nullptr : sources_.back().tokens.get();
    return mark;
}

bool SceneReader::CanGoBack(const Mark &mark) const
{
    // The source the mark was made in must still be on the stack. Its token list is compared as
    // well, because it may have ended and another source taken its index.
    return mark.sources > 0 && sources_.size() >= mark.sources &&
           sources_[mark.sources - 1].tokens.get() == mark.tokens;
}

void SceneReader::GoBack(const Mark &mark)
{
    // Frames opened since the mark go first, and the sources above it go without CloseSource,
    // whose check for open blocks would throw. Frames closed since then cannot be restored, hence
    // the minimum. Variables set in the scopes that remain keep their new values.
    frames_.resize(std::min(frames_.size(), mark.frames));
    while (sources_.size() > mark.sources) {
        if (sources_.back().macro)
            --macroDepth_;
        sources_.pop_back();
        scopes_.pop_back();
    }
    sources_.back().pos = mark.pos;
}

// Runs pending directives through Peek. Where a value may already be complete, RawSymbol is the
// one to use, so that the next declaration is not run too early.
bool SceneReader::PeekSymbol(const char *symbol)
{
    const SceneToken &token = Peek();
    return token.kind == SceneToken::kSymbol && token.text == symbol;
}

bool SceneReader::RawSymbol(const char *symbol)
{
    const SceneToken &token = RawPeek();
    return token.kind == SceneToken::kSymbol && token.text == symbol;
}

bool SceneReader::PeekWord(const char *word)
{
    const SceneToken &token = Peek();
    return token.kind == SceneToken::kWord && token.text == word;
}

void SceneReader::Expect(const char *symbol)
{
    const SceneToken &token = Next();
    if (token.kind != SceneToken::kSymbol || token.text != symbol)
        Fail(token, std::string("Expected '") + symbol + "', found " +
                        (token.kind == SceneToken::kEnd ? std::string("the end of the file") : "'" + token.text + "'"));
}

std::string SceneReader::ExpectWord()
{
    // Names follow their directive or '(' at once, and are never a macro's call.
    const SceneToken &token = RawNext();
    if (token.kind != SceneToken::kWord)
        Fail(token, "Expected an identifier");
    return token.text;
}

void SceneReader::Fail(const SceneToken &at, const std::string &message)
{
    throw Failure{true, at, message};
}

// Gives up only the value being read: Declare, ParseDefault, Directive and Read catch this
// failure, the first three by rewinding to a mark. The Refuse methods of patterns, finishes and
// textures are different: they note a reason and parsing goes on.
void SceneReader::Refuse(const std::string &reason)
{
    throw Failure{false, last_ != nullptr ? *last_ : end_, reason};
}

// ---- Files ----

void SceneReader::OpenFile(const std::string &path, const SceneToken *from)
{
    // Checks and tokenizes a file and puts it on the stack; none of it is run yet. `from` is the
    // token that asked for it, or null for the file given to Read, which also becomes readFile_.
    SceneToken at;
    if (from != nullptr)
        at = *from;
    else
        at.file = -1;
    const int depth = from == nullptr ? 0 : sources_.back().depth + 1;
    if (depth > kMaxIncludeDepth)
        Fail(at, "#include nested more than " + std::to_string(kMaxIncludeDepth) + " deep");
    // Counts the file given to Read as well, and a file included repeatedly each time.
    if (++includes_ > kMaxIncludes)
        Fail(at, "More than " + std::to_string(kMaxIncludes) + " files included");
    std::error_code error;
    // Canonical paths let the comparison see through links and "..". A file may be included again
    // later, but not while it is still open.
    const std::string canonical = std::filesystem::weakly_canonical(path, error).string();
    for (const Source &open : sources_)
        if (open.canonical == canonical)
            Fail(at, "\"" + path + "\" includes itself");

    // O_NONBLOCK keeps the call from waiting for a writer when the path is a named pipe; the test
    // for a regular file then turns the pipe away.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // Zeroed because the size message below reads it even when fstat has failed.
    struct stat info {};
    std::string text;
    bool read = false;
    if (fd >= 0) {
        read = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && kit::ReadAll(fd, kMaxFileBytes, &text);
        ::close(fd);
    }
    if (!read) {
        if (fd >= 0 && S_ISREG(info.st_mode) && info.st_size > off_t(kMaxFileBytes))
            Fail(at, "\"" + path + "\" is larger than " + std::to_string(kMaxFileBytes >> 20) + " MB");
        Fail(at, from == nullptr ? "cannot be read" : "Cannot open \"" + path + "\"");
    }
    files_.push_back(path);
    const int file = int(files_.size() - 1);
    if (from == nullptr)
        readFile_ = file;
    auto tokens = std::make_shared<std::vector<SceneToken>>();
    int errorLine = 0;
    std::string message;
    // The lexer may add what is left of kMaxTokens for the whole read. The minimum keeps the
    // subtraction from wrapping around below zero.
    if (!SceneLexer::Tokenize(text, file, kMaxTokens - std::min(kMaxTokens, tokenCount_), tokens.get(), &errorLine,
                              &message)) {
        SceneToken where;
        where.file = file;
        where.line = errorLine;
        Fail(where, message);
    }
    tokenCount_ += tokens->size();
    // The closing kEnd that every source relies on. It takes the line of the last token, so an
    // error at the end of the file points near it.
    SceneToken end;
    end.file = file;
    end.line = tokens->empty() ? 1 : tokens->back().line;
    tokens->push_back(end);
    Source source;
    source.tokens = tokens;
    source.depth = depth;
    source.canonical = canonical;
    kept_.push_back(std::move(tokens));
    // Each source is pushed with a scope for its #local variables, as CloseSource and GoBack pop
    // the two together.
    sources_.push_back(std::move(source));
    scopes_.emplace_back();
}

// An absolute name is taken as it is or not at all. Any other is looked for beside the including
// file, then in the include folders in their order; an empty result means it was not found. The
// error_code overload keeps a folder that cannot be examined from throwing.
std::string SceneReader::FindInclude(const std::string &name, int fromFile) const
{
    auto isFile = [](const std::filesystem::path &candidate) {
        std::error_code error;
        return std::filesystem::is_regular_file(candidate, error);
    };
    const std::filesystem::path named(name);
    if (name.empty())
        return "";
    if (named.is_absolute())
        return isFile(named) ? name : "";
    std::vector<std::filesystem::path> folders;
    folders.push_back(std::filesystem::path(files_[size_t(fromFile)]).parent_path());
    for (const std::string &folder : includeFolders_)
        folders.emplace_back(folder);
    // Where it was found, absolute: declarations say where they come from.
    for (const auto &folder : folders) {
        const std::filesystem::path candidate = folder.empty() ? named : folder / named;
        std::error_code error;
        if (isFile(candidate))
            return std::filesystem::absolute(candidate, error).lexically_normal().string();
    }
    return "";
}

std::string SceneReader::ImagePath(const std::string &written, int fromFile) const
{
    // As POV-Ray looks when it renders the file read from its folder: there,
    // beside the file that names the image, then in the include folders.
    namespace fs = std::filesystem;
    const fs::path named(written);
    if (written.empty() || named.is_absolute())
        return written;
    // An image found nowhere still gets a path, in the folder of the file given to Read, so a
    // missing image does not fail the declaration.
    std::error_code error;
    const fs::path readFolder = fs::absolute(files_[size_t(readFile_)], error).parent_path();
    std::vector<fs::path> folders = {readFolder, fs::absolute(files_[size_t(fromFile)], error).parent_path()};
    for (const std::string &folder : includeFolders_)
        folders.push_back(fs::absolute(folder, error));
    for (const fs::path &folder : folders)
        if (fs::is_regular_file(folder / named, error))
            return (folder / named).lexically_normal().string();
    return (readFolder / named).lexically_normal().string();
}

// ---- Directives ----

void SceneReader::Directive(const SceneToken &directive)
{
    // Called with the directive already consumed. Conditionals and includes may need rewinding and
    // are dealt with here, the rest goes to Other. The guard is needed because a directive's
    // expression can itself run into directives through Peek.
    NestingGuard guard(&nesting_, kMaxNesting);
    if (guard.TooDeep())
        Fail(directive, "Nested too deeply");
    const std::string &name = directive.text;
    if (IsOneOf(name, {"if", "ifdef", "ifndef", "while", "for", "switch"})) {
        // A condition the file alone cannot decide (clock, rand, ...): the
        // whole construct is stepped over, and what it declares is skipped.
        const Mark mark = Here();
        try {
            Conditional(directive);
        } catch (const Failure &failure) {
            // A syntax error passes through, and so does a refusal when the source of the mark has
            // been closed, as there is nothing left to rewind to.
            if (failure.syntax || !CanGoBack(mark))
                throw;
            // Back to just behind the directive, so Undecided steps over every branch, even when
            // the refusal came from an #elseif after a first condition that was worked out.
            GoBack(mark);
            Undecided(directive, failure.message);
        }
        return;
    }
    if (name == "include") {
        const SceneToken &file = Peek();
        const Mark mark = Here();
        std::string fileName;
        try {
            const Value value = ParseExpression(false);
            if (value.kind != Value::kString)
                Fail(file, "Expected the name of a file in quotes after #include");
            fileName = value.text;
        } catch (const Failure &failure) {
            if (failure.syntax || !CanGoBack(mark))
                throw;
            // Not opened: what uses its declarations is skipped as undeclared.
            GoBack(mark);
            SkipValue();
            return;
        }
        // The file of the name's own token decides where the search starts. For a name in a
        // macro's body that is the file the macro was written in, not the one that calls it.
        const std::string path = FindInclude(fileName, file.file);
        if (path.empty())
            Fail(file, "Cannot find the include file \"" + fileName + "\"");
        OpenFile(path, &file);
        return;
    }
    if (name.empty())
        Refuse("a lone #");
    Other(directive);
}

void SceneReader::Conditional(const SceneToken &directive)
{
    // Decides one construct. A frame is pushed only for a branch or loop that will run, with the
    // position at its first token; when none runs, the skip has already gone past the #end.
    // Conditions go through the ordinary expression code, which may close sources, hence the
    // SameFile checks.
    const std::string &name = directive.text;
    const size_t here = sources_.size();
    if (name == "if" || name == "ifdef" || name == "ifndef") {
        bool taken;
        if (name == "if") {
            taken = ParseFloat() != 0.0;
        } else {
            Expect("(");
            const std::string identifier = ExpectWord();
            Expect(")");
            // One comparison serves both: #ifdef takes its branch when the name is defined,
            // #ifndef when it is not.
            taken = Defined(identifier) == (name == "ifdef");
        }
        SameFile(directive, here);
        // Goes from one #else or #elseif to the next until a branch is taken. After #if (0) the
        // first stop may be an #elseif (1), whose condition is read from where the skip ended.
        // Reaching the #end leaves without a frame.
        while (!taken) {
            std::string stoppedAt;
            SkipBranch(directive, true, &stoppedAt);
            if (stoppedAt == "end")
                return;
            taken = stoppedAt == "else" || ParseFloat() != 0.0;
            SameFile(directive, here);
        }
        Frame frame;
        frame.kind = Frame::kIf;
        frame.source = sources_.size() - 1;
        frame.at = directive;
        frames_.push_back(frame);
    } else if (name == "while") {
        // The position of the condition, not of the body, as the #end returns here to evaluate it
        // again.
        const size_t start = sources_.back().pos;
        const bool run = ParseFloat() != 0.0;
        SameFile(directive, here);
        if (!run) {
            SkipBranch(directive, false, nullptr);
            return;
        }
        Frame frame;
        frame.kind = Frame::kWhile;
        frame.source = sources_.size() - 1;
        frame.start = start;
        frame.at = directive;
        frames_.push_back(frame);
    } else if (name == "for") {
        Expect("(");
        Frame frame;
        frame.kind = Frame::kFor;
        frame.variable = ExpectWord();
        Expect(",");
        const double first = ParseFloat();
        Expect(",");
        frame.end = ParseFloat();
        if (PeekSymbol(",")) {
            Next();
            frame.step = ParseFloat();
        }
        Expect(")");
        SameFile(directive, here);
        if (frame.step == 0.0)
            Fail(directive, "A #for with a step of 0 never ends");
        // Stored before the test, so the variable exists even when the loop does not run.
        Store(frame.variable, Value::Float(first), false);
        // A positive step runs while the variable is at most the end, a negative one while it is
        // at least the end. #for (I, 5, 1) with the default step of 1 therefore runs zero times.
        if (frame.step > 0 ? first > frame.end : first < frame.end) {
            SkipBranch(directive, false, nullptr);
            return;
        }
        frame.source = sources_.size() - 1;
        // Unlike in #while this is the start of the body: the #end tests the stored end and step
        // without reading the header again.
        frame.start = sources_.back().pos;
        frame.at = directive;
        frames_.push_back(frame);
    } else if (name == "switch") {
        const double value = ParseFloat();
        SameFile(directive, here);
        SkipToCase(directive, value);
    }
}

void SceneReader::Other(const SceneToken &directive)
{
    const std::string &name = directive.text;
    const size_t here = sources_.size();
    if (name == "declare" || name == "local") {
        Declare(directive, name == "local");
    } else if (name == "version") {
        version_ = ParseFloat();
        if (RawSymbol(";"))
            RawNext();
    } else if (name == "else" || name == "elseif") {
        if (frames_.empty() || (frames_.back().kind != Frame::kIf && frames_.back().kind != Frame::kSwitch))
            Fail(directive, "#" + name + " without #if");
        // In a #switch, a case falls through #else as through #case.
        if (frames_.back().kind == Frame::kIf) {
            // Running into this word means the branch before it was the one taken, so the rest up
            // to the #end is skipped and the block is over.
            SkipBranch(directive, false, nullptr);
            PopFrame();
        }
    } else if (name == "end") {
        // The innermost block must have been opened in this very source; a macro or an include
        // cannot end a block of its caller.
        if (frames_.empty() || frames_.back().source != sources_.size() - 1)
            Fail(directive, "#end without #if, #while, #for or #switch");
        Frame &frame = frames_.back();
        Source &source = sources_.back();
        // The counter runs over the whole read, so nested loops add up: 100 rounds of a loop of
        // 100 count more than 10000.
        if (++loopSteps_ > kMaxLoopSteps && (frame.kind == Frame::kWhile || frame.kind == Frame::kFor))
            Fail(directive, "A loop runs more than " + std::to_string(kMaxLoopSteps) + " times");
        if (frame.kind == Frame::kWhile) {
            // `after` is the place behind the #end. The condition is read again from its start; if
            // it holds, the position is already at the body, otherwise it is set back to `after`.
            Mark after = Here();
            source.pos = frame.start;
            bool again = false;
            try {
                again = ParseFloat() != 0.0;
            } catch (const Failure &failure) {
                // A condition that can no longer be decided ends the loop.
                if (failure.syntax || !CanGoBack(after))
                    throw;
                // With the present count of frames GoBack drops none of them, and PopFrame below
                // then removes the loop's own.
                after.frames = frames_.size();
                GoBack(after);
            }
            SameFile(directive, here);
            if (!again) {
                sources_.back().pos = after.pos;
                PopFrame();
            }
        } else if (frame.kind == Frame::kFor) {
            const Value *current = Lookup(frame.variable);
            if (current == nullptr || current->kind != Value::kFloat)
                Fail(directive, "The #for variable " + frame.variable + " is no longer a float");
            // #for (I, 1, 5, 2) runs with 1, 3 and 5; then 7 is stored, lies past the end, and
            // stays in I. The step is added to the variable's present value, so a body that
            // changes it changes the course of the loop.
            const double next = current->v[0] + frame.step;
            Store(frame.variable, Value::Float(next), false);
            if (frame.step > 0 ? next <= frame.end : next >= frame.end)
                source.pos = frame.start;
            else
                PopFrame();
        } else {
            PopFrame();
        }
    } else if (name == "case" || name == "range") {
        if (frames_.empty() || frames_.back().kind != Frame::kSwitch)
            Fail(directive, "#" + name + " without #switch");
        SkipParenthesized();  // falling through from the case before
    } else if (name == "break") {
        // Leaves the innermost #switch or loop, with the #if blocks inside it.
        size_t levels = 0;
        // Counts the frames to leave, from the innermost out to the first that is no #if. For a
        // #break in an #if in a #while that makes 2. If only #if blocks are open, the count
        // returns to 0 and the directive is an error.
        for (size_t i = frames_.size(); i-- > 0;) {
            ++levels;
            if (frames_[i].kind != Frame::kIf)
                break;
            if (i == 0)
                levels = 0;
        }
        if (levels == 0 || frames_.back().source != sources_.size() - 1)
            Fail(directive, "#break outside #switch, #while or #for");
        // Each turn skips to the next unmatched #end, so one SkipBranch goes with one frame.
        for (size_t i = 0; i < levels; ++i) {
            SkipBranch(directive, false, nullptr);
            PopFrame();
        }
    } else if (name == "macro") {
        DefineMacro(directive);
    } else if (name == "undef") {
        const std::string identifier = ExpectWord();
        // The name goes from every scope, but its entry in declarations_ stays.
        for (auto &scope : scopes_)
            scope.erase(identifier);
    } else if (name == "default") {
        ParseDefault();
    } else if (name == "error") {
        const SceneToken &message = Next();
        Fail(directive, message.kind == SceneToken::kString ? message.text : "#error");
    } else if (name == "debug" || name == "warning" || name == "render" || name == "statistics") {
        // Messages for POV-Ray's console: stepped over, never shown.
        const SceneToken &message = RawNext();
        if (message.kind == SceneToken::kWord && RawPeek().kind == SceneToken::kSymbol && RawPeek().text == "(")
            SkipParenthesized();
    } else if (name == "fopen") {
        // #fopen Name "file" read|write|append: never opened.
        RawNext();
        const SceneToken &file = RawNext();
        if (file.kind == SceneToken::kWord && RawPeek().kind == SceneToken::kSymbol && RawPeek().text == "(")
            SkipParenthesized();
        RawNext();
    } else if (name == "fclose") {
        RawNext();
    } else if (name == "read" || name == "write") {
        SkipParenthesized();
    } else if (name == "breakpoint") {
    } else {
        Fail(directive, "Unknown directive #" + name);
    }
}

void SceneReader::PopFrame() { frames_.pop_back(); }

void SceneReader::SameFile(const SceneToken &directive, size_t sources)
{
    // A condition that runs to the end of its file leaves no file to skip
    // or loop in.
    if (sources_.size() != sources)
        Fail(directive, "No #end closes this #" + directive.text);
}

void SceneReader::Undecided(const SceneToken &directive, const std::string &reason)
{
    // Runs nothing of the construct but records the names it declares as unreadable, so that a
    // later use can say why. A condition on rand() gives "declared under a #if that uses POV-Ray's
    // random numbers (rand)". An earlier value of such a name is replaced too, since the construct
    // might have changed it.
    std::vector<std::pair<const SceneToken *, bool>> names;
    SkipBranch(directive, false, nullptr, &names);
    for (const auto &name : names) {
        Value value;
        value.kind = Value::kOther;
        value.text = "something";
        value.unsupported = "declared under a #" + directive.text + " that " + reason;
        Record(*name.first, sources_.back().depth, std::move(value), name.second);
    }
}

void SceneReader::DefineMacro(const SceneToken &directive)
{
    // The header is read with the Raw functions alone, so a name or parameter that is also a
    // macro's is not called.
    const SceneToken &name = RawNext();
    if (name.kind != SceneToken::kWord)
        Fail(name, "Expected the name of the macro");
    auto macro = std::make_shared<Macro>();
    if (!RawSymbol("("))
        Fail(RawPeek(), "Expected '(' after the name of the macro");
    RawNext();
    while (!RawSymbol(")")) {
        if (!macro->parameters.empty()) {
            if (!RawSymbol(","))
                Fail(RawPeek(), "Expected ',' or ')' in the parameters of " + name.text);
            RawNext();
        }
        if (RawPeek().kind == SceneToken::kWord && RawPeek().text == "optional")
            RawNext();
        const SceneToken &parameter = RawNext();
        if (parameter.kind != SceneToken::kWord)
            Fail(parameter, "Expected the name of a parameter of " + name.text);
        macro->parameters.push_back(parameter.text);
    }
    RawNext();
    // The body up to its #end, kept for the calls: they may come from a
    // later file.
    Source &source = sources_.back();
    const size_t start = source.pos;
    SkipBranch(directive, false, nullptr);
    // After SkipBranch the position is behind the #end, so the body ends before pos - 1, where the
    // #end itself stands. A copy of that token becomes the closing kEnd, with its file and line
    // but without its text.
    auto body = std::make_shared<std::vector<SceneToken>>(source.tokens->begin() + long(start),
                                                          source.tokens->begin() + long(source.pos - 1));
    SceneToken end = (*source.tokens)[source.pos - 1];
    end.kind = SceneToken::kEnd;
    end.text.clear();
    body->push_back(end);
    macro->body = std::move(body);
    // An earlier macro of this name is replaced; a call in progress keeps the old body through the
    // pointer in its source.
    macros_[name.text] = std::move(macro);
}

void SceneReader::CallMacro(const SceneToken &name)
{
    // Evaluates the arguments in the caller's scopes, then puts the body on the stack with the
    // parameters as its scope. The body is not read here but by whoever asks for the next token.
    // The shared pointer keeps the macro alive should an argument define it anew.
    const std::shared_ptr<const Macro> macro = macros_.at(name.text);
    NestingGuard guard(&nesting_, kMaxNesting);  // a call in an argument of a call ...
    if (guard.TooDeep())
        Fail(name, "Nested too deeply");
    // nesting_ falls again when this function returns, before the body is read, so macros that
    // call themselves need a count of their own. It is lowered when the source goes.
    if (macroDepth_ >= kMaxMacroDepth)
        Fail(name, "Macros called more than " + std::to_string(kMaxMacroDepth) + " deep");
    Expect("(");
    std::map<std::string, std::shared_ptr<Value>> parameters;
    for (size_t i = 0; i < macro->parameters.size(); ++i) {
        if (i > 0)
            Expect(",");
        // Each parameter gets a Value of its own. A #declare of its name in the body finds this
        // scope first and so leaves the variable that was passed unchanged.
        parameters[macro->parameters[i]] = std::make_shared<Value>(ParseValue());
    }
    Expect(")");
    Source source;
    source.tokens = macro->body;
    source.depth = sources_.empty() ? 0 : sources_.back().depth;
    source.macro = true;
    // Only the latest entry is compared, which is enough for a loop that calls just this macro to
    // add the body once.
    if (kept_.back() != macro->body)  // a macro may be defined anew while a call reads it
        kept_.push_back(macro->body);
    sources_.push_back(std::move(source));
    scopes_.push_back(std::move(parameters));
    ++macroDepth_;
}

void SceneReader::ParseDefault()
{
    // What every texture, pigment, normal and finish after it starts from.
    const Mark start = Here();
    try {
        // defaults_ is changed in place, block by block, so a second default adds to the first.
        Expect("{");
        for (;;) {
            const SceneToken &token = Peek();
            if (token.kind == SceneToken::kSymbol && token.text == "}")
                break;
            if (token.kind != SceneToken::kWord)
                Fail(token, token.kind == SceneToken::kEnd ? "Expected '}' to close the default"
                                                           : "Unexpected '" + token.text + "' in a default");
            Next();
            if (token.text == "texture") {
                ParseTexture(&defaults_);
            } else if (token.text == "pigment") {
                ParsePigment(&defaults_.pigment);
            } else if (token.text == "normal") {
                ParseNormal(&defaults_.normal);
            } else if (token.text == "finish") {
                ParseFinish(&defaults_.finish);
            } else if (RawSymbol("{")) {
                RawNext();
                SkipRestOfBlock();
                Expect("}");
            }
        }
        Expect("}");
    } catch (const Failure &failure) {
        if (failure.syntax || !CanGoBack(start))
            throw;
        // Noted on the defaults themselves, so that textures copied from them carry the reason.
        defaults_.Refuse("declared after a default that " + failure.message);
        GoBack(start);
        SkipValue();
    }
}

const SceneToken &SceneReader::Skip(Source *source)
{
    // Takes a token without running it but still counts it, so long skipped stretches fall under
    // the same limits. The caller has checked that it is not the kEnd.
    const SceneToken &token = source->At();
    CountToken(token);
    ++source->pos;
    return token;
}

// Steps over tokens to the #end of the current block, or with `stopAtElse` to its next #else or
// #elseif, and leaves the position behind it. `stoppedAt` receives that word and may be null only
// without `stopAtElse`. With `declared`, the names after #declare and #local are collected at any
// depth.
void SceneReader::SkipBranch(const SceneToken &from, bool stopAtElse, std::string *stoppedAt,
                             std::vector<std::pair<const SceneToken *, bool>> *declared)
{
    if (sources_.empty())
        Fail(from, "No #end closes this #" + from.text);
    Source &source = sources_.back();
    int depth = 0;
    while (source.At().kind != SceneToken::kEnd) {
        const SceneToken &token = Skip(&source);
        if (token.kind != SceneToken::kDirective)
            continue;
        if (declared != nullptr && (token.text == "declare" || token.text == "local") &&
            source.At().kind == SceneToken::kWord && source.At().text != "deprecated")
            declared->emplace_back(&source.At(), token.text == "local");
        // Every directive that an #end closes has to raise the depth, #macro included; one missing
        // here would let an inner #end finish the skip too early.
        if (IsOneOf(token.text, {"if", "ifdef", "ifndef", "switch", "while", "for", "macro"})) {
            ++depth;
        } else if (token.text == "end") {
            // At depth 0 this is the block's own #end; deeper down it only closes an inner one.
            // With one #if nested in the block, the first #end is met at depth 1 and the second at
            // 0.
            if (depth-- == 0) {
                if (stoppedAt != nullptr)
                    *stoppedAt = "end";
                return;
            }
        } else if (stopAtElse && depth == 0 && (token.text == "else" || token.text == "elseif")) {
            *stoppedAt = token.text;
            return;
        }
    }
    Fail(from, "No #end closes this #" + from.text);
}

// Walks the #switch to the first #case equal to the value, #range around it or #else, and leaves
// the position in that branch with a frame pushed. Without a match it goes past the #end and
// pushes nothing. Of the branches passed over, only the values of #case and #range are evaluated.
void SceneReader::SkipToCase(const SceneToken &from, double value)
{
    if (sources_.empty())
        Fail(from, "No #end closes this #switch");
    // The case values are parsed in between: the file is looked up anew.
    const size_t file = sources_.size() - 1;
    int depth = 0;
    while (sources_.size() == file + 1 && sources_[file].At().kind != SceneToken::kEnd) {
        const SceneToken &token = Skip(&sources_[file]);
        if (token.kind != SceneToken::kDirective)
            continue;
        if (IsOneOf(token.text, {"if", "ifdef", "ifndef", "switch", "while", "for", "macro"})) {
            ++depth;
            continue;
        }
        // Within a nested block only an #end counts, so the #case of an inner #switch is not taken
        // for one of this one.
        if (depth > 0) {
            if (token.text == "end")
                --depth;
            continue;
        }
        if (token.text == "end")
            return;
        bool matches = false;
        if (token.text == "case") {
            // Floats are compared exactly here, while a #range includes both of its ends.
            matches = ParseFloat() == value;
        } else if (token.text == "range") {
            Expect("(");
            const double low = ParseFloat();
            Expect(",");
            const double high = ParseFloat();
            Expect(")");
            matches = value >= low && value <= high;
        } else {
            matches = token.text == "else";
        }
        if (matches) {
            // A case value that ran past the end of its file has closed the source; the failure
            // below reports it.
            if (sources_.size() != file + 1)
                break;
            Frame frame;
            frame.kind = Frame::kSwitch;
            frame.source = file;
            frame.at = from;
            frames_.push_back(frame);
            return;
        }
    }
    Fail(from, "No #end closes this #switch");
}

void SceneReader::SkipParenthesized()
{
    const SceneToken &open = RawNext();
    if (open.kind != SceneToken::kSymbol || open.text != "(" || sources_.empty())
        Fail(open, "Expected '('");
    // The '(' already taken makes the depth 1, and the ')' that brings it to 0 is consumed as
    // well. Directives in between are passed over without being run.
    Source &source = sources_.back();
    int depth = 1;
    while (source.At().kind != SceneToken::kEnd) {
        const SceneToken &token = Skip(&source);
        if (token.kind == SceneToken::kSymbol && token.text == "(")
            ++depth;
        else if (token.kind == SceneToken::kSymbol && token.text == ")" && --depth == 0)
            return;
    }
    Fail(open, "No ')' closes this '('");
}

void SceneReader::SkipValue()
{
    // Up to a ';', a directive, or the end of a block, whichever comes first.
    if (sources_.empty())
        return;
    Source &source = sources_.back();
    int depth = 0;
    // Passes over a value that could not be read. A ';' or a directive counts only outside
    // brackets. A '}' that closes the outermost block ends the value, together with a ';' behind
    // it; a ')' or ']' does not, as more may follow, as in vrotate(x, y) * 2.
    while (source.At().kind != SceneToken::kEnd) {
        const SceneToken &token = source.At();
        if (depth == 0 && token.kind == SceneToken::kDirective)
            return;
        Skip(&source);
        if (token.kind != SceneToken::kSymbol)
            continue;
        if (depth == 0 && token.text == ";")
            return;
        if (token.text == "{" || token.text == "(" || token.text == "[") {
            ++depth;
        } else if (token.text == "}" || token.text == ")" || token.text == "]") {
            if (--depth <= 0 && token.text == "}") {
                if (source.At().kind == SceneToken::kSymbol && source.At().text == ";")
                    Skip(&source);
                return;
            }
            // A stray ')' must not leave the depth negative, or the next ';' would be missed.
            depth = std::max(depth, 0);
        }
    }
}

void SceneReader::SkipObject()
{
    // Its brackets and block, with the directives in them run: a macro's
    // body may have opened an #if around them.
    int depth = 0;
    for (;;) {
        // Outside brackets RawPeek is used, so that a directive after the object is not run before
        // the declaration is stored. For array[2] { ... } the loop passes the brackets, finds the
        // '{' at depth 0 and ends behind the '}' that closes it.
        const SceneToken &token = depth == 0 ? RawPeek() : Peek();
        if (token.kind == SceneToken::kEnd) {
            if (depth > 0)
                Fail(token, "Expected '}' to close the object");
            return;
        }
        const bool symbol = token.kind == SceneToken::kSymbol;
        if (symbol && (token.text == "{" || token.text == "(" || token.text == "[")) {
            ++depth;
        } else if (symbol && (token.text == "}" || token.text == ")" || token.text == "]")) {
            if (depth == 0)
                return;
            if (--depth == 0 && token.text == "}") {
                RawNext();
                return;
            }
        } else if (depth == 0) {
            return;
        }
        RawNext();
    }
}

void SceneReader::SkipRestOfBlock()
{
    if (sources_.empty())
        return;
    // Stops in front of the '}' that ends the current block and leaves it to the caller. Inner
    // braces are paired, and directives on the way are not run.
    Source &source = sources_.back();
    int depth = 0;
    while (source.At().kind != SceneToken::kEnd) {
        const SceneToken &token = source.At();
        if (token.kind == SceneToken::kSymbol && token.text == "}" && depth == 0)
            return;
        if (token.kind == SceneToken::kSymbol && token.text == "{")
            ++depth;
        else if (token.kind == SceneToken::kSymbol && token.text == "}")
            --depth;
        Skip(&source);
    }
}

// ---- Declarations ----

void SceneReader::Declare(const SceneToken &directive, bool local)
{
    // The name follows the directive: nothing runs in between.
    const SceneToken *named = &RawNext();
    if (named->kind == SceneToken::kWord && named->text == "deprecated") {
        // #declare deprecated [once] "message" Name = ...
        if (RawPeek().kind == SceneToken::kWord && RawPeek().text == "once")
            RawNext();
        if (RawPeek().kind == SceneToken::kString)
            RawNext();
        named = &RawNext();
    }
    const SceneToken &name = *named;
    if (name.kind != SceneToken::kWord)
        Fail(name, "Expected an identifier after #" + directive.text);
    if (PeekSymbol("[")) {  // an element of an array: nothing the model holds
        SkipValue();
        return;
    }
    Expect("=");
    // The value may end with the file: where it stands is taken now.
    const int depth = sources_.back().depth;
    const Mark start = Here();
    Value value;
    // The mark above stands behind the '=', so a refused value can be skipped as a whole from its
    // start.
    try {
        value = ParseValue();
        // Peek would run a directive that follows, perhaps the next #declare, before this value is
        // stored.
        if (RawSymbol(";"))
            RawNext();
    } catch (const Failure &failure) {
        if (failure.syntax)
            throw;
        // When the source of the mark is gone there is no place to start skipping from, so the
        // refusal becomes a failure of the read.
        if (!CanGoBack(start))
            Fail(name, "The value of " + name.text + " cannot be read: " + failure.message);
        GoBack(start);
        SkipValue();
        value = Value();
        value.kind = Value::kOther;
        value.text = "something";
        value.unsupported = failure.message;
    }

    Record(name, depth, std::move(value), local);
}

void SceneReader::Record(const SceneToken &name, int depth, Value value, bool local)
{
    // Files a value twice: in the scopes, where later expressions find it, and in declarations_,
    // the list of what the read found. A #local goes into the list too. A name declared again
    // keeps its first place there, with the new content.
    Declaration declaration;
    declaration.name = name.text;
    declaration.file = files_[size_t(name.file)];
    declaration.line = name.line;
    declaration.depth = depth;
    declaration.unsupported = value.unsupported;
    switch (value.kind) {
    case Value::kTexture: declaration.kind = Declaration::kTexture; break;
    case Value::kPigment: declaration.kind = Declaration::kPigment; break;
    case Value::kNormal: declaration.kind = Declaration::kNormal; break;
    case Value::kFinish: declaration.kind = Declaration::kFinish; break;
    case Value::kFloat: declaration.what = "a float"; break;
    case Value::kVector: declaration.what = "a vector"; break;
    case Value::kColor: declaration.what = "a color"; break;
    case Value::kString: declaration.what = "a string"; break;
    case Value::kColorMap: declaration.what = "a color map"; break;
    case Value::kPartMap: declaration.what = Describe(value.text); break;
    case Value::kTransform: declaration.what = "a transform"; break;
    case Value::kOther: declaration.what = value.text; break;
    }
    declaration.texture = value.texture;
    // Measured now, because the value is moved away in the next statement.
    const size_t bytes = value.Bytes() + declaration.name.size() + declaration.file.size();
    Store(name.text, std::move(value), local);

    const auto known = declared_.find(declaration.name);
    if (known != declared_.end()) {
        // heldBy_ runs parallel to declarations_. Taking the old size out first keeps a loop that
        // sets one variable many times from adding up to the limit.
        held_ -= heldBy_[known->second];
        heldBy_[known->second] = bytes;
        declarations_[known->second] = std::move(declaration);
    } else {
        declared_[declaration.name] = declarations_.size();
        declarations_.push_back(std::move(declaration));
        heldBy_.push_back(bytes);
    }
    held_ += bytes;
    if (held_ > kMaxHeldBytes)
        Fail(name, "The file declares more than " + std::to_string(kMaxHeldBytes >> 20) + " MB");
}

std::string SceneReader::InPart(const std::string &word, const char *part) const
{
    // Words the reason why something in a part cannot be kept. A known identifier gives "uses Foo,
    // which is no pigment", with the article of `part` cut off, or else the reason that identifier
    // itself was skipped.
    if (const Value *value = Lookup(word))
        return "uses " + word + ", " +
               (value->unsupported.empty() ? "which is no " + std::string(part + 2) : "which is skipped: " + value->unsupported);
    // POV-Ray's own words are all lower case; a word with a capital is an
    // identifier the file never declared (colors.inc not included, say).
    for (char c : word)
        if (c >= 'A' && c <= 'Z')
            return Undeclared(word);
    return word + " in " + part;
}

bool SceneReader::Defined(const std::string &name) const
{
    // A variable that was skipped as unreadable is stored as well, so it counts as defined.
    return Lookup(name) != nullptr || macros_.count(name) != 0;
}

const SceneReader::Value *SceneReader::Lookup(const std::string &name) const
{
    // The innermost scope comes first, so a parameter or a #local hides a variable of the same
    // name further out. The pointer is into the scope's own value and holds only until that name
    // is stored again or the scope goes.
    for (size_t i = scopes_.size(); i-- > 0;) {
        const auto found = scopes_[i].find(name);
        if (found != scopes_[i].end())
            return found->second.get();
    }
    return nullptr;
}

void SceneReader::Store(const std::string &name, Value value, bool local)
{
    auto shared = std::make_shared<Value>(std::move(value));
    if (local) {
        scopes_.back()[name] = shared;
        return;
    }
    // #declare changes a local of that name where there is one, as POV-Ray does.
    for (size_t i = scopes_.size(); i-- > 1;) {
        const auto found = scopes_[i].find(name);
        if (found != scopes_[i].end()) {
            found->second = shared;
            return;
        }
    }
    // The loop leaves out scope 0. It outlives every file and macro, so what an include declares
    // stays known after it ends.
    scopes_[0][name] = shared;
}

SceneReader::Value SceneReader::ParseValue()
{
    // Reads what may follow the '=' of a declaration or serve as a macro's argument. Parts, maps
    // and transforms are told by their word, identifiers of such things are returned whole, a
    // foreign word with a block is skipped as an object, and the rest goes to ParseExpression.
    const SceneToken &token = Peek();
    Value value;
    if (token.kind != SceneToken::kWord)
        return ParseExpression(false);
    const std::string &word = token.text;
    auto part = [&](Value::Kind kind) {
        Next();
        // Each part starts from the defaults; the rest of a part's texture
        // is POV-Ray's own.
        auto texture = std::make_shared<SceneTexture>();
        if (kind == Value::kTexture)
            *texture = defaults_;
        else if (kind == Value::kPigment)
            texture->pigment = defaults_.pigment;
        else if (kind == Value::kNormal)
            texture->normal = defaults_.normal;
        else
            texture->finish = defaults_.finish;
        if (kind == Value::kTexture) {
            ParseTexture(texture.get());
            // Further texture blocks become layers over the first. RawPeek looks for them, so
            // nothing behind the finished value is run.
            while (RawPeek().kind == SceneToken::kWord && RawPeek().text == "texture") {
                const SceneToken &at = Next();
                SceneTexture layer;
                ParseTexture(&layer);
                if (texture->patterned || layer.patterned)
                    Fail(at, texture->patterned ? "Cannot layer over a patterned texture"
                                                : "Cannot layer a patterned texture over another");
                texture->AddLayer(std::move(layer));
            }
        } else if (kind == Value::kPigment) {
            ParsePigment(&texture->pigment);
        } else if (kind == Value::kNormal) {
            ParseNormal(&texture->normal);
        } else {
            ParseFinish(&texture->finish);
        }
        value.kind = kind;
        value.texture = texture;
        return value;
    };
    if (word == "texture")
        return part(Value::kTexture);
    if (word == "pigment")
        return part(Value::kPigment);
    if (word == "normal")
        return part(Value::kNormal);
    if (word == "finish")
        return part(Value::kFinish);
    if (word == "color_map" || word == "colour_map") {
        Next();
        value.kind = Value::kColorMap;
        value.colorMap = ParseColorMap();
        return value;
    }
    if (IsOneOf(word, {"pigment_map", "normal_map", "texture_map", "slope_map"})) {
        Next();
        auto texture = std::make_shared<SceneTexture>();
        // Weights may be left out: the map may serve average.
        if (word == "pigment_map")
            ParseMapInto(word, &texture->pigment, nullptr, PovLanguage::kPigment, true);
        else if (word == "normal_map")
            ParseMapInto(word, &texture->normal, nullptr, PovLanguage::kNormal, true);
        else if (word == "texture_map")
            ParseMapInto(word, &texture->pigment, texture.get(), PovLanguage::kTexture, true);
        else
            ParseSlopeMap(&texture->normal);
        value.kind = Value::kPartMap;
        value.text = word;
        // The map is kept along with its reasons, which ParseMapInto passes on to the pattern that
        // uses it.
        value.unsupported = texture->Unsupported();
        value.texture = texture;
        return value;
    }
    if (word == "transform") {
        Next();
        value.kind = Value::kTransform;
        value.transform = ParseTransformBlock();
        return value;
    }
    if (const Value *known = Lookup(word)) {
        // A number or a string may begin a longer expression, such as Red * 0.5, so it is not
        // returned here.
        if (known->Numeric() || known->kind == Value::kString)
            return ParseExpression(false);
        Next();
        Spend(known->Weight(), token);
        return *known;
    }
    // A word followed by a block, brackets or arguments that no expression
    // starts with: an object, an array, a function, ...
    const SceneToken *after = PeekAfter();
    // Looking one token ahead tells sphere { ... } from a lone undeclared word without consuming
    // either. The listed functions are left out because their '(' belongs to an expression.
    if (after != nullptr && after->kind == SceneToken::kSymbol &&
        (after->text == "{" || after->text == "[" || after->text == "(") &&
        !IsOneOf(word, {"abs", "acos", "asin", "atan", "atan2", "ceil", "cos", "cosh", "degrees", "div", "exp",
                        "floor", "int", "ln", "log", "max", "min", "mod", "pow", "radians", "sin", "sinh",
                        "sqrt", "tan", "tanh", "select", "vlength", "vdot", "vcross", "vnormalize", "vrotate",
                        "defined", "acosh", "asinh", "atanh", "rand", "seed", "file_exists", "vaxis_rotate",
                        "concat", "str", "chr", "substr", "strupr", "strlwr", "strlen", "val", "asc"})) {
        Next();
        SkipObject();
        value.kind = Value::kOther;
        value.text = Describe(word);
        return value;
    }
    return ParseExpression(false);
}

// ---- Expressions ----

SceneReader::Value SceneReader::ParseExpression(bool inVector) { return ParseTernary(inVector); }

// Both branches are parsed in full, since their tokens have to be consumed either way, and the
// condition then picks one. Each branch is a ternary itself, so a ? b : c ? d : e groups from the
// right.
SceneReader::Value SceneReader::ParseTernary(bool inVector)
{
    NestingGuard guard(&nesting_, kMaxNesting);
    if (guard.TooDeep())
        Fail(Peek(), "Nested too deeply");
    const SceneToken &at = Peek();
    Value condition = ParseBinary(0, inVector);
    // Looks ahead without running directives, as the value may be complete here. ParseBinary and
    // ParsePostfix look for their operators the same way.
    if (!RawSymbol("?"))
        return condition;
    Next();
    if (condition.kind != Value::kFloat)
        Fail(at, "The condition of '?' must be a float");
    Value yes = ParseTernary(inVector);
    Expect(":");
    Value no = ParseTernary(inVector);
    return condition.v[0] != 0.0 ? yes : no;
}

namespace {

// Both operands of an arithmetic operator brought to the same shape, as
// POV-Ray promotes a float to a vector and a vector to a color.
void Promote(int size, std::array<double, 5> *v, int *have)
{
    // A float is spread over all components, so 2 * <1, 2, 3> is worked out as <2, 2, 2> * <1, 2,
    // 3> and gives <2, 4, 6>. A vector keeps its zeros in the missing places: <1, 2> + <1, 1, 1>
    // is <2, 3, 1>.
    if (*have == 1)
        for (int i = 1; i < 5; ++i)
            (*v)[size_t(i)] = (*v)[0];
    *have = size;
}

}  // namespace

// Each level reads its operands one level deeper, from '|' at 0, which binds loosest, to '*' and
// '/' at 4, so in 1 + 2 * 3 the product is complete before it is added. The loop groups equal
// operators from the left: 8 - 4 - 2 becomes 4, then 2.
SceneReader::Value SceneReader::ParseBinary(int level, bool inVector)
{
    static const std::initializer_list<const char *> kLevels[] = {
        {"|"}, {"&"}, {"<", "<=", "=", "!=", ">=", ">"}, {"+", "-"}, {"*", "/"}};
    if (level == 5)
        return ParseUnary(inVector);
    Value left = ParseBinary(level + 1, inVector);
    for (;;) {
        const SceneToken &op = RawPeek();
        if (op.kind != SceneToken::kSymbol || !IsOneOf(op.text, kLevels[level]))
            return left;
        // In a vector a '>' closes the list, so in <1, 2> the 2 has to end there. Parentheses
        // allow comparisons again, as they parse with `inVector` false.
        if (inVector && (op.text == "<" || op.text == ">" || op.text == ">="))
            return left;
        Next();
        Value right = ParseBinary(level + 1, inVector);
        if (!left.Numeric() || !right.Numeric())
            Fail(op, "'" + op.text + "' takes numbers");
        if (level <= 2) {
            if (left.kind != Value::kFloat || right.kind != Value::kFloat)
                Fail(op, "'" + op.text + "' takes floats");
            const double a = left.v[0], b = right.v[0];
            bool result = false;
            if (op.text == "|") result = a != 0.0 || b != 0.0;
            else if (op.text == "&") result = a != 0.0 && b != 0.0;
            else if (op.text == "<") result = a < b;
            else if (op.text == "<=") result = a <= b;
            else if (op.text == "=") result = a == b;
            else if (op.text == "!=") result = a != b;
            else if (op.text == ">=") result = a >= b;
            else result = a > b;
            // Truth is a float, 1 or 0, and any number but 0 counts as true.
            left = Value::Float(result ? 1.0 : 0.0);
            continue;
        }
        // A color on either side makes the result a color with five components; otherwise the
        // longer operand sets the size.
        const bool color = left.kind == Value::kColor || right.kind == Value::kColor;
        const int size = color ? 5 : std::max(left.size, right.size);
        Promote(size, &left.v, &left.size);
        Promote(size, &right.v, &right.size);
        for (int i = 0; i < size; ++i) {
            double &a = left.v[size_t(i)];
            const double b = right.v[size_t(i)];
            if (op.text == "+") a += b;
            else if (op.text == "-") a -= b;
            else if (op.text == "*") a *= b;
            else if (b == 0.0) Refuse("divides by zero");
            else a /= b;
            // Checked for each component of each operation, so an overflow is refused where it
            // arises.
            if (!std::isfinite(a))
                Refuse("a number out of range");
        }
        left.kind = color ? Value::kColor : size == 1 ? Value::kFloat : Value::kVector;
        left.size = size;
    }
}

SceneReader::Value SceneReader::ParseUnary(bool inVector)
{
    // A sign binds to the next operand before any binary operator, so -2 * 3 is (-2) * 3. Signs
    // may be stacked, each by another call, and the guard keeps a long row of them from exhausting
    // the stack.
    const SceneToken &op = Peek();
    if (op.kind == SceneToken::kSymbol && (op.text == "-" || op.text == "+" || op.text == "!")) {
        NestingGuard guard(&nesting_, kMaxNesting);
        if (guard.TooDeep())
            Fail(op, "Nested too deeply");
        Next();
        Value value = ParseUnary(inVector);
        if (!value.Numeric())
            Fail(op, "'" + op.text + "' takes a number");
        if (op.text == "-") {
            for (int i = 0; i < value.size; ++i)
                value.v[size_t(i)] = -value.v[size_t(i)];
        } else if (op.text == "!") {
            if (value.kind != Value::kFloat)
                Fail(op, "'!' takes a float");
            value.v[0] = value.v[0] == 0.0 ? 1.0 : 0.0;
        }
        return value;
    }
    return ParsePostfix(inVector);
}

SceneReader::Value SceneReader::ParsePostfix(bool inVector)
{
    // A dot item turns the value into a float, so a second one behind it fails. The gray of <1,
    // 0.5, 0> is 0.297 + 0.2945 = 0.5915. t and filter both name the fourth component, transmit
    // the fifth.
    Value value = ParsePrimary(inVector);
    while (RawSymbol(".")) {
        Next();
        const SceneToken &item = Next();
        if (item.kind != SceneToken::kWord || !value.Numeric() || value.kind == Value::kFloat)
            Fail(item, "A dot item takes a vector or a color");
        static const std::pair<const char *, int> kItems[] = {
            {"x", 0}, {"u", 0}, {"red", 0}, {"y", 1}, {"v", 1}, {"green", 1}, {"z", 2},
            {"blue", 2}, {"t", 3}, {"filter", 3}, {"transmit", 4}};
        // Stays -1 for an unknown name, which then fails like a component the vector is too short
        // for, such as .z of <1, 2>.
        int index = -1;
        for (const auto &known : kItems)
            if (item.text == known.first)
                index = known.second;
        double result;
        if (item.text == "gray" || item.text == "grey") {
            result = 0.297 * value.v[0] + 0.589 * value.v[1] + 0.114 * value.v[2];
        } else if (index < 0 || index >= value.size) {
            Fail(item, "The vector has no ." + item.text);
        } else {
            result = value.v[size_t(index)];
        }
        value = Value::Float(result);
    }
    return value;
}

SceneReader::Value SceneReader::ParsePrimary(bool inVector)
{
    (void)inVector;
    // Reads one operand. Built-in words are tried before variables, and variables before
    // functions. A word that is none of these is refused and not failed, so only the value that
    // uses it is lost.
    const SceneToken &token = Peek();
    Value value;
    if (token.kind == SceneToken::kNumber) {
        Next();
        return Value::Float(token.number);
    }
    if (token.kind == SceneToken::kString) {
        Next();
        value.kind = Value::kString;
        value.text = token.text;
        Spend(value.Weight(), token);
        return value;
    }
    if (token.kind == SceneToken::kSymbol && token.text == "(") {
        Next();
        value = ParseExpression(false);
        Expect(")");
        return value;
    }
    if (token.kind == SceneToken::kSymbol && token.text == "<") {
        Next();
        value.kind = Value::kVector;
        value.size = 0;
        for (;;) {
            const SceneToken &at = Peek();
            const Value element = ParseExpression(true);
            if (element.kind != Value::kFloat)
                Fail(at, "A vector holds floats");
            if (value.size == 5)
                Fail(at, "A vector holds at most 5 numbers");
            // The size is the number of elements read so far; the test above keeps it within the
            // five places of `v`.
            value.v[size_t(value.size++)] = element.v[0];
            // POV-Ray also takes the numbers without commas: < -1 0 0 >.
            if (PeekSymbol(","))
                Next();
            else if (!StartsFloat())
                break;
        }
        Expect(">");
        if (value.size < 2)
            Fail(token, "A vector holds at least 2 numbers");
        return value;
    }
    if (token.kind != SceneToken::kWord)
        Fail(token, token.kind == SceneToken::kEnd ? "Expected a value, found the end of the file"
                                                   : "Expected a value, found '" + token.text + "'");
    const std::string &word = token.text;
    if (IsOneOf(word, {"color", "colour"}) || IsOneOf(word, kRgbWords) || IsOneOf(word, kColorParts)) {
        value.kind = Value::kColor;
        value.size = 5;
        const SceneColor color = ParseColor();
        std::copy(color.begin(), color.end(), value.v.begin());
        return value;
    }
    static const std::pair<const char *, std::array<double, 5>> kVectors[] = {
        {"x", {1, 0, 0}}, {"y", {0, 1, 0}}, {"z", {0, 0, 1}}, {"t", {0, 0, 0, 1}}, {"u", {1, 0}}, {"v", {0, 1}}};
    for (const auto &known : kVectors) {
        if (word == known.first) {
            Next();
            value.kind = Value::kVector;
            value.v = known.second;
            value.size = word == "t" ? 4 : word == "u" || word == "v" ? 2 : 3;
            return value;
        }
    }
    static const std::pair<const char *, double> kFloats[] = {
        {"pi", kPi}, {"tau", 2 * kPi}, {"true", 1}, {"yes", 1}, {"on", 1}, {"false", 0}, {"no", 0}, {"off", 0},
        {"clock", 0}, {"clock_on", 0}};
    for (const auto &known : kFloats) {
        if (word == known.first) {
            Next();
            return Value::Float(known.second);
        }
    }
    if (word == "version") {
        Next();
        return Value::Float(version_);
    }
    if (const Value *known = Lookup(word)) {
        Next();
        if (known->Numeric() || known->kind == Value::kString) {
            Spend(known->Weight(), token);
            return *known;
        }
        // A skipped variable refuses this value as well and hands on its reason, so the cause is
        // carried along a chain of declarations. A transform or a pigment in an expression is an
        // error of the file instead.
        if (known->kind == Value::kOther)
            Refuse("uses " + word + ", " + (known->unsupported.empty() ? known->text : "which is skipped: " + known->unsupported));
        Fail(token, "Expected a number, a vector or a color, found the identifier " + word);
    }
    // Consumed first, so that last_, and with it a refusal below, points at this word;
    // CallFunction then starts at the '('.
    Next();
    if (RawSymbol("("))
        return CallFunction(token);
    if (IsOneOf(word, {"image_width", "image_height", "clock_delta", "frame_number", "initial_frame", "final_frame",
                       "initial_clock", "final_clock"}))
        Refuse("depends on the render (" + word + ")");
    Refuse(Undeclared(word));
}

SceneReader::Value SceneReader::CallFunction(const SceneToken &name)
{
    // defined() comes before the arguments are evaluated, since its name need not exist, and what
    // the file alone cannot answer is refused there too. For the rest, all arguments are evaluated
    // first and then checked through the small helpers below.
    const std::string &f = name.text;
    if (f == "defined") {
        Expect("(");
        const std::string identifier = ExpectWord();
        Expect(")");
        return Value::Float(Defined(identifier) ? 1.0 : 0.0);
    }
    if (IsOneOf(f, {"rand", "seed"}))
        Refuse("uses POV-Ray's random numbers (" + f + ")");
    if (f == "file_exists")
        Refuse("asks whether a file exists");
    Expect("(");
    std::vector<Value> args;
    if (!PeekSymbol(")")) {
        for (;;) {
            args.push_back(ParseExpression(false));
            if (!PeekSymbol(","))
                break;
            Next();
        }
    }
    Expect(")");
    auto floatArg = [&](size_t i) {
        if (i >= args.size() || args[i].kind != Value::kFloat)
            Fail(name, f + "() takes a float as argument " + std::to_string(i + 1));
        return args[i].v[0];
    };
    // A float stands for three equal components; of a longer vector or a color only the first
    // three count.
    auto vectorArg = [&](size_t i) {
        if (i >= args.size() || !args[i].Numeric())
            Fail(name, f + "() takes a vector as argument " + std::to_string(i + 1));
        std::array<double, 3> v{args[i].v[0], args[i].v[1], args[i].v[2]};
        if (args[i].kind == Value::kFloat)
            v = {v[0], v[0], v[0]};
        return v;
    };
    auto count = [&](size_t least, size_t most) {
        if (args.size() < least || args.size() > most)
            Fail(name, f + "() takes " + std::to_string(least) + (least == most ? "" : " or more") + " arguments");
    };
    auto vector = [](const std::array<double, 3> &v) {
        Value value;
        value.kind = Value::kVector;
        value.size = 3;
        value.v = {v[0], v[1], v[2], 0, 0};
        return value;
    };
    // Functions of a single float. log is to base 10 and ln the natural logarithm; int cuts
    // towards zero, so int(-1.5) is -1.
    static const std::pair<const char *, double (*)(double)> kOne[] = {
        {"abs", std::fabs},   {"acos", std::acos}, {"asin", std::asin}, {"atan", std::atan}, {"ceil", std::ceil},
        {"cos", std::cos},    {"cosh", std::cosh}, {"exp", std::exp},   {"floor", std::floor}, {"ln", std::log},
        {"log", std::log10},  {"sin", std::sin},   {"sinh", std::sinh}, {"sqrt", std::sqrt}, {"tan", std::tan},
        {"tanh", std::tanh},  {"acosh", std::acosh}, {"asinh", std::asinh}, {"atanh", std::atanh},
        {"int", std::trunc},
    };
    double result = 0.0;
    bool found = false;
    for (const auto &one : kOne) {
        if (f == one.first) {
            count(1, 1);
            result = one.second(floatArg(0));
            found = true;
        }
    }
    if (found) {
    } else if (f == "degrees" || f == "radians") {
        count(1, 1);
        result = f == "degrees" ? floatArg(0) * 180.0 / kPi : floatArg(0) * kPi / 180.0;
    } else if (f == "atan2" || f == "pow" || f == "mod" || f == "div") {
        count(2, 2);
        const double a = floatArg(0), b = floatArg(1);
        if ((f == "mod" || f == "div") && b == 0.0)
            Refuse("divides by zero");
        // mod keeps the sign of the first argument and div cuts towards zero. For -7 and 2 they
        // give -1 and -3, which fit together as -3 * 2 - 1 = -7.
        result = f == "atan2" ? std::atan2(a, b) : f == "pow" ? std::pow(a, b) : f == "mod" ? std::fmod(a, b)
                                                                                            : std::trunc(a / b);
    } else if (f == "max" || f == "min") {
        count(2, 1000);
        result = floatArg(0);
        for (size_t i = 1; i < args.size(); ++i)
            result = f == "max" ? std::max(result, floatArg(i)) : std::min(result, floatArg(i));
    } else if (f == "select") {
        count(3, 4);
        // With three arguments 0 goes with the positive numbers, with four it has a result of its
        // own. The chosen argument is returned as it is, of whatever kind, without passing the
        // check for finite results at the end.
        const double a = floatArg(0);
        if (args.size() == 3)
            return a < 0.0 ? args[1] : args[2];
        return a < 0.0 ? args[1] : a == 0.0 ? args[2] : args[3];
    } else if (f == "vlength") {
        count(1, 1);
        const auto v = vectorArg(0);
        result = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    } else if (f == "vdot") {
        count(2, 2);
        const auto a = vectorArg(0), b = vectorArg(1);
        result = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    } else if (f == "vcross") {
        count(2, 2);
        const auto a = vectorArg(0), b = vectorArg(1);
        return vector({a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]});
    } else if (f == "vnormalize") {
        count(1, 1);
        const auto v = vectorArg(0);
        const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (length == 0.0)
            Refuse("normalizes a vector of length 0");
        return vector({v[0] / length, v[1] / length, v[2] / length});
    } else if (f == "vrotate") {
        count(2, 2);
        // The first argument is the point and the second the angles, so they enter in reverse
        // order here.
        return vector(SceneTransform::Rotate(vectorArg(1)).Apply(vectorArg(0)));
    } else if (IsOneOf(f, {"concat", "str", "chr", "substr", "strupr", "strlwr"})) {
        return StringFunction(name, args);
    } else if (IsOneOf(f, {"strlen", "val", "asc"})) {
        count(1, 1);
        if (args[0].kind != Value::kString)
            Fail(name, f + "() takes a string");
        // strlen counts bytes. val reads the number at the start of the text and gives 0 when
        // there is none, as strtod does.
        const std::string &text = args[0].text;
        result = f == "strlen" ? double(text.size())
                 : f == "val"  ? std::strtod(text.c_str(), nullptr)
                               : (text.empty() ? 0.0 : double(static_cast<unsigned char>(text[0])));
    } else {
        Refuse("uses the function " + f);
    }
    // Refuses sqrt(-1), ln(0) and an overflow of pow() alike.
    if (!std::isfinite(result))
        Refuse(f + "() gives a number out of range");
    return Value::Float(result);
}

SceneReader::Value SceneReader::StringFunction(const SceneToken &name, const std::vector<Value> &args)
{
    // Built file names (#include concat("part", str(N, 0, 0), ".inc")) among them.
    const std::string &f = name.text;
    auto stringArg = [&](size_t i) -> const std::string & {
        if (i >= args.size() || args[i].kind != Value::kString)
            Fail(name, f + "() takes a string as argument " + std::to_string(i + 1));
        return args[i].text;
    };
    // The size is tested before the cast to long, which cuts off fractions: 2.9 counts as 2.
    auto wholeArg = [&](size_t i) {
        if (i >= args.size() || args[i].kind != Value::kFloat || std::fabs(args[i].v[0]) > 1e6)
            Fail(name, f + "() takes a whole number as argument " + std::to_string(i + 1));
        return long(args[i].v[0]);
    };
    Value value;
    value.kind = Value::kString;
    std::string &text = value.text;
    if (f == "concat") {
        if (args.size() < 2)
            Fail(name, "concat() takes 2 or more arguments");
        for (size_t i = 0; i < args.size(); ++i)
            text += stringArg(i);
    } else if (f == "str") {
        if (args.size() != 3 || args[0].kind != Value::kFloat)
            Fail(name, "str() takes a float, a length and a number of digits");
        const long length = wholeArg(1), digits = wholeArg(2);
        // Large enough for any finite double: up to 309 digits before the point, at most 100 after
        // it, the point, a sign and the terminator. The width is held to 100.
        char buffer[512];
        const int width = int(std::min(std::labs(length), 100L));
        // A negative length pads with zeros: str(7, -3, 0) gives "007". Negative digits leave the
        // precision to printf, which then writes six.
        if (digits < 0)
            std::snprintf(buffer, sizeof buffer, length < 0 ? "%0*f" : "%*f", width, args[0].v[0]);
        else
            std::snprintf(buffer, sizeof buffer, length < 0 ? "%0*.*f" : "%*.*f", width, int(std::min(digits, 100L)),
                          args[0].v[0]);
        text = buffer;
    } else if (f == "chr") {
        const long code = wholeArg(0);
        if (code < 1 || code > 127)
            Refuse("chr() of a character that is not ASCII");
        text = std::string(1, char(code));
    } else if (f == "substr") {
        const std::string &from = stringArg(0);
        const long start = wholeArg(1), length = wholeArg(2);
        // Positions count from 1: substr("marble", 2, 3) starts at index 1 and gives "arb", as 2 -
        // 1 + 3 = 4 lies within the 6 characters.
        if (start < 1 || length < 0 || size_t(start - 1 + length) > from.size())
            Fail(name, "substr() of characters the string does not have");
        text = from.substr(size_t(start - 1), size_t(length));
    } else {
        text = stringArg(0);
        for (char &c : text)
            c = char(f == "strupr" ? std::toupper(static_cast<unsigned char>(c))
                                   : std::tolower(static_cast<unsigned char>(c)));
    }
    // Keeps a string that is joined to itself over and over from growing without end; Spend
    // charges for its length as well.
    if (text.size() > kMaxFileBytes)
        Refuse("a string longer than " + std::to_string(kMaxFileBytes >> 20) + " MB");
    Spend(value.Weight(), name);
    return value;
}

double SceneReader::ParseFloat()
{
    const SceneToken &at = Peek();
    const Value value = ParseExpression(false);
    if (value.kind != Value::kFloat)
        Fail(at, "Expected a float");
    return value.v[0];
}

std::array<double, 3> SceneReader::ParseVector3()
{
    const SceneToken &at = Peek();
    const Value value = ParseExpression(false);
    if (!value.Numeric())
        Fail(at, "Expected a vector");
    // A single number stands for all three axes, so scale 2 is scale <2, 2, 2>.
    if (value.kind == Value::kFloat)
        return {value.v[0], value.v[0], value.v[0]};
    return {value.v[0], value.v[1], value.v[2]};
}

// ---- Colors ----

bool SceneReader::StartsColor()
{
    // Tells whether a color can begin here, without consuming it. Any numeric variable counts,
    // since a float or a vector serves as a color too.
    const SceneToken &token = Peek();
    if (token.kind == SceneToken::kNumber)
        return true;
    if (token.kind == SceneToken::kSymbol)
        return token.text == "<" || token.text == "(" || token.text == "-";
    if (token.kind != SceneToken::kWord)
        return false;
    if (IsOneOf(token.text, {"color", "colour"}) || IsOneOf(token.text, kRgbWords) || IsOneOf(token.text, kColorParts))
        return true;
    const Value *value = Lookup(token.text);
    return value != nullptr && value->Numeric();
}

bool SceneReader::StartsFloat()
{
    // Decides whether an optional number follows, so it has to say no to words that continue the
    // enclosing block: in metallic phong 1 the metallic has no amount. A variable counts only if
    // it holds a float.
    const SceneToken &token = Peek();
    if (token.kind == SceneToken::kNumber)
        return true;
    if (token.kind == SceneToken::kSymbol)
        return token.text == "(" || token.text == "-" || token.text == "+";
    if (token.kind != SceneToken::kWord)
        return false;
    if (IsOneOf(token.text, {"pi", "tau", "version", "abs", "sqrt", "pow", "min", "max", "int", "floor", "ceil",
                             "sin", "cos", "select", "mod", "div", "exp", "ln", "log", "atan2", "vlength", "vdot"}))
        return true;
    const Value *value = Lookup(token.text);
    return value != nullptr && value->kind == Value::kFloat;
}

SceneColor SceneReader::ParseColor()
{
    // Gathers a color from pieces until something else comes: rgb <1, 0, 0> filter 0.5 takes two
    // turns of the loop. `any` tells the first turn from later ones, as only the first may be a
    // bare number, vector or variable.
    SceneColor color{};
    bool any = false;
    if (PeekWord("color") || PeekWord("colour"))
        Next();
    for (;;) {
        // After a color, a directive ends it: the next declaration must
        // not be run before this one is stored.
        const SceneToken token = any ? RawPeek() : Peek();
        const bool word = token.kind == SceneToken::kWord;
        if (word && IsOneOf(token.text, kRgbWords)) {
            Next();
            const std::string form = token.text[0] == 's' ? token.text.substr(1) : token.text;
            const SceneToken &at = Peek();
            const Value value = ParseExpression(false);
            if (!value.Numeric())
                Fail(at, "Expected a color after " + token.text);
            // The vector must be long enough for its form. rgbt <1, 1, 1, 0.3> puts the fourth
            // number into transmit, rgbf into filter, and rgbft uses both places. A single number
            // fills every component, so rgbt 0.5 transmits 0.5 as well.
            const int wanted = form == "rgb" ? 3 : form == "rgbft" ? 5 : 4;
            std::array<double, 5> v = value.v;
            if (value.kind == Value::kFloat)
                v.fill(value.v[0]);
            else if (value.kind != Value::kColor && value.size < wanted)
                Fail(at, token.text + " takes a vector of " + std::to_string(wanted) + " numbers");
            color = {v[0], v[1], v[2], 0.0, 0.0};
            if (form == "rgbf")
                color[3] = v[3];
            else if (form == "rgbt")
                color[4] = v[3];
            else if (form == "rgbft")
                color[3] = v[3], color[4] = v[4];
            // POV-Ray takes an srgb colour into the gamma set so far.
            if (token.text[0] == 's')
                for (int i = 0; i < 3; ++i)
                    color[size_t(i)] =
                        fileGamma_.value_or(editorGamma_).FromLinear(WorkingGamma::Srgb().ToLinear(color[size_t(i)]));
            any = true;
            continue;
        }
        if (word && IsOneOf(token.text, kColorParts)) {
            Next();
            const int index = token.text == "red" ? 0 : token.text == "green" ? 1 : token.text == "blue" ? 2
                                                                   : token.text == "filter" ? 3 : 4;
            // Sets one component and leaves the others, so such parts may follow a whole color or
            // one another in any order.
            color[size_t(index)] = ParseFloat();
            any = true;
            continue;
        }
        if (!any && StartsColor()) {
            const Value value = ParseExpression(false);
            if (!value.Numeric())
                Fail(token, "Expected a color");
            if (value.kind == Value::kFloat) {
                color = {value.v[0], value.v[0], value.v[0], 0.0, 0.0};
            } else if (value.kind == Value::kColor) {
                std::copy(value.v.begin(), value.v.end(), color.begin());
            } else {
                if (value.size < 3)
                    Fail(token, "A color needs at least 3 numbers");
                color = {value.v[0], value.v[1], value.v[2], value.size > 3 ? value.v[3] : 0.0,
                         value.size > 4 ? value.v[4] : 0.0};
            }
            any = true;
            continue;
        }
        // A word nothing declares costs only this value; anything else that is no color is an
        // error of the file.
        if (!any && token.kind == SceneToken::kWord && Lookup(token.text) == nullptr)
            Refuse(Undeclared(token.text));
        if (!any)
            Fail(token, "Expected a color");
        return color;
    }
}

std::vector<std::pair<double, SceneColor>> SceneReader::ParseColorMap()
{
    const SceneToken &open = Peek();
    Expect("{");
    std::vector<std::pair<double, SceneColor>> entries;
    // A declared map may come first, and its entries stay in front of those written here.
    if (Peek().kind == SceneToken::kWord) {
        const SceneToken &name = Peek();
        const Value *value = Lookup(name.text);
        if (value == nullptr)
            Refuse(Undeclared(name.text));
        if (value->kind == Value::kOther && !value->unsupported.empty())
            Refuse("uses " + name.text + ", which is skipped: " + value->unsupported);
        if (value->kind != Value::kColorMap)
            Fail(name, "Expected a color map identifier or an entry");
        entries = value->colorMap;
        Spend(value->Weight(), name);
        Next();
    }
    while (PeekSymbol("[")) {
        Next();
        const double position = ParseFloat();
        if (PeekSymbol(","))
            Next();
        // A second number decides the form: in [0, 0.5 color A color B] it makes two entries, A at
        // 0 and B at 0.5, while in [0.5 color A] the word color comes instead and there is one.
        if (StartsFloat()) {
            // [from, to color A color B]: POV-Ray's older form of two entries.
            const double to = ParseFloat();
            const SceneColor first = ParseColor();
            const SceneColor second = ParseColor();
            entries.emplace_back(position, first);
            entries.emplace_back(to, second);
        } else {
            entries.emplace_back(position, ParseColor());
        }
        Expect("]");
    }
    Expect("}");
    if (entries.empty())
        Fail(open, "A color_map needs at least one entry");
    if (entries.size() > 256)
        Fail(open, "A color_map holds at most 256 entries");
    return entries;
}

// ---- Transforms ----

bool SceneReader::ParseTransform(const std::string &word, SceneTransform *transform)
{
    // A word that is no transformation gives false with nothing consumed, so callers can simply
    // try. Then puts each step behind those gathered so far: scale 2 translate x moves by 1 after
    // the scaling, not by 2.
    if (word == "rotate" || word == "scale" || word == "translate") {
        Next();
        std::array<double, 3> v = ParseVector3();
        if (word == "rotate") {
            *transform = transform->Then(SceneTransform::Rotate(v));
        } else if (word == "translate") {
            *transform = transform->Then(SceneTransform::Translate(v));
        } else {
            // POV-Ray takes a factor of 0 as 1, with a warning.
            for (double &factor : v)
                if (factor == 0.0)
                    factor = 1.0;
            *transform = transform->Then(SceneTransform::Scale(v));
        }
        return true;
    }
    if (word == "matrix") {
        Next();
        Expect("<");
        std::array<double, 12> values{};
        for (size_t i = 0; i < 12; ++i) {
            if (i > 0)
                Expect(",");
            const SceneToken &at = Peek();
            const Value element = ParseExpression(true);
            if (element.kind != Value::kFloat)
                Fail(at, "A matrix holds 12 floats");
            values[i] = element.v[0];
        }
        Expect(">");
        *transform = transform->Then(SceneTransform::Matrix(values));
        return true;
    }
    if (word == "transform") {
        Next();
        *transform = transform->Then(ParseTransformBlock());
        return true;
    }
    return false;
}

SceneTransform SceneReader::ParseTransformBlock()
{
    NestingGuard guard(&nesting_, kMaxNesting);
    if (guard.TooDeep())
        Fail(Peek(), "Nested too deeply");
    // The word transform is already consumed; an identifier alone or a block of steps may follow.
    const SceneToken &first = Peek();
    if (first.kind == SceneToken::kWord) {
        const Value *value = Lookup(first.text);
        if (value == nullptr || value->kind != Value::kTransform)
            Fail(first, "Expected a transform identifier or a block");
        Next();
        return value->transform;
    }
    Expect("{");
    SceneTransform transform;
    bool inverse = false;
    for (;;) {
        const SceneToken &token = Peek();
        if (token.kind == SceneToken::kSymbol && token.text == "}")
            break;
        if (token.kind != SceneToken::kWord)
            Fail(token, "Expected a transformation");
        if (token.text == "inverse") {
            Next();
            // Only noted here. Wherever it stands and however often, the whole block is inverted
            // once at its end.
            inverse = true;
            continue;
        }
        if (ParseTransform(token.text, &transform))
            continue;
        const Value *value = Lookup(token.text);
        if (value == nullptr || value->kind != Value::kTransform)
            Fail(token, "Expected a transformation, found '" + token.text + "'");
        Next();
        transform = transform.Then(value->transform);
    }
    Expect("}");
    if (inverse) {
        SceneTransform inverted;
        if (!transform.Inverse(&inverted))
            Fail(first, "The transform cannot be inverted");
        return inverted;
    }
    return transform;
}

void SceneReader::ParseWarp(ScenePattern *pattern)
{
    Expect("{");
    const SceneToken &kind = Peek();
    const PovLanguage::Pattern *described =
        kind.kind == SceneToken::kWord ? PovLanguage::FindWarp(kind.text) : nullptr;
    // An unknown warp is noted on the pattern and its block skipped, so the rest of the pattern is
    // still read and its other reasons are found.
    if (described == nullptr) {
        pattern->Refuse(kind.kind == SceneToken::kWord ? "a warp of " + kind.text : "a warp of nothing");
        SkipRestOfBlock();
        Expect("}");
        return;
    }
    Next();
    // The table's defaults fill every value first, so those the file leaves out need no further
    // care.
    const Warp defaults(described);
    SceneWarp warp{described->keyword, std::vector<double>(defaults.values.begin(),
                                                           defaults.values.begin() + long(defaults.Count())),
                   pattern->transform};
    // Each item owns a stretch of the values from Offset(index) on. A flag has no number in the
    // text, so its presence is stored as 1.
    auto read = [&](size_t index) {
        const PovLanguage::Item &item = described->items.first[index];
        double *into = warp.values.data() + defaults.Offset(index);
        if (item.type == PovLanguage::Value::kVector) {
            const std::array<double, 3> v = ParseVector3();
            std::copy(v.begin(), v.end(), into);
        } else if (item.type == PovLanguage::Value::kFlag) {
            *into = 1;
        } else {
            *into = ParseFloat();
        }
    };
    // The values written bare come first, in order, a comma between two
    // (POV-Ray takes it left out too: planar z 0); planar may leave out both.
    for (size_t i = 0; i < described->items.count && described->items.first[i].keyword[0] == '\0'; ++i) {
        // Without a value, as in warp { planar }, the defaults stand.
        if (i == 0 && PeekSymbol("}"))
            break;
        if (i > 0 && PeekSymbol(","))
            Next();
        read(i);
    }
    while (!PeekSymbol("}")) {
        const SceneToken &token = Peek();
        if (token.kind == SceneToken::kEnd)
            Fail(token, "Expected '}' to close the warp");
        const PovLanguage::Item *item =
            token.kind == SceneToken::kWord && !token.text.empty() ? described->items.Find(token.text) : nullptr;
        if (item == nullptr) {
            pattern->Refuse(token.text + " in a " + described->keyword + " warp");
            SkipRestOfBlock();
            break;
        }
        Next();
        // Find returns a pointer into the table's array, so the difference to its start is the
        // index `read` needs.
        read(size_t(item - described->items.first));
    }
    Expect("}");
    // POV-Ray counts octaves in whole numbers. What it would not take, or
    // the table does not, is said here, with the declaration's other reasons.
    Warp held(described);
    // The values are copied into a Warp as floats only so that Problem() can judge them; the
    // doubles in `warp` are what the pattern keeps. Whole-numbered items are cut in both: 3.7
    // becomes 3.
    for (size_t i = 0; i < described->items.count; ++i) {
        const PovLanguage::Item &item = described->items.first[i];
        for (size_t v = 0; v < Warp::Width(item); ++v) {
            double &value = warp.values[held.Offset(i) + v];
            if (item.type == PovLanguage::Value::kInteger && std::isfinite(value))
                value = std::trunc(value);
            held.values[held.Offset(i) + v] = float(value);
        }
    }
    if (const std::string problem = held.Problem(); !problem.empty())
        pattern->Refuse(problem);
    pattern->warps.push_back(std::move(warp));
}

// ---- Pigments, normals, finishes, textures ----

const SceneTexture *SceneReader::OpenBlock(int kind)
{
    Expect("{");
    return StartBody(kind);
}

const SceneTexture *SceneReader::StartBody(int kind)
{
    // A block may begin with an identifier of its own kind and then starts from that value. The
    // word is consumed only if it fits; otherwise null comes back and the block's loop deals with
    // it. The result points into the declared value and is no copy.
    if (Peek().kind != SceneToken::kWord)
        return nullptr;
    const Value *value = Lookup(Peek().text);
    if (value == nullptr || value->kind != kind)
        return nullptr;
    // The copy it starts from costs its parts: a map of identifiers that
    // are maps of identifiers is bounded by the read's limits.
    Spend(value->texture->Parts(), Next());
    return value->texture.get();
}

// Handles what pigments, normals and patterns of textures have in common: turbulence, the numbers
// of a pattern, wave forms, warps and items of the current pattern. False means that nothing was
// consumed and the caller can try something else.
bool SceneReader::ParsePatternValue(const std::string &word, ScenePattern *pattern)
{
    if (word == "turbulence") {
        Next();
        const SceneToken &at = Peek();
        const Value value = ParseExpression(false);
        if (!value.Numeric())
            Fail(at, "Expected a turbulence");
        const std::vector<double> axes = {value.v[0], value.v[1], value.v[2]};
        // One number or three equal ones fit the plain field, so turbulence <0.2, 0.2, 0.2> is
        // held as 0.2 and removes an item set earlier. Only differing axes need the item; the
        // field then takes the first.
        const bool differs = value.kind != Value::kFloat && (axes[0] != axes[1] || axes[0] != axes[2]);
        SetSceneItem(&pattern->items, "turbulence", differs ? &axes : nullptr);
        pattern->turbulence = value.v[0];
        return true;
    }
    static const std::pair<const char *, double ScenePattern::*> kValues[] = {
        {"octaves", &ScenePattern::octaves}, {"omega", &ScenePattern::omega}, {"lambda", &ScenePattern::lambda},
        {"frequency", &ScenePattern::frequency}, {"phase", &ScenePattern::phase},
        {"control0", &ScenePattern::control0}, {"control1", &ScenePattern::control1}};
    for (const auto &known : kValues) {
        if (word == known.first) {
            Next();
            pattern->*known.second = ParseFloat();
            return true;
        }
    }
    if (word == "noise_generator") {
        Next();
        const std::vector<double> generator = {ParseFloat()};
        SetSceneItem(&pattern->items, "noise_generator", &generator);
        return true;
    }
    if (word == "agate_turb") {
        Next();
        const std::vector<double> amount = {ParseFloat()};
        SetSceneItem(&pattern->items, "agate_turb", &amount);
        return true;
    }
    static const std::initializer_list<const char *> kWaves = {"ramp_wave",   "triangle_wave", "sine_wave",
                                                               "scallop_wave", "cubic_wave",   "poly_wave"};
    if (IsOneOf(word, kWaves)) {
        Next();
        // One wave form: a later one stands instead of an earlier.
        for (const char *wave : kWaves)
            SetSceneItem(&pattern->items, wave, nullptr);
        // Only poly_wave takes an exponent, 1 when left out; the other forms are items without
        // values.
        std::vector<double> exponent;
        if (word == "poly_wave")
            exponent.push_back(StartsFloat() ? ParseFloat() : 1.0);
        SetSceneItem(&pattern->items, word, &exponent);
        return true;
    }
    // An item of the pattern's own that the language table describes, read
    // as the table says it is written.
    if (const PovLanguage::Pattern *own = PovLanguage::FindPattern(
            pattern->pattern, PovLanguage::Use(PovLanguage::kPigment | PovLanguage::kNormal));
        own != nullptr && !word.empty()) {
        // Depends on the pattern read so far, so such an item is known only once its pattern has
        // been named. Leading values are excluded because ParseLeadingValues reads them right
        // behind the name.
        if (const PovLanguage::Item *item = own->items.Find(word); item != nullptr && !item->Leading()) {
            Next();
            std::vector<double> values;
            switch (item->type) {
            case PovLanguage::Value::kFlag:
                break;
            case PovLanguage::Value::kVector: {
                const std::array<double, 3> v = ParseVector3();
                values.assign(v.begin(), v.end());
                break;
            }
            case PovLanguage::Value::kTypeAndFactor:
                values.push_back(ParseFloat());
                Expect(",");
                values.push_back(ParseFloat());
                break;
            default:
                values.push_back(ParseFloat());
                break;
            }
            SetSceneItem(&pattern->items, word, &values);
            return true;
        }
    }
    if (word == "warp") {
        Next();
        ParseWarp(pattern);
        return true;
    }
    return false;
}

void SceneReader::ParseLeadingValues(ScenePattern *pattern)
{
    // Reads the values that stand directly behind a pattern's name, in the order of the table, and
    // keeps them as items. A pattern the table does not know gets none.
    const PovLanguage::Pattern *own = PovLanguage::FindPattern(
        pattern->pattern, PovLanguage::Use(PovLanguage::kPigment | PovLanguage::kNormal));
    if (own == nullptr)
        return;
    // "slope { <0, 1, 0> }" is "slope <0, 1, 0>".
    const bool braced = PeekSymbol("{");
    if (braced)
        Next();
    bool first = true, comma = false, leftOut = false;
    for (const PovLanguage::Item &item : own->items) {
        if (!item.Leading())
            continue;
        if (item.keyword[0] != '\0') {
            // When the keyword is missing, an item marked kNoDefault is passed over, and `leftOut`
            // makes the bare values behind it be passed over too. A missing keyword on any other
            // item means a form the model does not hold.
            leftOut = !PeekWord(item.keyword);
            // One that may be left out is, with the values after it.
            if (leftOut && item.byDefault[0] == PovLanguage::kNoDefault)
                continue;
            if (leftOut) {
                // magnet's other form (julia): read on as that pattern, refused.
                pattern->Refuse("the pattern " + pattern->pattern + " " + Peek().text);
                break;
            }
            Next();
        } else if (leftOut || (!first && ((own->braced && !braced) || (!comma && !StartsFloat() && !PeekSymbol("<"))))) {
            // A value written bare after the first comes after a comma or
            // not at all; outside its block only the first stands (slope y).
            continue;
        }
        first = false;
        const SceneToken &at = Peek();
        std::vector<double> values;
        if (item.type == PovLanguage::Value::kVector || item.type == PovLanguage::Value::kVector2) {
            const Value value = ParseExpression(false);
            if (!value.Numeric())
                Fail(at, "Expected a vector");
            const size_t count = item.type == PovLanguage::Value::kVector ? 3 : 2;
            for (size_t i = 0; i < count; ++i)
                values.push_back(value.kind == Value::kFloat ? value.v[0] : value.v[i]);
        } else {
            values.push_back(ParseFloat());
        }
        SetSceneItem(&pattern->items, std::string(item.Key()), &values);
        // Remembered for the next turn: a comma announces another bare value.
        comma = PeekSymbol(",");
        if (comma)
            Next();
    }
    if (braced) {
        if (!PeekSymbol("}")) {
            pattern->Refuse("the pattern " + pattern->pattern + " with more in its block than the model holds");
            SkipRestOfBlock();
        }
        Expect("}");
        // As after the values themselves, a normal's amount may follow a comma.
        if (PeekSymbol(","))
            Next();
    }
}

void SceneReader::ParsePigment(ScenePattern *pigment)
{
    Expect("{");
    ParsePigmentBody(pigment, "}");
    Expect("}");
}

// Reads items up to `closer`, which is '}' for a block and ']' for an entry of a map, and leaves
// it to the caller. *pigment comes in holding what it starts from, so what is not written keeps
// its value. Transformations and values of the current pattern are tried before the names of
// patterns.
void SceneReader::ParsePigmentBody(ScenePattern *pigment, const char *closer)
{
    NestingGuard guard(&nesting_, kMaxNesting);
    if (guard.TooDeep())
        Fail(Peek(), "Nested too deeply");
    // A declared pigment replaces all that came in, the defaults included.
    if (const SceneTexture *start = StartBody(Value::kPigment))
        *pigment = start->pigment;
    for (;;) {
        const SceneToken &token = Peek();
        if (token.kind == SceneToken::kSymbol && token.text == closer)
            break;
        if (token.kind == SceneToken::kEnd)
            Fail(token, std::string("Expected '") + closer + "' to close the pigment");
        const std::string &word = token.text;
        if (token.kind == SceneToken::kWord) {
            if (ParseTransform(word, &pigment->transform) || ParsePatternValue(word, pigment))
                continue;
            // spotted renders as bozo: one pattern of the language.
            if (ParsePatternStart(word, pigment, PovLanguage::kPigment))
                continue;
            if (word == "color_map" || word == "colour_map") {
                Next();
                // Held apart from the pattern, so the two may be written in either order.
                pigment->colorMap = ParseColorMap();
                continue;
            }
            if (word == "pigment_map") {
                Next();
                ParseMapInto(word, pigment, nullptr, PovLanguage::kPigment, pigment->pattern == "average");
                continue;
            }
            if (word == "image_map") {
                Next();
                pigment->pattern = "image_map";
                ParseImageMap(pigment, false);
                continue;
            }
            if (word == "quick_color" || word == "quick_colour") {
                Next();  // only for low-quality renders
                ParseColor();
                continue;
            }
        }
        if (StartsColor()) {
            // An empty pattern marks a plain color, so a color written after a pattern takes its
            // place.
            pigment->pattern = "";
            pigment->color = ParseColor();
            continue;
        }
        Next();
        if (token.kind != SceneToken::kWord)
            Fail(token, "Unexpected '" + token.text + "' in a pigment");
        // This Refuse only notes the reason. The rest of the block is passed over, because the
        // operands of an unknown word cannot be told from further items.
        pigment->Refuse(IsOneOf(word, kOtherPatterns) ? "the pattern " + word : InPart(word, "a pigment"));
        SkipRestOfBlock();
    }
}

// Reads a pattern's name with its leading values, the amount of a normal and the parts of a list.
// `use` selects which names are allowed; `texture` is given for a pattern of textures and receives
// its parts. False means that the word starts no pattern and nothing was consumed.
bool SceneReader::ParsePatternStart(const std::string &word, ScenePattern *pattern, PovLanguage::Use use,
                                    SceneTexture *texture)
{
    const std::string keyword(PovLanguage::Canonical(word));
    const PovLanguage::Pattern *known = PovLanguage::FindPattern(keyword, use);
    // A pigment's kinds, the table's patterns of keywords, and those of
    // parts: lists, average, pigment_pattern.
    const bool kind = IsOneOf(keyword, use != PovLanguage::kNormal ? kPigmentPatterns : kNormalPatterns);
    const bool ofParts = known != nullptr &&
                         (known->entries == PovLanguage::Entries::kList ||
                          known->entries == PovLanguage::Entries::kOwn || keyword == "pigment_pattern");
    if (!kind && !ofParts && PovLanguage::FindKeyedPattern(keyword, use) == nullptr)
        return false;
    Next();
    pattern->pattern = keyword;
    // A pigment's kinds of their own keep their leading values in fields;
    // every other pattern in its items, as the table says.
    if (kind && keyword == "gradient") {
        pattern->gradient = ParseVector3();
    } else if (kind && keyword == "mandel") {
        pattern->iterations = ParseFloat();
    } else if (kind && (keyword == "spiral1" || keyword == "spiral2")) {
        pattern->arms = ParseFloat();
    } else if (keyword != "pigment_pattern") {
        // The amount of a normal follows them (and their comma).
        ParseLeadingValues(pattern);
    } else {
        // Each part of a pattern starts from the defaults, as a declared one does.
        ScenePattern source = defaults_.pigment;
        ParsePigment(&source);
        pattern->source.clear();
        AddEntry(pattern, &pattern->source, 0.0, std::move(source));
    }
    // Comes after the leading values because both may be numbers: the first belong to the pattern,
    // the next one is the amount.
    if (use == PovLanguage::kNormal && StartsFloat())
        pattern->amount = ParseFloat();
    if (known == nullptr || known->entries != PovLanguage::Entries::kList)
        return true;
    // A list: of parts in their blocks, or a pigment's colours.
    const char *block = use == PovLanguage::kPigment ? "pigment" : use == PovLanguage::kNormal ? "normal" : "texture";
    const bool checkerOrHexagon = keyword == "checker" || keyword == "hexagon";
    if (use == PovLanguage::kPigment && checkerOrHexagon) {
        // POV-Ray's own colors when none are given.
        pattern->list = {{0, 0, 1, 0, 0}, {0, 1, 0, 0, 0}};
        if (keyword == "hexagon")
            pattern->list.push_back({1, 0, 0, 0, 0});
    }
    // Entries left from an earlier list or map are dropped before the new ones are read.
    pattern->entries.clear();
    // Ends at the first part that is missing, so checker rgb 1 sets list[0] to white and keeps the
    // default green of list[1]. Parts in blocks become entries, and so do colors for a list other
    // than checker and hexagon, as plain pigments.
    for (size_t i = 0; i < known->listLength; ++i) {
        if (PeekWord(block)) {
            Next();
            if (texture != nullptr) {
                SceneTexture part = defaults_;
                ParseTexture(&part);
                AddTextureEntry(texture, 0.0, std::move(part));
            } else {
                ScenePattern part = use == PovLanguage::kPigment ? defaults_.pigment : defaults_.normal;
                if (use == PovLanguage::kPigment)
                    ParsePigment(&part);
                else
                    ParseNormal(&part);
                AddEntry(pattern, &pattern->entries, 0.0, std::move(part));
            }
        } else if (use == PovLanguage::kPigment && StartsColor()) {
            const SceneColor color = ParseColor();
            if (checkerOrHexagon) {
                pattern->list[i] = color;
            } else {
                ScenePattern part;
                part.color = color;
                AddEntry(pattern, &pattern->entries, 0.0, std::move(part));
            }
        } else {
            break;
        }
        if (PeekSymbol(","))
            Next();
    }
    return true;
}

// Reads the entries of a pigment, normal or texture map. With `texture` set they are whole
// textures and go there, otherwise to `pattern`. `weights` allows entries without a number.
void SceneReader::ParseMapInto(const std::string &keyword, ScenePattern *pattern, SceneTexture *texture,
                               PovLanguage::Use use, bool weights)
{
    Expect("{");
    if (!PeekSymbol("[")) {
        // A map declared on its own, whose entries it brings.
        const Value *declared = Peek().kind == SceneToken::kWord ? Lookup(Peek().text) : nullptr;
        // The keyword has to be the same, so a normal_map is not taken where a pigment_map
        // belongs. Its entries pass through the limits of AddEntry or AddTextureEntry one by one,
        // and the map's own reasons come along.
        if (declared != nullptr && declared->kind == Value::kPartMap && declared->text == keyword) {
            Next();
            if (texture != nullptr) {
                for (const SceneTextureEntry &entry : declared->texture->entries)
                    AddTextureEntry(texture, entry.value, entry.part);
                texture->Refuse(declared->unsupported);
            } else {
                const ScenePattern &from =
                    use == PovLanguage::kNormal ? declared->texture->normal : declared->texture->pigment;
                for (const SceneEntry &entry : from.entries)
                    AddEntry(pattern, &pattern->entries, entry.value, entry.part);
                pattern->Refuse(declared->unsupported);
            }
        } else if (!PeekSymbol("}")) {
            pattern->Refuse(InPart(Peek().text, Describe(keyword).c_str()));
            SkipRestOfBlock();
        }
        Expect("}");
        return;
    }
    while (!PeekSymbol("}")) {
        Expect("[");
        // average's weights may be left out: 1 then.
        const double value = !weights || StartsFloat() ? ParseFloat() : 1.0;
        if (PeekSymbol(","))
            Next();
        if (texture != nullptr) {
            SceneTexture part = defaults_;
            ParseTextureBody(&part, "]");
            AddTextureEntry(texture, value, std::move(part));
        } else {
            ScenePattern part = use == PovLanguage::kNormal ? defaults_.normal : defaults_.pigment;
            if (use == PovLanguage::kNormal)
                ParseNormalBody(&part, "]");
            else
                ParsePigmentBody(&part, "]");
            AddEntry(pattern, &pattern->entries, value, std::move(part));
        }
        Expect("]");
    }
    Expect("}");
}

// Keeps nesting, entries and the total of parts within their limits. An entry too many is dropped
// with a reason, and the read goes on. The total counts everything below: ten entries of ten plain
// parts each make 1 + 10 * 11 = 111.
void SceneReader::AddEntry(ScenePattern *into, std::vector<SceneEntry> *entries, double value, ScenePattern part)
{
    if (part.depth >= PartNesting::kMaxNesting) {
        into->Refuse("parts nested deeper than " + std::to_string(PartNesting::kMaxNesting) + " levels");
    } else if (entries->size() >= PartNesting::kMaxEntries) {
        into->Refuse("more than " + std::to_string(PartNesting::kMaxEntries) + " entries in a map");
    } else if (into->parts + part.parts > kMaxParts) {
        into->Refuse("more than " + std::to_string(kMaxParts) + " parts");
    } else {
        // Reads the part's depth, count and reasons, so it has to come before the move.
        into->Took(part);
        entries->push_back({value, std::move(part)});
    }
}

void SceneReader::AddTextureEntry(SceneTexture *into, double value, SceneTexture part)
{
    if (part.Depth() >= PartNesting::kMaxNesting) {
        into->Refuse("parts nested deeper than " + std::to_string(PartNesting::kMaxNesting) + " levels");
    } else if (into->entries.size() >= PartNesting::kMaxEntries) {
        into->Refuse("more than " + std::to_string(PartNesting::kMaxEntries) + " entries in a map");
    } else if (into->Parts() + part.Parts() > kMaxParts) {
        into->Refuse("more than " + std::to_string(kMaxParts) + " parts");
    } else if (!part.layers.empty()) {
        // An entry is written as a body, which holds one texture.
        into->Refuse("a layered texture in a pattern of textures");
    } else {
        into->Took(part);
        into->entries.push_back({value, std::move(part)});
    }
}

void SceneReader::ParseImageMap(ScenePattern *pattern, bool bumpMap)
{
    Expect("{");
    for (;;) {
        const SceneToken &token = Peek();
        if (token.kind == SceneToken::kSymbol && token.text == "}")
            break;
        if (token.kind == SceneToken::kString) {
            Next();
            // A bare name leaves imageType as it was. The search starts from the token's own file,
            // which for a name in a macro's body is where the macro was written.
            pattern->imagePath = ImagePath(token.text, token.file);
            continue;
        }
        if (token.kind != SceneToken::kWord)
            Fail(token, "Unexpected '" + token.text + "' in an image map");
        const std::string &word = token.text;
        Next();
        if (IsOneOf(word, kImageTypes)) {
            pattern->imageType = word;
            const SceneToken &path = Next();
            // After a type the name may be a string or a string variable, but no longer
            // expression. For a variable the search starts from the file of this use, not from the
            // one that declared it.
            const Value *value = path.kind == SceneToken::kWord ? Lookup(path.text) : nullptr;
            if (path.kind == SceneToken::kString)
                pattern->imagePath = ImagePath(path.text, path.file);
            else if (value != nullptr && value->kind == Value::kString)
                pattern->imagePath = ImagePath(value->text, path.file);
            else
                Fail(path, "Expected the image's file name");
        } else if (word == "once") {
            pattern->once = true;
        } else if (word == "map_type") {
            pattern->mapType = ParseFloat();
        } else if (word == "interpolate") {
            pattern->interpolate = ParseFloat();
        } else if (!bumpMap && (word == "filter" || word == "transmit") && PeekWord("all")) {
            Next();
            (word == "filter" ? pattern->filterAll : pattern->transmitAll) = ParseFloat();
        } else if (bumpMap && word == "bump_size") {
            // The normal's amount, as bump_size after the block.
            pattern->amount = ParseFloat();
        } else if (word == "gamma" && !PeekWord("srgb")) {
            // Takes only a number; gamma srgb does not match here and ends in the refusal below.
            const std::vector<double> gamma = {ParseFloat()};
            SetSceneItem(&pattern->items, word, &gamma);
        } else if (word == "premultiplied") {
            const std::vector<double> none;
            // An empty list of values makes the item a bare flag, while null takes it away, so
            // premultiplied off undoes an earlier on.
            SetSceneItem(&pattern->items, word, ParseFloat() != 0.0 ? &none : nullptr);
        } else if (bumpMap && (word == "use_color" || word == "use_colour" || word == "use_index")) {
            // The one written last is the one POV-Ray takes.
            const std::vector<double> none;
            SetSceneItem(&pattern->items, "use_color", word == "use_index" ? nullptr : &none);
            SetSceneItem(&pattern->items, "use_index", word == "use_index" ? &none : nullptr);
        } else {
            pattern->Refuse(word + " in an image map");
            SkipRestOfBlock();
        }
    }
    Expect("}");
}

void SceneReader::ParseNormal(ScenePattern *normal)
{
    Expect("{");
    ParseNormalBody(normal, "}");
    Expect("}");
}

// The counterpart of ParsePigmentBody, with the same handling of `closer`. The number behind a
// pattern, bump_size here and bump_size in a bump map all write the one `amount`, so the last one
// read wins.
void SceneReader::ParseNormalBody(ScenePattern *normal, const char *closer)
{
    NestingGuard guard(&nesting_, kMaxNesting);
    if (guard.TooDeep())
        Fail(Peek(), "Nested too deeply");
    if (const SceneTexture *start = StartBody(Value::kNormal))
        *normal = start->normal;
    for (;;) {
        const SceneToken &token = Peek();
        if (token.kind == SceneToken::kSymbol && token.text == closer)
            break;
        if (token.kind == SceneToken::kEnd)
            Fail(token, std::string("Expected '") + closer + "' to close the normal");
        const std::string &word = token.text;
        if (token.kind == SceneToken::kWord) {
            if (ParseTransform(word, &normal->transform) || ParsePatternValue(word, normal))
                continue;
            if (ParsePatternStart(word, normal, PovLanguage::kNormal))
                continue;
            if (word == "bump_size") {
                Next();
                normal->amount = ParseFloat();
                continue;
            }
            if (word == "accuracy") {
                Next();
                const std::vector<double> accuracy = {ParseFloat()};
                SetSceneItem(&normal->items, word, &accuracy);
                continue;
            }
            if (word == "no_bump_scale") {
                Next();
                const std::vector<double> none;
                SetSceneItem(&normal->items, word, &none);
                continue;
            }
            if (word == "bump_map") {
                Next();
                normal->pattern = "bump_map";
                ParseImageMap(normal, true);
                continue;
            }
            if (word == "normal_map") {
                Next();
                ParseMapInto(word, normal, nullptr, PovLanguage::kNormal, normal->pattern == "average");
                continue;
            }
            if (word == "slope_map") {
                Next();
                // Cleared because ParseSlopeMap appends the entries it reads in brackets; a second
                // slope map thus replaces the first.
                normal->slopeMap.clear();
                ParseSlopeMap(normal);
                continue;
            }
        }
        Next();
        if (token.kind != SceneToken::kWord)
            Fail(token, "Unexpected '" + token.text + "' in a normal");
        normal->Refuse(IsOneOf(word, kOtherPatterns) || IsOneOf(word, kPigmentPatterns) ? "the normal pattern " + word
                                                                                       : InPart(word, "a normal"));
        SkipRestOfBlock();
    }
}

void SceneReader::ParseSlopeMap(ScenePattern *normal)
{
    Expect("{");
    // A declared map may be named first, and entries in brackets may follow it.
    if (!PeekSymbol("[") && !PeekSymbol("}")) {
        const Value *declared = Peek().kind == SceneToken::kWord ? Lookup(Peek().text) : nullptr;
        if (declared != nullptr && declared->kind == Value::kPartMap && declared->text == "slope_map") {
            Next();
            normal->slopeMap = declared->texture->normal.slopeMap;
        } else {
            normal->Refuse(InPart(Peek().text, "a slope map"));
            SkipRestOfBlock();
        }
    }
    while (PeekSymbol("[")) {
        Next();
        // Read as a vector's component: "[0 <0, 1>]" is no comparison.
        const SceneToken &place = Peek();
        const Value at = ParseExpression(true);
        if (at.kind != Value::kFloat)
            Fail(place, "Expected the place of a slope map's entry");
        const double value = at.v[0];
        if (PeekSymbol(","))
            Next();
        const SceneToken &pairAt = Peek();
        const Value pair = ParseExpression(false);
        // A float is not spread over height and slope here; a real vector is needed. [0.5, <1, 0>]
        // is kept as 0.5, 1, 0.
        if (pair.kind != Value::kVector || pair.size < 2)
            Fail(pairAt, "Expected a height and a slope");
        Expect("]");
        if (normal->slopeMap.size() >= PartNesting::kMaxEntries)
            normal->Refuse("more than " + std::to_string(PartNesting::kMaxEntries) + " entries in a map");
        else
            normal->slopeMap.push_back({value, pair.v[0], pair.v[1]});
    }
    Expect("}");
}

void SceneReader::ParseFinish(SceneFinish *finish)
{
    // A declared finish replaces all that came in; the words after it then change single fields
    // through Set, or items for what one number cannot express.
    if (const SceneTexture *start = OpenBlock(Value::kFinish))
        *finish = start->finish;
    for (;;) {
        const SceneToken &token = Peek();
        if (token.kind == SceneToken::kSymbol && token.text == "}")
            break;
        if (token.kind != SceneToken::kWord)
            Fail(token, token.kind == SceneToken::kEnd ? "Expected '}' to close the finish"
                                                       : "Unexpected '" + token.text + "' in a finish");
        const std::string &word = token.text;
        Next();
        // A gray is the field's value; a color is an item of its own.
        auto gray = [&](const char *what) {
            const SceneColor color = ParseColor();
            const std::vector<double> values(color.begin(), color.end());
            // Filter and transmit are not compared. ambient rgb <0.1, 0.1, 0.1> is the plain value
            // 0.1 and removes the item; <0.2, 0.1, 0.1> becomes the item, with 0.2 in the field.
            const bool colored = color[0] != color[1] || color[0] != color[2];
            SetSceneItem(&finish->items, what, colored ? &values : nullptr);
            finish->Set(what, color[0]);
        };
        auto albedo = [&]() {
            if (PeekWord("albedo")) {
                Next();
                finish->Refuse(word + " albedo");
            }
        };
        if (word == "ambient") {
            gray("ambient");
        } else if (word == "diffuse") {
            albedo();
            finish->Set(word, ParseFloat());
            if (PeekSymbol(",")) {
                Next();
                // Read only to get past it: the number is dropped and the finish marked with the
                // reason.
                ParseFloat();
                finish->Refuse("diffuse for the back side");
            }
        } else if (word == "phong" || word == "specular") {
            albedo();
            finish->Set(word, ParseFloat());
        } else if (word == "metallic") {
            finish->Set(word, StartsFloat() ? ParseFloat() : 1.0);
        } else if (word == "reflection") {
            ParseReflection(finish);
        } else if (word == "emission") {
            const SceneColor color = ParseColor();
            const std::vector<double> values(color.begin(), color.end());
            // A black emission is the same as none, so it removes the item.
            const bool glows = color[0] != 0.0 || color[1] != 0.0 || color[2] != 0.0;
            SetSceneItem(&finish->items, "emission", glows ? &values : nullptr);
        } else if (word == "irid") {
            ParseIrid(finish);
        } else if (word == "conserve_energy") {
            // The word alone switches it on; off or 0 behind it takes the item away.
            const bool on = !StartsSwitch() || ParseFloat() != 0.0;
            const std::vector<double> none;
            SetSceneItem(&finish->items, "conserve_energy", on ? &none : nullptr);
        } else if (IsOneOf(word, {"rotate", "scale", "translate", "matrix", "transform"})) {
            Fail(token, "A finish takes no " + word);
        } else if (const PovLanguage::Item *item = PovLanguage::FinishItems().Find(word);
                   item != nullptr && item->type == PovLanguage::Value::kFloat) {
            // brilliance, phong_size, roughness, crand: a number, as the table says.
            finish->Set(word, ParseFloat());
        } else {
            finish->Refuse(InPart(word, "a finish"));
            SkipRestOfBlock();
        }
    }
    Expect("}");
}

void SceneReader::ParseIrid(SceneFinish *finish)
{
    // irid { amount [thickness t] [turbulence u] }, kept as the three
    // values in that order.
    Expect("{");
    std::vector<double> values = {ParseFloat(), 0.0, 0.0};
    for (;;) {
        const SceneToken &token = Peek();
        if (token.kind == SceneToken::kSymbol && token.text == "}")
            break;
        if (token.kind == SceneToken::kWord && (token.text == "thickness" || token.text == "turbulence")) {
            const bool thickness = token.text == "thickness";
            Next();
            values[thickness ? 1 : 2] = ParseFloat();
            continue;
        }
        Fail(token, token.kind == SceneToken::kEnd ? "Expected '}' to close irid"
                                                   : "Unexpected '" + token.text + "' in irid");
    }
    Expect("}");
    // With an amount of 0 the item is removed, whatever thickness and turbulence say.
    SetSceneItem(&finish->items, "irid", values[0] != 0.0 ? &values : nullptr);
}

bool SceneReader::StartsSwitch()
{
    // The switch words are listed because StartsFloat does not know them, although ParseFloat
    // reads them as 1 and 0.
    return StartsFloat() || PeekWord("on") || PeekWord("off") || PeekWord("true") || PeekWord("false") ||
           PeekWord("yes") || PeekWord("no");
}

void SceneReader::ParseReflection(SceneFinish *finish)
{
    // The least and the most reflection (rgb), fresnel, falloff, exponent
    // and metallic: one gray and nothing else is the finish's own value.
    std::vector<double> values = {0, 0, 0, 0, 0, 0, 0, 1, 1, 0};
    // Places 0 to 2 of `values` hold the least, 3 to 5 the most, then come fresnel, falloff,
    // exponent and metallic, which start as 0, 1, 1 and 0. Without a block only a color follows.
    const bool block = PeekSymbol("{");
    if (block)
        Next();
    const SceneColor least = ParseColor();
    // One color serves as both ends until a second is read behind a comma.
    SceneColor most = least;
    if (block) {
        if (PeekSymbol(",")) {
            Next();
            most = ParseColor();
        }
        while (!PeekSymbol("}")) {
            const SceneToken item = Next();
            if (item.text == "fresnel") {
                // The word alone means on; a switch or a number behind it decides otherwise.
                values[6] = !StartsSwitch() || ParseFloat() != 0.0 ? 1 : 0;
            } else if (item.text == "falloff" || item.text == "exponent") {
                values[item.text == "falloff" ? 7 : 8] = ParseFloat();
            } else if (item.text == "metallic") {
                values[9] = StartsSwitch() ? ParseFloat() : 1.0;
            } else {
                finish->Refuse(InPart(item.text, "a reflection"));
                SkipRestOfBlock();
            }
        }
        Expect("}");
    }
    for (size_t i = 0; i < 3; ++i) {
        values[i] = least[i];
        values[3 + i] = most[i];
    }
    // reflection 0.3 is plain: all components agree and the settings are at their neutral values,
    // so the item is removed and the field alone holds 0.3. One setting away from neutral is
    // enough to keep all ten values.
    const bool plain = least[0] == least[1] && least[0] == least[2] && most == least && values[6] == 0 &&
                       values[7] == 1 && values[8] == 1 && values[9] == 0;
    SetSceneItem(&finish->items, "reflection", plain ? nullptr : &values);
    finish->Set("reflection", least[0]);
}

void SceneReader::ParseTexture(SceneTexture *texture)
{
    Expect("{");
    ParseTextureBody(texture, "}");
    Expect("}");
}

// Reads a texture in one of two forms: with a pigment, a normal and a finish, or patterned, where
// the entries are textures and the pattern is held in `pigment`. Meeting the name of a pattern
// changes the first form into the second. `closer` is left to the caller.
void SceneReader::ParseTextureBody(SceneTexture *texture, const char *closer)
{
    NestingGuard guard(&nesting_, kMaxNesting);
    if (guard.TooDeep())
        Fail(Peek(), "Nested too deeply");
    const SceneTexture *start = StartBody(Value::kTexture);
    if (start != nullptr)
        *texture = *start;
    for (;;) {
        const SceneToken &token = Peek();
        if (token.kind == SceneToken::kSymbol && token.text == closer)
            break;
        // Which layers POV-Ray would change is not the model's to guess.
        if (start != nullptr && !start->layers.empty()) {
            texture->Refuse("changes to a layered texture");
            SkipRestOfBlock();
            continue;
        }
        if (token.kind != SceneToken::kWord)
            Fail(token, token.kind == SceneToken::kEnd ? std::string("Expected '") + closer + "' to close the texture"
                                                       : "Unexpected '" + token.text + "' in a texture");
        const std::string &word = token.text;
        if (texture->patterned) {
            // In a pattern of textures these values belong to the pattern, which `pigment` holds.
            if (ParsePatternValue(word, &texture->pigment))
                continue;
            if (word == "texture_map") {
                Next();
                ParseMapInto(word, &texture->pigment, texture, PovLanguage::kTexture,
                             texture->pigment.pattern == "average");
                continue;
            }
        } else if (word == "pigment") {
            Next();
            ParsePigment(&texture->pigment);
            continue;
        } else if (word == "normal") {
            Next();
            ParseNormal(&texture->normal);
            continue;
        } else if (word == "finish") {
            Next();
            ParseFinish(&texture->finish);
            continue;
        }
        // A pattern of textures: its pattern is held as a pigment's, which
        // starts anew, moved as the texture is.
        if (!texture->patterned && texture->entries.empty()) {
            ScenePattern pattern;
            pattern.transform = texture->transform;
            // Tried on a fresh pattern, so a word that starts none leaves the texture unchanged.
            if (ParsePatternStart(word, &pattern, PovLanguage::kTexture, texture)) {
                texture->patterned = true;
                texture->pigment = std::move(pattern);
                continue;
            }
        }
        // POV-Ray also takes a part's identifier alone: texture { Jade }.
        if (const Value *part = Lookup(word); part != nullptr && !texture->patterned) {
            // The identifier replaces that one part; the others stay as they were.
            if (part->kind == Value::kPigment || part->kind == Value::kNormal || part->kind == Value::kFinish) {
                Next();
                if (part->kind == Value::kPigment)
                    texture->pigment = part->texture->pigment;
                else if (part->kind == Value::kNormal)
                    texture->normal = part->texture->normal;
                else
                    texture->finish = part->texture->finish;
                continue;
            }
        }
        // Read into a step of its own so that the same step can be put behind the texture's
        // transformation and behind those of its parts. This keeps the rule the mapping relies on,
        // that a part's transformation already contains the texture's.
        SceneTransform step;
        if (ParseTransform(word, &step)) {
            // Applied to the texture, so to each of its parts.
            texture->transform = texture->transform.Then(step);
            // A normal added later is not moved: a texture has one only
            // once it is given.
            texture->pigment.transform = texture->pigment.transform.Then(step);
            if (!texture->normal.pattern.empty())
                texture->normal.transform = texture->normal.transform.Then(step);
            continue;
        }
        Next();
        // The tests run from the more specific to the more general, and InPart words the reason
        // for what none of them matches.
        texture->Refuse(texture->patterned && IsOneOf(word, {"pigment", "normal", "finish"})
                            ? "a " + word + " in a pattern of textures"
                        : word == "texture_map"  ? "a texture map without a pattern"
                        : word == "material_map" ? "a material map"
                        : word == "tiles"        ? "tiles"
                        : IsOneOf(word, kOtherPatterns) || IsOneOf(word, kPigmentPatterns)
                            ? "a pattern of textures (" + word + ")"
                            : InPart(word, "a texture"));
        SkipRestOfBlock();
    }
}
