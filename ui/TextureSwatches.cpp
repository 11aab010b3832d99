#include "ui/TextureSwatches.h"

#include "kit/View.h"
#include "model/Texture.h"

namespace {

// Textures looked at per step of the fill-in, and the queue it keeps the
// renderer at: enough for the next batches, little enough to stay behind
// the rows a scroll brings on screen.
constexpr size_t kFillInStep = 50;
constexpr int kFillInAhead = SwatchRenderer::kBatchSize * SwatchRenderer::kMaxRuns;

}  // namespace

TextureSwatches::TextureSwatches(kit::View *list, SwatchCache cache, int size)
    : kit::Handler("texture swatches"), list_(list), renderer_(std::move(cache), size, this)
{
    settleTimer_.setSingleShot(true);
    settleTimer_.setInterval(kSettleMs);
    QObject::connect(&settleTimer_, &QTimer::timeout, Context(), [this] { Settled(); });
    fillInTimer_.setInterval(0);
    QObject::connect(&fillInTimer_, &QTimer::timeout, Context(), [this] { FillInStep(); });
}

TextureSwatches::~TextureSwatches() = default;

const TextureSwatches::Shown &TextureSwatches::For(Texture *texture)
{
    Record &record = records_[texture];
    if (unsettled_.count(texture) != 0)
        return record.shown;
    const std::string text = texture->Text(0);
    const std::string key = renderer_.Key(text);
    if (key == record.key)
        return record.shown;
    SwatchCache::Entry cached = renderer_.Cache().Find(key);
    if (cached.found) {
        record.key = key;
        record.shown = Shown{std::move(cached.image), std::move(cached.error)};
    } else if (record.key.empty()) {
        record.key = key;
        renderer_.Request(key, text, true);
    } else {
        // Changed since it was shown, by edits nobody told of: they may go
        // on, so the swatch waits for them to settle like any other.
        TextureChanged(texture);
    }
    return record.shown;
}

void TextureSwatches::TextureChanged(Texture *texture)
{
    unsettled_.insert(texture);
    settleTimer_.start();
}

void TextureSwatches::Forget(const Texture *texture)
{
    records_.erase(texture);
    unsettled_.erase(const_cast<Texture *>(texture));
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
        SwatchCache::Entry cached = renderer_.Cache().Find(key);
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

void TextureSwatches::FillInStep()
{
    // Rows on screen go first: the fill-in waits while the renderer is busy.
    if (renderer_.Busy() && renderer_.RunsGoingOn() >= renderer_.MaxRuns())
        return;
    int asked = 0;
    const size_t end = std::min(fillIn_.size(), fillInNext_ + kFillInStep);
    for (; fillInNext_ < end && asked < kFillInAhead; ++fillInNext_) {
        Texture *texture = fillIn_[fillInNext_];
        if (texture == nullptr || records_.count(texture) != 0)
            continue;
        const std::string text = texture->Text(0);
        const std::string key = renderer_.Key(text);
        if (!renderer_.Cache().Holds(key)) {
            renderer_.Request(key, text, false);
            ++asked;
        }
    }
    if (fillInNext_ >= fillIn_.size()) {
        fillInTimer_.stop();
        fillIn_.clear();
        fillInNext_ = 0;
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
}
