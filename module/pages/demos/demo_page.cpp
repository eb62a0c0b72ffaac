/*
 * Shows a scrolling list of ten rows, each calling a service and displaying what comes back or
 * what was last chosen. One state object holds everything: text controllers for the fields,
 * strings for the results, and handles for the listeners. Taps read the controllers at that
 * moment, call a service, and any reply is written back inside `setState`, which rebuilds the
 * rows. Listeners are registered in `initState` and undone in `dispose`, so callbacks must cope
 * with a page that has gone.
 */
#include "module/pages/demos/demo_page.hpp"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "config/build_settings.hpp"
#include "module/main/app_globals.hpp"
#include "module/pages/demos/demo_settings.hpp"
#include "module/pages/demos/parameter_text.hpp"
#include "module/pages/demos/toast_kind_picker.hpp"
#include "module/services/event_bus.hpp"
#include "module/services/image_loader.hpp"
#include "module/services/nmb_brakken_logger.hpp"
#include "module/services/nmb_http_client.hpp"
#include "module/services/nmb_info_utils.hpp"
#include "module/services/nmb_method_channel_handler.hpp"
#include "module/services/nmb_method_channel_manager.hpp"
#include "module/services/nmb_navbar.hpp"
#include "module/services/nmb_toast_manager.hpp"
#include "module/services/page_lifecycle_binding.hpp"
#include "module/utils/router/url_router.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/widgets/alert/nmb_alert_action.hpp"
#include "module/widgets/alert/nmb_alert_manager.hpp"
#include "module/widgets/button/nmb_button.hpp"
#include "module/widgets/button/nmb_common_button.hpp"
#include "module/widgets/navbar/nav_bar_scope.hpp"
#include "module/widgets/navbar/nav_bar_utils.hpp"
#include "module/widgets/navbar/nav_bar_widget.hpp"
#include "module/widgets/star_rating/star_rating_widget.hpp"
#include "platform/channels/json_value.hpp"
#include "platform/runtime/date_time.hpp"
#include "platform/runtime/debug_print.hpp"
#include "platform/runtime/event_loop.hpp"
#include "platform/runtime/number_text.hpp"
#include "platform/ui/navigation/bottom_sheet.hpp"
#include "platform/ui/navigation/navigator.hpp"
#include "platform/ui/scrolling/scroll_view.hpp"
#include "platform/ui/text_input/text_field.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/builder.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/elevated_button.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/text.hpp"
#include "platform/ui/widgets/widgets_binding.hpp"

