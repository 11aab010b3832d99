#pragma once
// The swatches beside the texture rows of the library tree: what each row
// shows, found in the disk cache or asked of the swatch renderer.
//
// A row asks when it is drawn, so the rows on screen come first; the rest
// of the library is asked for in small steps as the runs end, so the GUI
// never waits and scrolling finds them ready. A row keeps its last swatch
// until the new one is there, and an edited texture is asked for again only
// once its edits have settled; its key is found once per change, not per
// drawing.

#include <QImage>
#include <QTimer>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kit/Handler.h"
#include "render/SwatchRenderer.h"

namespace kit {
class View;
}
class Texture;

class TextureSwatches : public kit::Handler {
public:
    // An edited texture is rendered again once it has not changed for this long.
    static constexpr int kSettleMs = 600;

    // `list` is redrawn when swatches arrive; `cache` is where they are kept;
    // swatches are `size` pixels square.
    TextureSwatches(kit::View *list, SwatchCache cache, int size = SwatchRenderer::kDefaultSize);
    ~TextureSwatches() override;

    struct Shown {
        QImage image;       // null while there is none yet, or for a refusal
        std::string error;  // POV-Ray's refusal
    };
    // What the row of `texture` shows now, asking for the swatch of its
    // current text when that is not shown yet.
    const Shown &For(Texture *texture);

    // `texture` was edited: its swatch is asked for again once it has not
    // changed for kSettleMs. A change not told of here is not seen.
    void TextureChanged(Texture *texture);
    // `texture` has left the library.
    void Forget(const Texture *texture);
    // Asks, a few at a time, for the swatches of every texture of the
    // library that the cache does not hold; later calls replace the list.
    void FillIn(const std::vector<Texture *> &library);
    // True until the fill-in has looked at every texture.
    bool FillingIn() const;

    // The swatches of another assumed_gamma: every row shown is asked for
    // again (each keeps its picture until the new one comes).
    void SetGamma(WorkingGamma gamma);

    int Size() const { return renderer_.Size(); }
    SwatchRenderer &Renderer() { return renderer_; }

    void MessageReceived(kit::Message *message) override;

private:
    struct Record {
        std::string key;  // of the text shown or asked for
        Shown shown;
    };

    void FillInStep();
    void Settled();

    kit::View *list_;
    SwatchRenderer renderer_;
    std::unordered_map<const Texture *, Record> records_;
    // Textures edited in the last kSettleMs: they keep what they show.
    std::unordered_set<Texture *> unsettled_;
    QTimer settleTimer_;
    std::vector<Texture *> fillIn_;
    size_t fillInNext_ = 0;
    QTimer fillInTimer_;
};
