#include "ui/TextureSwatches.h"

#include "kit/View.h"
#include "model/Texture.h"

namespace {

// Textures looked at per step of the fill-in: a step that finds them all in
// the cache lets the event loop run before the next.
constexpr size_t kFillInStep = 50;

}  // namespace

TextureSwatches::TextureSwatches(kit::View *list, SwatchCache cache, int size)
    : kit::Handler("texture swatches"), list_(list), renderer_(std::move(cache), size, this)
{
    settleTimer_.setSingleShot(true);
    settleTimer_.setInterval(kSettleMs);
    QObject::connect(&settleTimer_, &QTimer::timeout, Context(), [this] { Settled(); });
    fillInTimer_.setSingleShot(true);
    fillInTimer_.setInterval(0);
    QObject::connect(&fillInTimer_, &QTimer::timeout, Context(), [this] { FillInStep(); });
}

TextureSwatches::~TextureSwatches() = default;

const TextureSwatches::Shown &TextureSwatches::For(Texture *texture)
{
    // The key is found once, and again once a change has settled (every
    // change comes through the session, which tells of it): a row drawn
    // again costs no text and no digest.
    Record &record = records_[texture];
    if (!record.key.empty() || unsettled_.count(texture) != 0)
        return record.shown;
    const std::string text = texture->Text(0);
    record.key = renderer_.Key(text);
    SwatchCache::Entry cached = renderer_.Find(record.key);
    if (cached.found)
        record.shown = Shown{std::move(cached.image), std::move(cached.error)};
    else
        renderer_.Request(record.key, text, true);
    return record.shown;
}

void TextureSwatches::TextureChanged(Texture *texture)
{
    unsettled_.insert(texture);
    // Starting a running timer begins its interval anew, so a run of quick edits leads to one
    // rendering after the last.
    settleTimer_.start();
}

void TextureSwatches::Forget(const Texture *texture)
{
    records_.erase(texture);
    unsettled_.erase(const_cast<Texture *>(texture));
    // Entries are blanked, not removed, because fillInNext_ is an index into this list and must
    // keep its place.
    for (Texture *&waiting : fillIn_)
        if (waiting == texture)
            waiting = nullptr;
}

void TextureSwatches::SetGamma(WorkingGamma gamma)
{
    if (gamma == renderer_.Gamma())
        return;
    renderer_.SetGamma(gamma);
    for (const auto &[texture, record] : records_)
        unsettled_.insert(const_cast<Texture *>(texture));
    Settled();
}

void TextureSwatches::Settled()
{
    for (Texture *texture : unsettled_) {
        const auto at = records_.find(texture);
        if (at == records_.end())
            continue;
        Record &record = at->second;
        const std::string text = texture->Text(0);
        const std::string key = renderer_.Key(text);
        if (key == record.key)
            continue;
        record.key = key;
        SwatchCache::Entry cached = renderer_.Find(key);
        if (cached.found)
            record.shown = Shown{std::move(cached.image), std::move(cached.error)};
        else
            renderer_.Request(key, text, true);
    }
    unsettled_.clear();
    if (list_ != nullptr)
        list_->Invalidate();
}

void TextureSwatches::FillIn(const std::vector<Texture *> &library)
{
    fillIn_ = library;
    fillInNext_ = 0;
    fillInTimer_.start();
}

bool TextureSwatches::FillingIn() const { return !fillIn_.empty(); }

void TextureSwatches::FillInStep()
{
    // The renderer is kept a batch ahead of its runs, little enough to stay
    // behind the rows a scroll brings on screen; with that much waiting,
    // the next run's end (MSG_SWATCHES_READY) brings the next step.
    const size_t ahead = size_t(SwatchRenderer::kBatchSize) * size_t(renderer_.MaxRuns() + 1);
    if (fillIn_.empty() || renderer_.Waiting() >= ahead)
        return;
    size_t asked = renderer_.Waiting();
    const size_t end = std::min(fillIn_.size(), fillInNext_ + kFillInStep);
    for (; fillInNext_ < end && asked < ahead; ++fillInNext_) {
        Texture *texture = fillIn_[fillInNext_];
        if (texture == nullptr || records_.count(texture) != 0)
            continue;
        const std::string text = texture->Text(0);
        const std::string key = renderer_.Key(text);
        if (!renderer_.Holds(key)) {
            renderer_.Request(key, text, false);
            ++asked;
        }
    }
    if (fillInNext_ >= fillIn_.size()) {
        fillIn_.clear();
        fillInNext_ = 0;
    } else if (asked < ahead) {
        fillInTimer_.start();  // all in the cache so far: on at the next turn
    }
}

void TextureSwatches::MessageReceived(kit::Message *message)
{
    if (message->what != MSG_SWATCHES_READY) {
        kit::Handler::MessageReceived(message);
        return;
    }
    std::unordered_map<std::string, SwatchCache::Entry> ready;
    std::string key;
    for (int32_t i = 0; message->FindString("key", i, &key) == kit::kOk; ++i)
        ready.emplace(key, renderer_.Take(key));
    bool shown = false;
    for (auto &[texture, record] : records_) {
        const auto at = ready.find(record.key);
        if (at == ready.end() || !at->second.found)
            continue;
        record.shown = Shown{at->second.image, at->second.error};
        shown = true;
    }
    if (shown && list_ != nullptr)
        list_->Invalidate();
    FillInStep();
}
