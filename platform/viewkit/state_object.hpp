#pragma once
// Views that keep something between renders. A StateObjectView owns one observable object per
// place in the view tree (made on first show, made again when its identity changes) and is built
// again from it whenever the object announces a change. onAppear runs an action once, after the
// view is first shown.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/ui/foundation/change_notifier.hpp"
#include "platform/viewkit/view.hpp"

namespace viewkit {

// A model that views observe: call objectDidChange() after changing what they show.
class ObservableObject : public ui::ChangeNotifier {
 public:
  void objectDidChange() { notifyListeners(); }
};

namespace detail {
using MakeObject = std::function<std::shared_ptr<ObservableObject>()>;
using ObjectContent = std::function<AnyView(ObservableObject&)>;
ui::WidgetPtr stateObjectWidget(std::string identity, MakeObject make, ObjectContent content,
                                const ViewContext& context);
}  // namespace detail

template <class T>
requires std::is_base_of_v<ObservableObject, T>
struct StateObjectView : View<StateObjectView<T>> {
  std::string identity;
  std::function<std::shared_ptr<T>()> make;
  std::function<AnyView(T&)> content;

  StateObjectView(std::string id, std::function<std::shared_ptr<T>()> factory,
                  std::function<AnyView(T&)> body)
      : identity(std::move(id)), make(std::move(factory)), content(std::move(body)) {}

  ui::WidgetPtr build(const ViewContext& context) const {
    auto factory = make;
    auto body = content;
    return detail::stateObjectWidget(
        identity,
        [factory]() -> std::shared_ptr<ObservableObject> { return factory ? factory() : nullptr; },
        [body](ObservableObject& object) {
          return body ? body(static_cast<T&>(object)) : AnyView();
        },
        context);
  }
};

}  // namespace viewkit
