#include "NMBSelkaWidgetExtension/session/api_session.hpp"

namespace selka {

APISession& APISession::shared() {
  // Never destroyed: the extension's requests may still answer while the process ends.
  static auto* instance = new APISession();
  return *instance;
}

}  // namespace selka
