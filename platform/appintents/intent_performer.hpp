#pragma once
// The system side of intents: a button made from an intent hands a copy of it to a performer.
// Which process performs it is the performer's business (the widget host injects its own).
#include <memory>
#include <string>
#include <vector>

#include "platform/appintents/app_intent.hpp"

namespace appintents {

// An intent as handed over: its type name and recorded parameters.
struct IntentInvocation {
  std::string typeName;
  std::vector<IntentParameterValue> parameters;

  static IntentInvocation of(const AppIntent& intent);
  friend bool operator==(const IntentInvocation&, const IntentInvocation&) = default;
};

class IntentPerformer {
 public:
  virtual ~IntentPerformer() = default;
  // Never throws: a failed perform comes back as a failed future.
  virtual runtime::Future<IntentResult> perform(std::shared_ptr<const AppIntent> intent) = 0;
};

// Runs the intent's own perform step, in this process.
class DirectIntentPerformer final : public IntentPerformer {
 public:
  runtime::Future<IntentResult> perform(std::shared_ptr<const AppIntent> intent) override;
};

// Records every invocation and, unless told to stay out, forwards to another performer.
class RecordingIntentPerformer final : public IntentPerformer {
 public:
  explicit RecordingIntentPerformer(std::shared_ptr<IntentPerformer> next = nullptr)
      : next_(std::move(next)) {}
  runtime::Future<IntentResult> perform(std::shared_ptr<const AppIntent> intent) override;
  const std::vector<IntentInvocation>& invocations() const { return invocations_; }

 private:
  std::shared_ptr<IntentPerformer> next_;
  std::vector<IntentInvocation> invocations_;
};

}  // namespace appintents
