#pragma once
// Intents: values with a type name, static settings, parameters and a perform step. Intents are
// copied into the buttons that carry them; the system (an IntentPerformer) performs them later.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/appintents/intent_parameter.hpp"
#include "platform/runtime/future.hpp"

namespace appintents {

// What perform answers: nothing, or a dialog text for the system to show.
struct IntentResult {
  std::optional<std::string> dialog = {};

  static IntentResult result() { return {}; }
  friend bool operator==(const IntentResult&, const IntentResult&) = default;
};

class AppIntent {
 public:
  virtual ~AppIntent() = default;

  // The name the performing process knows the intent's type by.
  virtual std::string typeName() const = 0;
  virtual std::string title() const = 0;
  virtual std::optional<std::string> description() const { return std::nullopt; }
  // Whether performing brings the app to the front.
  virtual bool openAppWhenRun() const { return false; }
  // The parameters in declaration order, in their recorded form.
  virtual std::vector<IntentParameterValue> parameters() const = 0;
  virtual runtime::Future<IntentResult> perform() const = 0;
  virtual std::shared_ptr<const AppIntent> clone() const = 0;

 protected:
  AppIntent() = default;
  AppIntent(const AppIntent&) = default;
  AppIntent& operator=(const AppIntent&) = default;
};

// An intent that plays or controls audio. The system runs these in the app's process, not in
// the extension that offers the button.
class AudioPlaybackIntent : public AppIntent {
 protected:
  AudioPlaybackIntent() = default;
};

// Gives an intent class its clone from its copy constructor.
template <class Derived, class Base = AppIntent>
class IntentWith : public Base {
 public:
  std::shared_ptr<const AppIntent> clone() const override {
    return std::make_shared<Derived>(static_cast<const Derived&>(*this));
  }
};

}  // namespace appintents
