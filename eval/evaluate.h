// The call kinds of the static evaluation.
#pragma once

namespace tarvix {

// The call kind of the search's frontier test and the root evaluation: such calls check for
// en-prise pieces before taking a lazy exit. Every other kind is a quiescence call.
constexpr int ThreatAwareCall = -64;

}  // namespace tarvix
