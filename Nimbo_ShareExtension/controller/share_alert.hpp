#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace share {

// An alert the controller presents: a title, a message and its actions (default style).
struct ShareAlert {
  struct Action {
    std::string title;
    std::function<void()> handler;
  };
  std::optional<std::string> title;
  std::optional<std::string> message;
  std::vector<Action> actions;
};

}  // namespace share
