/*
 * Keeps transformations in the order they were added, and turns them into scene text or into an
 * archive and back. Order matters, since a rotate before a translate gives another result than one
 * after it. The Add methods take steps unchecked and Flatten archives them all; Text leaves out
 * unusable ones, so a bad step can stay in the list without reaching the scene.
 */
#include "model/TransformList.h"

#include <cmath>
#include <cstring>

#include "model/PovText.h"

void TransformList::AddVector(Kind kind, float x, float y, float z)
{
    Step step;
    step.kind = kind;
    step.values[0] = x;
    step.values[1] = y;
    step.values[2] = z;
    steps.push_back(step);
}

void TransformList::AddMatrix(const std::array<float, 12> &values)
{
    Step step;
    step.kind = kMatrix;
    step.values = values;
    steps.push_back(step);
}

void TransformList::AddWarp(const Warp &warp)
{
    Step step;
    step.kind = kWarp;
    step.warp = warp;
    steps.push_back(step);
}

bool TransformList::HasWarps() const
{
    for (const Step &step : steps)
        if (step.kind == kWarp)
            return true;
    return false;
}

namespace {

// Whether POV-Ray takes the matrix quietly: it stops at one that cannot be
// undone, and warns about a column of nothing but values under 1e-10.
bool Takes(const std::array<float, 12> &m)
{
    for (int column = 0; column < 3; ++column) {
        bool nothing = true;
        for (int row = 0; row < 3; ++row)
            nothing = nothing && std::fabs(m[size_t(row * 3 + column)]) < 1e-10f;
        if (nothing)
            return false;
    }
    // Only the first nine values count, as the last three just move. The column test alone is not
    // enough: a diagonal of 1e-7 has no empty column, yet its determinant of about 1e-21 is
    // refused.
    const double determinant = double(m[0]) * (double(m[4]) * m[8] - double(m[5]) * m[7]) -
                               double(m[1]) * (double(m[3]) * m[8] - double(m[5]) * m[6]) +
                               double(m[2]) * (double(m[3]) * m[7] - double(m[4]) * m[6]);
    return std::fabs(determinant) >= 1e-20;
}

}  // namespace

std::string TransformList::Text(signed char indent, Warps warps) const
{
    // Indexed by kind, so the order must follow Kind from kRotate to kMatrix.
    static const char *const kKeywords[] = {"rotate", "scale", "translate", "matrix"};
    const std::string prefix = PovText::Tabs(indent);
    std::string text;
    for (const Step &step : steps) {
        if (step.kind == kWarp) {
            if (warps == Warps::kWritten)
                text += step.warp.Text(indent);
            continue;
        }
        const int count = step.kind == kMatrix ? 12 : 3;
        // Starts as the range check that keeps the index into kKeywords valid; a single NaN or
        // infinity then drops the whole step.
        bool finite = step.kind >= kRotate && step.kind <= kMatrix;
        for (int i = 0; i < count && finite; ++i)
            finite = std::isfinite(step.values[size_t(i)]);
        if (!finite || (step.kind == kMatrix && !Takes(step.values)))
            continue;
        // A copy, so the step itself keeps its zeros: scale <2, 0, 1> is written as <2.000, 1.000,
        // 1.000>.
        std::array<float, 12> values = step.values;
        if (step.kind == kScale)
            for (int i = 0; i < 3; ++i)
                if (values[size_t(i)] == 0.0f)
                    values[size_t(i)] = 1.0f;
        text += prefix + kKeywords[step.kind] + " " + PovText::Vector(values.data(), count) + "\n";
    }
    return text;
}

kit::Message TransformList::Flatten() const
{
    kit::Message message(kArchiveCode);
    for (const Step &step : steps) {
        kit::Message archived(kStepArchiveCode);
        archived.AddInt32("kind", step.kind);
        if (step.kind == kWarp) {
            step.warp.AddTo(&archived);
            message.AddMessage("step", archived);
            continue;
        }
        const int count = step.kind == kMatrix ? 12 : 3;
        for (int i = 0; i < count; ++i)
            archived.AddFloat("v", step.values[size_t(i)]);
        message.AddMessage("step", archived);
    }
    return message;
}

int32_t TransformList::Unflatten(const kit::Message *message)
{
    // A wrong archive leaves the list untouched; steps from a right one are added after those
    // already there.
    if (message == nullptr || message->what != kArchiveCode)
        return -1;
    for (int32_t i = 0;; ++i) {
        const kit::Message *archived = message->MessageAt("step", i);
        if (archived == nullptr)
            break;
        Step step;
        int32_t kind = -1;
        // A step that does not fit is skipped and reading goes on. The range is tested before the
        // cast to Kind.
        if (archived->what != kStepArchiveCode || archived->FindInt32("kind", &kind) != kit::kOk || kind < kRotate ||
            kind > kWarp)
            continue;
        step.kind = Kind(kind);
        if (step.kind == kWarp) {
            if (step.warp.ReadFrom(*archived))
                steps.push_back(step);
            continue;
        }
        const int count = step.kind == kMatrix ? 12 : 3;
        // Exactly as many as Flatten writes: a rotate with four values is skipped, not cut to
        // three.
        if (archived->CountValues("v", kit::kFloatType) != count)
            continue;
        for (int v = 0; v < count; ++v)
            archived->FindFloat("v", v, &step.values[size_t(v)]);
        steps.push_back(step);
    }
    return 0;
}

bool TransformList::operator==(const TransformList &other) const
{
    if (steps.size() != other.steps.size())
        return false;
    // Values are compared as bits, so 0.0 and -0.0 differ. All twelve count, even the nine a
    // rotate does not use, which therefore must stay as a new Step holds them.
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].kind != other.steps[i].kind || steps[i].warp != other.steps[i].warp ||
            std::memcmp(steps[i].values.data(), other.steps[i].values.data(), sizeof steps[i].values) != 0)
            return false;
    return true;
}
