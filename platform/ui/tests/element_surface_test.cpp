// The element's life cycle is driven by the framework alone: widgets, states and tests see the
// BuildContext lookups and markNeedsBuild, never mount, update, rebuild or the dirty list.
#include <gtest/gtest.h>

#include "platform/ui/scrolling/sliver_multi_box_adaptor.hpp"
#include "platform/ui/widgets/build_owner.hpp"
#include "platform/ui/widgets/element.hpp"
#include "platform/ui/widgets/inherited_widget.hpp"
#include "platform/ui/widgets/layout_callback_element.hpp"
#include "platform/ui/widgets/parent_data_widget.hpp"
#include "platform/ui/widgets/render_object_widget.hpp"
#include "platform/ui/widgets/stateful_widget.hpp"
#include "platform/ui/widgets/stateless_widget.hpp"

namespace ui {
namespace {

// The expression is tested from outside the classes, so a private or protected member makes the
// concept false instead of stopping the build. A name that does not exist gives false as well, so
// a method renamed in the framework needs the same rename here.
template <class E>
concept CanMount = requires(E& e, Element* parent) {
  e.mount(parent, 0);
};
template <class E>
concept CanUpdate = requires(E& e, WidgetPtr w) {
  e.update(w);
};
template <class E>
concept CanActivate = requires(E& e) {
  e.activate();
};
template <class E>
concept CanDeactivate = requires(E& e) {
  e.deactivate();
};
template <class E>
concept CanUnmount = requires(E& e) {
  e.unmount();
};
template <class E>
concept CanRebuild = requires(E& e) {
  e.rebuild();
};
template <class E>
concept CanPerformRebuild = requires(E& e) {
  e.performRebuild();
};
template <class E>
concept CanForgetChild = requires(E& e, Element& child) {
  e.forgetChild(child);
};
template <class E>
concept CanAttach = requires(E& e) {
  e.attachRenderObject(0);
};
// Naming the member without a call is enough, as this asks for access to a field.
template <class E>
concept SeesDirtyList = requires(E& e) {
  e.inDirtyList;
};
template <class E>
concept CanSetWidget = requires(E& e, WidgetPtr w) {
  e.setWidget(w);
};
template <class E>
concept CanMarkNeedsBuild = requires(E& e) {
  e.markNeedsBuild();
};
// The lambda gives visitChildren a callback of the shape it takes, since a wrong argument would
// also make the concept false.
template <class E>
concept CanVisitChildren = requires(E& e) {
  e.visitChildren([](Element&) {});
};

// Joins the refusals with two things that must stay open: markNeedsBuild and visitChildren. Those
// two also show that the type is complete and usable, as the refusals alone would hold for an
// unrelated type.
template <class E>
constexpr bool lifeCycleHidden =
    !CanMount<E> && !CanUpdate<E> && !CanActivate<E> && !CanDeactivate<E> && !CanUnmount<E> &&
    !CanRebuild<E> && !CanPerformRebuild<E> && !CanForgetChild<E> && !CanAttach<E> &&
    !SeesDirtyList<E> && !CanSetWidget<E> && CanMarkNeedsBuild<E> && CanVisitChildren<E>;

// Access is looked up in the type named, so a subclass that overrides a protected method as public
// would open it again. For that reason the subclasses are listed one by one, and a new element
// type needs its own line.
static_assert(lifeCycleHidden<Element>);
static_assert(lifeCycleHidden<ComponentElement>);
static_assert(lifeCycleHidden<StatelessElement>);
static_assert(lifeCycleHidden<StatefulElement>);
static_assert(lifeCycleHidden<ProxyElement>);
static_assert(lifeCycleHidden<InheritedElement>);
static_assert(lifeCycleHidden<ParentDataElement>);
static_assert(lifeCycleHidden<RenderObjectElement>);
static_assert(lifeCycleHidden<LeafRenderObjectElement>);
static_assert(lifeCycleHidden<SingleChildRenderObjectElement>);
static_assert(lifeCycleHidden<MultiChildRenderObjectElement>);
static_assert(lifeCycleHidden<LayoutCallbackElement>);
static_assert(lifeCycleHidden<SliverMultiBoxAdaptorElement>);

// The same test for the build owner: neither scheduleBuildFor nor forgetDirty may be called from
// outside.
template <class O>
concept OwnerQueuesFromOutside = requires(O& o, Element* e) {
  o.scheduleBuildFor(e);
};
template <class O>
concept OwnerRetiresFromOutside = requires(O& o, Element* e) {
  o.forgetDirty(e);
};
static_assert(!OwnerQueuesFromOutside<BuildOwner> && !OwnerRetiresFromOutside<BuildOwner>);

// An inherited element's dependents are closed in the same way, so outside code cannot add one
// directly.
template <class E>
concept DependentsEditableFromOutside = requires(E& e, Element* d) {
  e.addDependent(d);
};
static_assert(!DependentsEditableFromOutside<InheritedElement>);

// The checks above are compile-time; this keeps the file visible in the test list.
TEST(ElementSurface, LifeCycleIsFrameworkOnly) { SUCCEED(); }

}  // namespace
}  // namespace ui
