#pragma once
// POV-Ray runs started before they are needed: a few gated render jobs
// (RenderRequest::gated) for the settings of the latest request, each
// waiting at its gate with no CPU. Take() hands one over, opened with the
// request's inputs and links, and starts another to take its place, so an
// edit costs the render only, not POV-Ray's start-up.
//
// The waiting runs belong to one set of settings (program, scene, options,
// output): a request with other settings ends them and starts new ones
// for its own. They end, and their folders go, when this object goes.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "kit/Handler.h"
#include "render/RenderJob.h"

class StandbyRuns {
public:
    // `target` gets the jobs' messages; `nextId` gives each job its id.
    StandbyRuns(kit::Handler *target, std::function<int32_t()> nextId, size_t count = 2);
    ~StandbyRuns();
    StandbyRuns(const StandbyRuns &) = delete;
    StandbyRuns &operator=(const StandbyRuns &) = delete;

    // A job already started for the request's settings, now opened with its
    // inputs and links; null when none was waiting for these settings (the
    // caller starts a job of its own). Either way, runs for these settings
    // are then waiting again.
    std::unique_ptr<RenderJob> Take(const RenderRequest &request);
    // Ends the waiting runs; the next Take() starts new ones.
    void Clear();
    // Runs waiting (or still starting up) now.
    size_t Waiting() const;

    // Whether two requests render with the same settings: all but their
    // inputs and links are the same.
    static bool SameSettings(const RenderRequest &a, const RenderRequest &b);

private:
    void Fill();

    kit::Handler *target_;
    std::function<int32_t()> nextId_;
    size_t count_;
    std::unique_ptr<RenderRequest> settings_;  // of the waiting runs
    std::vector<std::unique_ptr<RenderJob>> waiting_;
};
