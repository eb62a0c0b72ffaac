#pragma once

#include <cstdint>
#include <string>

#include "module/widgets/alert/nmb_alert.hpp"

namespace app {

// A sheet in which the user picks one gadget of the backpack for a web page of the host: the
// gadgets in the server's recycling order, twenty at a time as the user scrolls. A tap hands the
// gadget's JSON object to the host's web page ("EventCallback" to its function `callback`) and
// closes the sheet.
class BeansGadgetItemAlertPage : public NMBAlert {
 public:
  BeansGadgetItemAlertPage(std::string title, std::string callback, ui::KeyPtr key = {})
      : NMBAlert(nullptr, std::move(key)), title(std::move(title)), callback(std::move(callback)) {}
  std::unique_ptr<ui::StateBase> createState() const override;

  const std::string title;
  const std::string callback;
};

class BeansGadgetItemAlertContent : public ui::StatefulWidget {
 public:
  BeansGadgetItemAlertContent(std::string title, std::string callback, ui::KeyPtr key = {})
      : StatefulWidget(std::move(key)), title(std::move(title)), callback(std::move(callback)) {}
  std::unique_ptr<ui::StateBase> createState() const override;

  const std::string title;
  const std::string callback;

  static constexpr std::int64_t kPageSize = 20;
  // The web page's function that receives the gadget when the URL names none, or names one that
  // is not a dotted identifier.
  static constexpr const char* kDefaultCallback = "Nimbo.Webview.onGadgetSelected";

  // The "callback" of the event: "window." + the function, which must be a dotted identifier
  // (names of the web page's language in any script: Unicode identifier characters, "_" and "$",
  // not starting with a digit or a mark, joined by "."); any other text gives the default
  // function, so a URL cannot make the web page run code of its own.
  static std::string eventCallback(const std::string& callback);
};

}  // namespace app
