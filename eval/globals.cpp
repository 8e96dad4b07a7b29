// The engine's evaluator.
#include "eval/eval.h"

#include "position/position.h"

namespace tarvix {

// Constant-initialised: binding the reference needs only MainPosition's address, so the evaluator
// exists before any dynamic initialisation, whatever the order of the files.
constinit Evaluator MainEvaluator(MainPosition);

}  // namespace tarvix