namespace app {
namespace {

using ui::make;
using ui::WidgetPtr;

constexpr ui::Color kHeadingOrange(0xFFFF9000);
// The strings offered by the picker are the same ones `showToast` compares against, so a new kind
// needs a branch there as well.
const char* const kToastKinds[] = {"info", "success", "error", "loading", "dismiss"};
const char* const kAlertIcon = "ic_rate_medium_full";
const char* const kAlertTitle = "友情提示";
const char* const kAlertMessage = "你确定要这么干嘛？";

// "2026-12-15 13:12:59.123456": the local wall time of now, to the microsecond.
std::string localTimeText() {
  // The time comes from the event loop's clock instead of directly from the system, so the log
  // follows whatever clock the loop runs on.
  const auto now =
      runtime::DateTime::now(runtime::EventLoop::current().clock(), *runtime::TimeZone::local());
  using namespace std::chrono;
  // Adding the offset before splitting the time lets the calendar types, which know nothing of
  // zones, yield local fields: 05:12:59.123456 UTC with an offset of +8 h becomes 13:12:59.123456.
  const auto wall = sys_time<microseconds>(
      duration_cast<microseconds>((now.instant + now.timeZoneOffset).time_since_epoch()));
  // `floor` rounds down even for times before 1970, so `wall - day` stays between zero and 24
  // hours. A plain cast would round towards zero and could leave a negative time of day.
  const auto day = floor<days>(wall);
  const year_month_day date(day);
  const hh_mm_ss<microseconds> time(wall - day);
  char text[64];
  // The casts give each argument the exact type its format specifier expects, since the chrono
  // counts have no fixed integer type. A four-digit year makes 26 characters plus the terminator,
  // well within the buffer.
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02lld:%02lld:%02lld.%06lld",
                static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<long long>(time.hours().count()),
                static_cast<long long>(time.minutes().count()),
                static_cast<long long>(time.seconds().count()),
                static_cast<long long>(time.subseconds().count()));
  return text;
}

// A JSON value in the module's text form: {a: 1, b: [x]}.
std::string textForm(const runtime::Json& json) { return channels::valueFromJson(json).toString(); }

// Takes no host call: it only shows in the manager's debug output.
class DemoPageHandler : public NMBMethodChannelHandler {
 public:
  bool canHandleMethodCall(const channels::MethodCall&) override { return false; }
  std::string toString() const override { return "DemoPage"; }
};

WidgetPtr heading(const std::string& text) {
  return make<ui::Text>(
      text, ui::TextArgs{.style = ui::TextStyle{.color = kHeadingOrange, .fontSize = 20}});
}

// Sets both width and height, so that the same spacer works in a row and in a column.
WidgetPtr gap(double size = 8) { return make<ui::SizedBox>({.width = size, .height = size}); }

// The field only borrows its text from the controller. As the state keeps the controllers, typed
// text survives the rebuilding of this widget.
WidgetPtr field(const std::shared_ptr<ui::TextEditingController>& controller, int lines = 1) {
  return make<ui::TextField>(ui::TextFieldArgs{
      .controller = controller,
      .style = ui::TextStyle{.fontSize = 14},
      .maxLines = lines,
  });
}

WidgetPtr framed(const std::string& text) {
  return make<ui::Container>({
      .padding = ui::EdgeInsets::symmetric(10, 6),
      .decoration = ui::BoxDecoration{.border = ui::Border::all(ui::Color(0xFF999999)),
                                      .borderRadius = ui::BorderRadius::circular(4)},
      .child = make<ui::Text>(text, ui::TextArgs{.style = ui::TextStyle{.fontSize = 14}}),
  });
}

WidgetPtr button(const std::string& label, std::function<void()> onPressed) {
  return make<ui::ElevatedButton>({
      .onPressed = std::move(onPressed),
      // Narrow enough for the navbar row's four buttons on a 390-point screen.
      .style = ui::ButtonStyle{.padding = ui::EdgeInsets::symmetric(10, 6),
                               .minimumSize = ui::Size(48, 32)},
      .child = make<ui::Text>(label, ui::TextArgs{.style = ui::TextStyle{.fontSize = 14}}),
  });
}

// A field and a button on one line.
WidgetPtr fieldWithButton(const std::shared_ptr<ui::TextEditingController>& controller,
                          WidgetPtr action) {
  // `Expanded` hands the field whatever width the gap and the action leave over.
  return make<ui::Row>(
      {.children = {make<ui::Expanded>({.child = field(controller)}), gap(), std::move(action)}});
}

// Lays the children out on a single line that doesn't break, with a gap before each one except the
// first: three children become five widgets. The vector is taken by value, so its elements can be
// moved out.
WidgetPtr wrapRow(std::vector<WidgetPtr> children) {
  std::vector<WidgetPtr> spaced;
  for (auto& c : children) {
    if (!spaced.empty()) spaced.push_back(gap());
    spaced.push_back(std::move(c));
  }
  return make<ui::Row>({.children = std::move(spaced)});
}

// Besides being the page's state, this object is itself the observer of page visibility and app
// lifecycle. Both registrations refer to it by address, so neither may outlast it.
class DemoPageState : public ui::State<DemoPage>,
                      public PageLifecycleObserver,
                      public ui::WidgetsBindingObserver {
 public:
  void initState() override {
    handler_ = std::make_shared<DemoPageHandler>();
    // The handle is kept in a member because the registration is meant to last as long as the
    // page; `dispose` resets it.
    handlerHandle_ = NMBMethodChannelManager::instance().addHandler(handler_);
    visibilityHandle_ = PageLifecycleBinding::addObserver(*this);
    ui::WidgetsBinding::instance().addObserver(this);
    // Set only once the observer is registered, so that `stopObserving` has something to undo
    // exactly when this is true.
    observing_ = true;
    // The callback captures `this` and can be called at any later time, hence the `whileMounted`
    // wrapper. The name and `this` together identify the listener, and `dispose` must pass the
    // same pair to remove it.
    eventHandle_ =
        bus().addListener("testQuillaEvent", this, whileMounted([this](const runtime::Json& args) {
                            setState([&] { eventText_ = textForm(args); });
                          }));
  }

  // Can be called again whenever something the page depends on changes. The flag lets only the
  // first call read the route, so `pageUri_` keeps the address the page was opened with.
  void didChangeDependencies() override {
    if (!dependedOnce_) {
      dependedOnce_ = true;
      pageUri_ = routeUriOf(context());
    }
  }

  void dispose() override {
    handlerHandle_.reset();
    visibilityHandle_.reset();
    stopObserving();
    bus().removeListener("testQuillaEvent", this);
    eventHandle_.reset();
  }

  // Covers a state that is destroyed without `dispose` having run. After a normal `dispose` the
  // flag is already cleared and this does nothing.
  ~DemoPageState() override { stopObserving(); }

  // Only these two states are logged; the others pass without a line.
  void didChangeAppLifecycleState(ui::AppLifecycleState state) override {
    if (state == ui::AppLifecycleState::resumed) appendLine(" - onResumed");
    if (state == ui::AppLifecycleState::paused) appendLine(" - onPaused");
  }
  void onPageShow() override { appendLine(" - onPageShow"); }
  void onPageHide() override { appendLine(" - onPageHide"); }

  WidgetPtr build(ui::BuildContext& context) override {
    const NMBColors& colors = NMBColors::current(context);
    // The position in this vector is the position on the page. All rows are built anew on each
    // build, so each one reflects the current fields.
    std::vector<WidgetPtr> rows = {uriRow(),    toastRow(),     requestRow(), loggerRow(),
                                   deviceRow(), lifecycleRow(), navbarRow(),  ratingRow(),
                                   alertRow(),  eventRow()};
    // The builders can run after `build` has returned, so they capture the rows and the separator
    // colour by value. Indexes come from `itemCount`, which is taken from the same vector, so `at`
    // stays in range.
    auto list = ui::ListView::separated({
        .padding = ui::EdgeInsets{},
        .itemBuilder = [rows](ui::BuildContext&, int i) -> WidgetPtr {
          return make<ui::Padding>({.padding = ui::EdgeInsets::all(15), .child = rows.at(i)});
        },
        .separatorBuilder = [separator = colors.separator](ui::BuildContext&, int) -> WidgetPtr {
          return make<ui::Container>({.color = separator, .height = 0.5});
        },
        .itemCount = static_cast<int>(rows.size()),
    });
    // The list scrolls and has no height of its own; `Expanded` bounds it to the space below the
    // bar.
    return make<ui::Column>({
        .children = {navBar(), make<ui::Expanded>({.child = make<ui::Container>({
                                                       .color = colors.neutral9,
                                                       .child = list,
                                                   })})},
    });
  }

 private:
  // May be called any number of times: the flag is cleared before the removal, so the observer is
  // removed once. The binding can be gone by the time a destructor runs, which is why its
  // existence is checked first.
  void stopObserving() {
    if (!observing_) return;
    observing_ = false;
    if (ui::WidgetsBinding::hasInstance()) ui::WidgetsBinding::instance().removeObserver(this);
  }

  // The observer methods call this directly, without a `whileMounted` wrapper, so it checks for
  // itself. Each entry starts with the line break, so the first one already follows an empty line:
  // "\r\n2026-12-15 13:12:59.123456 - onPageShow".
  void appendLine(const std::string& suffix) {
    if (!mounted()) return;
    setState([&] {
      lifecycleLog_ = lifecycleLog_ + "\r\n" + localTimeText() + suffix;
      // The field shows the controller's text, not the string, so both are updated together. This
      // also overwrites anything typed into the log field.
      lifecycleField_->setText(lifecycleLog_);
    });
  }

  WidgetPtr navBar() {
    return make<NavBarWidget>({
        .title = "demo",
        .showSeparator = true,
        .actions = {NavBarUtils::createActionButton(
            clearFlag_ ? "取消" : "清除", [this] { setState([&] { clearFlag_ = !clearFlag_; }); })},
    });
  }

  WidgetPtr uriRow() {
    return make<ui::Column>({
        .crossAxisAlignment = ui::CrossAxisAlignment::start,
        .children = {heading("URI"), gap(),
                     fieldWithButton(
                         uriField_,
                         button("Go",
                                [this] {
                                  // The address is read when the button is tapped, not when the
                                  // row is built, so the latest edit counts. The outcome is
                                  // deliberately dropped by the empty callback.
                                  URLRouter::routeURL(uriField_->text(), true).then([](bool) {});
                                }))},
    });
  }

  WidgetPtr toastRow() {
    return make<ui::Column>({
        .crossAxisAlignment = ui::CrossAxisAlignment::start,
        .children = {heading("Toast"), gap(),
                     wrapRow({button(toastKind_, [this] { showKindPicker(); }),
                              framed("Hello world"), button("Go", [this] { showToast(); })})},
    });
  }

  // At most one branch applies, as the kinds are distinct, and an unknown kind does nothing. With
  // "error" chosen the toast reads "error：Hello world"; "dismiss" takes no text.
  void showToast() const {
    const std::string text = toastKind_ + "：Hello world";
    if (toastKind_ == "info") NMBToastManager::showInfo(text);
    if (toastKind_ == "success") NMBToastManager::showSuccess(text);
    if (toastKind_ == "error") NMBToastManager::showError(text);
    if (toastKind_ == "loading") NMBToastManager::showLoading(text);
    if (toastKind_ == "dismiss") NMBToastManager::dismiss();
  }

  // The sheet lives outside this page's widget tree. It is therefore given a copy of the current
  // kind, and reports back through a callback wrapped in `whileMounted` instead of touching the
  // state directly.
  void showKindPicker() {
    auto choose =
        whileMounted([this](const std::string& kind) { setState([&] { toastKind_ = kind; }); });
    ui::showModalBottomSheet(
        context(), {.builder = [current = toastKind_, choose](ui::BuildContext&) -> WidgetPtr {
                      return make<ToastKindPicker>(
                          std::vector<std::string>(std::begin(kToastKinds), std::end(kToastKinds)),
                          current, choose);
                    },
                    .backgroundColor = ui::Color(0xFFFFFFFF)});
  }

  WidgetPtr requestRow() {
    std::vector<WidgetPtr> children = {heading("Request Api"), gap()};
    // The result field is left out until a reply has been stored, so the row starts with only its
    // inputs and grows afterwards.
    if (!response_.empty()) {
      children.push_back(field(responseField_, 4));
      children.push_back(gap());
    }
    children.push_back(fieldWithButton(
        getUrlField_,
        button("Get", [this] { handleReply(NMBHttpClient::getRequest(getUrlField_->text())); })));
    children.push_back(gap());
    children.push_back(field(postUrlField_));
    children.push_back(gap());
    // The parameters are typed as text such as "a=1&b=2" and parsed at the tap. The address has a
    // field of its own above, separate from the one used for Get.
    children.push_back(
        fieldWithButton(postParamsField_, button("Post", [this] {
                          handleReply(NMBHttpClient::postRequest(
                              postUrlField_->text(), parseParameterText(postParamsField_->text())));
                        })));
    return make<ui::Column>(
        {.crossAxisAlignment = ui::CrossAxisAlignment::start, .children = std::move(children)});
  }

  // A failed request is left to reach the crash report; the page stays as it is.
  void handleReply(runtime::Future<runtime::Json> reply) {
    // Looks at "data" first, so a reply with both keys counts as a success: {"data": {"a": 1},
    // "error": "x"} shows {a: 1}. An "error" alone goes to the debug output and leaves the
    // previous response on screen. A reply that isn't an object, or has neither key, changes
    // nothing.
    reply.then(whileMounted([this](const runtime::Json& result) {
      if (const auto* data =
              result.is_object() && result.contains("data") ? &result["data"] : nullptr) {
        // `data` points into `result`, which is only guaranteed to live as long as this callback,
        // so the text is made here and no pointer is kept.
        setState([&] {
          response_ = textForm(*data);
          responseField_->setText(response_);
        });
      } else if (result.is_object() && result.contains("error")) {
        runtime::debugPrint(textForm(result["error"]));
      }
    }));
  }

  WidgetPtr loggerRow() {
    return make<ui::Column>({
        .crossAxisAlignment = ui::CrossAxisAlignment::start,
        .children = {heading("BrakkenLogger"), gap(),
                     make<ui::Row>(
                         {.children = {framed("click_mark"), gap(),
                                       make<ui::Expanded>({.child = field(logParamsField_)}), gap(),
                                       button("Go",
                                              [this] {
                                                // The event name repeats the framed label beside the
                                                // field; both have to change together for the row to
                                                // show what is sent.
                                                NMBBrakkenLogger::logger(
                                                    "click_mark",
                                                    parseParameterText(logParamsField_->text()));
                                              })}})},
    });
  }

  WidgetPtr deviceRow() {
    std::vector<WidgetPtr> children = {heading("DeviceInfo"), gap()};
    // As with the response, the text field appears only after the first successful read.
    if (!info_.empty()) {
      children.push_back(field(infoField_, 3));
      children.push_back(gap());
    }
    children.push_back(button("获取信息", [this] { readInfo(); }));
    return make<ui::Column>(
        {.crossAxisAlignment = ui::CrossAxisAlignment::start, .children = std::move(children)});
  }

  void readInfo() {
    // The two requests run one after the other, and the text is written only when both have
    // answered. Each step has its own `whileMounted`, because the page can be closed during either
    // wait.
    NMBInfoUtils::getDeviceInfo().then(whileMounted([this](const DeviceInfo& device) {
      // `device` is copied into the inner callback: the reference belongs to the outer one, which
      // returns before the app information arrives.
      NMBInfoUtils::getAppInfo().then(whileMounted([this, device](const AppInfo& app) {
        setState([&] {
          // Replaces the earlier text, so repeated reads don't pile up. The page's address comes
          // first, and the manufacturer is a literal, not something read from the device.
          info_ = pageUri_ + "\n\n" + "deviceInfo:\nname=" + device.machine +
                  "\tversion=" + device.systemVersion + "\tmanufacturer=" + "Apple" + "\n\n" +
                  "appInfo:\nname=" + app.appName + "\tpackageName=" + app.packageName +
                  "\tversion=" + app.version + "\tbuildId=" + app.buildNumber + "\n";
          infoField_->setText(info_);
        });
      }));
    }));
  }

  WidgetPtr lifecycleRow() {
    std::vector<WidgetPtr> children = {heading("Lifecycle")};
    // The log starts empty and only `appendLine` fills it, so the field shows up with the first
    // visibility or lifecycle event.
    if (!lifecycleLog_.empty()) {
      children.push_back(gap());
      children.push_back(field(lifecycleField_, 3));
    }
    return make<ui::Column>(
        {.crossAxisAlignment = ui::CrossAxisAlignment::start, .children = std::move(children)});
  }

  // These buttons change none of this state's fields and cause no rebuild here; each passes its
  // command straight on, with the title read from its field at the tap.
  WidgetPtr navbarRow() {
    return make<ui::Column>({
        .crossAxisAlignment = ui::CrossAxisAlignment::start,
        .children = {heading("Navbar"), gap(),
                     fieldWithButton(titleField_,
                                     button("ChangeTitle",
                                            [this] { NMBNavbar::setTitle(titleField_->text()); })),
                     gap(),
                     wrapRow({button("hideNav", [] { NMBNavbar::setHidden(true); }),
                              button("showNav", [] { NMBNavbar::setHidden(false); }),
                              button("hideSep", [] { NMBNavbar::setSeparatorHidden(true); }),
                              button("showSep", [] { NMBNavbar::setSeparatorHidden(false); })}),
                     gap(),
                     wrapRow({button("setShareMenu",
                                     [] {
                                       // The settings hold a single menu entry as JSON text. It is
                                       // decoded at each tap and then wrapped in a list of one,
                                       // the form in which the menu is passed.
                                       const auto entry = channels::valueFromJson(
                                           runtime::json::decode(demo_settings::shareMenuJson()));
                                       NMBNavbar::setMenu(
                                           channels::Value(channels::ValueList{entry}));
                                     }),
                              button("closePage", [] { URLRouter::closePage(); })})},
    });
  }

  // The row always passes 7.2 as the rating and a new score is only printed, not stored, so this
  // state never feeds a chosen score back to the widget.
  WidgetPtr ratingRow() {
    return make<ui::Center>(make<ui::SizedBox>({
        .width = 200,
        .height = 60,
        .child = make<StarRatingWidget>({
            .rating = 7.2,
            .nullRatingReason = "暂无评分",
            .onRatingChanged =
                [](double score) {
                  runtime::debugPrint("当前评数：" + runtime::doubleToString(score));
                },
            .isDisplayOnly = false,
            .style = StarRatingViewStyle::small,
        }),
    }));
  }

  WidgetPtr alertRow() {
    const NMBColors& colors = NMBColors::current(context());
    // One callback serves both buttons below, so they differ in looks but open the same alert.
    auto show = [this] { showFirstAlert(); };
    // The ratio is asked for only when a `MediaQuery` is above the page; otherwise 1.0 stands in.
    // It matters to the second button, which loads its image itself.
    const double ratio =
        ui::MediaQuery::maybeOf(context()) ? ui::MediaQuery::devicePixelRatioOf(context()) : 1.0;
    // This button is given the icon's name and its layout as arguments, whereas the next one
    // composes its text and image by hand from the same icon.
    auto common = make<NMBCommonButton>("Go", NMBCommonButtonArgs{
                                                  .color = colors.orange,
                                                  .colorType = NMBButtonColorType::greenP,
                                                  .iconName = kAlertIcon,
                                                  .iconSize = ui::Size(15, 15),
                                                  .iconSpace = 3,
                                                  .imagePosition = NMBImagePosition::right,
                                                  .onPressed = show,
                                                  .sizeType = NMBButtonSizeType::large,
                                                  // The type's green title is unreadable on orange.
                                                  .textColor = ui::Color(0xFFFFFFFF),
                                              });
    // The minimum main-axis size keeps the hand-made row as wide as its text and its 13-point
    // icon, instead of stretching over the width available.
    auto plain = make<NMBButton>({
        .onPressed = show,
        .color = colors.orange,
        .textColor = ui::Color(0xFFFFFFFF),
        .fontSize = 15,
        .enableScaleAnimation = false,
        .child = make<ui::Row>({
            .mainAxisSize = ui::MainAxisSize::min,
            .children = {make<ui::Text>("Go"),
                         make<ui::Image>({.image = ImageLoader::loadLocalImage(kAlertIcon, ratio),
                                          .width = 13,
                                          .height = 13})},
        }),
    });
    return make<ui::Column>({
        .crossAxisAlignment = ui::CrossAxisAlignment::start,
        .children = {heading("Alert"), gap(), wrapRow({common, plain})},
    });
  }

  // Makes new action widgets for each alert. It needs nothing from the state, so it is static.
  static ui::WidgetList firstAlertActions() {
    return {make<NMBAlertCancelAction>(NMBAlertActionArgs{.title = "取消"}),
            make<NMBAlertConfirmAction>(NMBAlertActionArgs{.title = "确定"}),
            make<NMBAlertDestructiveAction>(NMBAlertActionArgs{.title = "删除"})};
  }

  void showFirstAlert() {
    // The red box opens the second alert from inside the first, so it takes the first one's
    // place in the same sheet.
    auto content = make<ui::Builder>([](ui::BuildContext& inside) -> WidgetPtr {
      return make<ui::Column>(
          {.children = {
               make<ui::Container>({.color = ui::Color(0xFFFFEB3B), .height = 80}),
               make<ui::GestureDetector>({
                   .onTap = [&inside] { showSecondAlert(inside); },
                   .behavior = ui::HitTestBehavior::opaque,
                   .child = make<ui::Container>({.color = ui::Color(0xFFF44336), .height = 120}),
               }),
           }});
    });
    // The first alert opens from the page's own context; the second is given the context inside
    // this alert's content, and that difference is what places it in the same sheet.
    NMBAlertManager::showCommonAlert(firstAlertActions(), context(), kAlertMessage,
                                     {.title = kAlertTitle, .child = content});
  }

  // Static because the tap that opens it captures only the inner context, not the state. Its own
  // red box has no tap handler, so the chain of alerts ends here.
  static void showSecondAlert(ui::BuildContext& inside) {
    auto content = make<ui::GestureDetector>({
        .behavior = ui::HitTestBehavior::opaque,
        .child = make<ui::Container>({.color = ui::Color(0xFFF44336), .height = 120}),
    });
    NMBAlertManager::showCommonAlert(
        {make<NMBAlertCancelAction>(NMBAlertActionArgs{.title = "取消"})}, inside, kAlertMessage,
        {.title = kAlertTitle, .child = content});
  }

  // Before the first event this is an empty text instead of a missing row, so the list keeps its
  // length.
  WidgetPtr eventRow() { return make<ui::Text>(eventText_.value_or("")); }

  std::shared_ptr<DemoPageHandler> handler_;
  // Kept only to hold the registrations; nothing reads them until `dispose` resets them.
  ui::ListenerHandle handlerHandle_;
  ui::ListenerHandle visibilityHandle_;
  ui::ListenerHandle eventHandle_;
  bool observing_ = false;
  bool dependedOnce_ = false;

  // Holds one of `kToastKinds` and doubles as the label of the button that opens the picker.
  std::string toastKind_ = "info";
  std::string pageUri_;
  bool clearFlag_ = false;
  // This string and the two below decide whether their fields are shown at all, while the matching
  // controllers carry the visible text. Whoever sets one must set the other.
  std::string lifecycleLog_;
  std::string response_;
  std::string info_;
  std::optional<std::string> eventText_;

  using Controller = std::shared_ptr<ui::TextEditingController>;
  // Static, so that the member initialisers below can use it while the object is still being
  // constructed.
  static Controller controller(std::string text = {}) {
    return std::make_shared<ui::TextEditingController>(std::move(text));
  }
  // Created once with the state, so the preset texts apply only when the page opens and later
  // edits aren't reset by a rebuild.
  Controller uriField_ = controller(demo_settings::appUrl("/mine/browser_history"));
  Controller titleField_ = controller("一个title");
  Controller getUrlField_ = controller(demo_settings::profileUrl());
  Controller postUrlField_ = controller(demo_settings::profileUrl());
  Controller postParamsField_ = controller("a=1&b=2");
  Controller responseField_ = controller();
  Controller logParamsField_ = controller("source=art_works");
  Controller infoField_ = controller();
  Controller lifecycleField_ = controller();
};

}  // namespace

std::unique_ptr<ui::StateBase> DemoPage::createState() const {
  return std::make_unique<DemoPageState>();
}

}  // namespace app
