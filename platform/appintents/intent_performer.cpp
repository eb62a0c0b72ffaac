/*
 * Performs intents directly or records them and passes them on, turning a null intent or a thrown
 * exception into a failed future, so callers have one error path.
 */
#include "platform/appintents/intent_performer.hpp"

#include "platform/runtime/errors.hpp"

namespace appintents {

IntentInvocation IntentInvocation::of(const AppIntent& intent) {
  return {intent.typeName(), intent.parameters()};
}

runtime::Future<IntentResult> DirectIntentPerformer::perform(
    std::shared_ptr<const AppIntent> intent) {
  if (!intent) {
    return runtime::Future<IntentResult>::error(runtime::ArgumentError("no intent to perform"));
  }
  try {
    return intent->perform();
  } catch (...) {
    return runtime::Future<IntentResult>::error(std::current_exception());
  }
}

runtime::Future<IntentResult> RecordingIntentPerformer::perform(
    std::shared_ptr<const AppIntent> intent) {
  if (!intent) {
    return runtime::Future<IntentResult>::error(runtime::ArgumentError("no intent to perform"));
  }
  try {
    // Recorded before forwarding, so the invocation stays listed even if the next performer fails;
    // if recording itself throws, nothing is forwarded.
    invocations_.push_back(IntentInvocation::of(*intent));
  } catch (...) {
    return runtime::Future<IntentResult>::error(std::current_exception());
  }
  // Without a next performer the intent's own perform step is not run.
  if (next_) return next_->perform(std::move(intent));
  return runtime::Future<IntentResult>::value(IntentResult::result());
}

}  // namespace appintents
