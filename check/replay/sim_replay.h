#pragma once

#include <memory>

#include "check/check.h"
#include "check/recording.h"
#include "sim/answers.h"

namespace velmora::orvisto::check {

// What the recorded controller answers: its description, data areas and reference levels,
// and its scan frames once each, spaced as they came.
sim::controller_answers recorded_answers(const recording& recorded);

// A virtual frame with the recorded answers, present through the device source while the
// returned object lives.
std::unique_ptr<replayed_controller> replay_in_sim(const recording& recorded);

}  // namespace velmora::orvisto::check
