/*
 * Loads a gift recipient's profile and the signed-in user's id as two independent reads, and
 * builds the prompt from what has arrived: nothing without a recipient, thanks when both ids
 * match, otherwise a gift button. Both reads are coroutines started without waiting, and each
 * checks the state's alive token after its wait before it touches a member. A tap on the button
 * goes to the login when no user id is held; otherwise it adds the query's source to the
 * recipient's shop link and shows the shop page.
 */
#include "module/pages/beans/beans_send_gift.hpp"

#include "module/main/app_globals.hpp"
#include "module/models/beans/beans_user.hpp"
#include "module/pages/beans/beans_api.hpp"
#include "module/pages/beans/beans_shop_alert_page.hpp"
#include "module/pages/beans/query_alert_page_state.hpp"
#include "module/services/image_loader.hpp"
#include "module/services/nmb_http_client.hpp"
#include "module/services/page_lifecycle_binding.hpp"
#include "module/services/user_manager.hpp"
#include "module/utils/ui/nmb_colors.hpp"
#include "module/utils/ui/nmb_text_styles.hpp"
#include "module/widgets/alert/nmb_alert_action.hpp"
#include "module/widgets/alert/nmb_alert_manager.hpp"
#include "platform/runtime/json_reads.hpp"
#include "platform/ui/painting/image_provider.hpp"
#include "platform/ui/widgets/basic.hpp"
#include "platform/ui/widgets/container.hpp"
#include "platform/ui/widgets/flex.hpp"
#include "platform/ui/widgets/gesture_detector.hpp"
#include "platform/ui/widgets/image.hpp"
#include "platform/ui/widgets/media_query.hpp"
#include "platform/ui/widgets/text.hpp"

namespace app {
namespace {

class SendGiftContentState final : public ui::State<BeansSendGiftAlertContent>,
                                   public PageLifecycleObserver {
 public:
  // The handle is held as long as the state lives and dropped in dispose, so that no page-show
  // call reaches a disposed state.
  void initState() override { lifecycle_ = PageLifecycleBinding::addObserver(*this); }
  void dispose() override { lifecycle_.reset(); }

  // Can run more than once: the user id is read each time, the recipient only while none is held
  // and no request is out. After a failed request both conditions hold again, so the next
  // dependency change retries it. A missing or empty "user_id" sends no request and the prompt
  // stays blank.
  void didChangeDependencies() override {
    readUserId();
    const auto& query = widget().query;
    const std::string* userId = query ? query->find("user_id") : nullptr;
    if (userId && !userId->empty() && !recipient_ && !loading_) loadRecipient(*userId);
  }

  // Picks up the user after a login that sendTap started. An id already held is not read again
  // here.
  void onPageShow() override {
    PageLifecycleObserver::onPageShow();
    if (!currentUserId_ || currentUserId_->empty()) readUserId();
  }

  // The cancel action does not depend on the recipient, so it is offered during the load and after
  // a failed one too.
  ui::WidgetPtr build(ui::BuildContext& context) override {
    return NMBAlert::alertContent(
        targetView(context), context, NMBAlertHeightType::halfScreen,
        {.actionsContent = NMBAlert::actionsWidget(
             context, {ui::make<NMBAlertCancelAction>({.title = "取消", .enabled = true})},
             false)});
  }

 private:
  // Only two real ids make the prompt the user's own: a signed-out user (empty id) and a
  // recipient whose profile failed (empty id) are different people.
  bool isCurrentUser() const {
    return recipient_ && currentUserId_ && !currentUserId_->empty() && !recipient_->id.empty() &&
           *currentUserId_ == recipient_->id;
  }

  void readUserId() {
    // A failed read goes the way of every uncaught error (a crash report); the prompt keeps no
    // user, so it shows as for a signed-out one and asks again when the page shows again.
    auto read = [](SendGiftContentState* self,
                   std::weak_ptr<const bool> alive) -> runtime::Future<void> {
      std::string id = co_await UserManager::getUserID();
      // The state may be gone after the wait, and `self` is a raw pointer, so the token must be
      // checked before any use of it.
      if (auto token = alive.lock(); !token || !*token) co_return;
      self->setState([&] { self->currentUserId_ = std::move(id); });
    };
    (void)read(this, aliveToken());
  }

  void loadRecipient(const std::string& userId) {
    // Set before the coroutine starts, so that a dependency change during the request does not
    // send a second one.
    loading_ = true;
    // The lambda captures nothing and takes what it needs as parameters: these are copied into the
    // coroutine's frame, whereas captures would die with the closure when loadRecipient returns,
    // while the request is still out.
    auto load = [](SendGiftContentState* self, std::weak_ptr<const bool> alive,
                   std::string url) -> runtime::Future<void> {
      // The failure is kept rather than thrown from the catch block, so that loading_ is cleared
      // on both paths first.
      std::exception_ptr failure;
      std::optional<BeansUser> user;
      try {
        const runtime::Json reply = co_await NMBHttpClient::getRequest(url);
        // The profile's error is not shown: without "data" the prompt shows an empty name.
        const runtime::Json* data = runtime::json::field(reply, "data");
        user = BeansUser::fromJson(data ? *data : runtime::Json::object());
      } catch (...) {
        failure = std::current_exception();
      }
      if (auto token = alive.lock(); token && *token) {
        self->loading_ = false;
        // A failed load changes nothing on screen, so only a loaded profile needs a rebuild.
        if (user) self->setState([&] { self->recipient_ = std::move(user); });
      }
      // Rethrown even when the state is gone: nobody awaits this future, so the error ends up with
      // the uncaught ones.
      if (failure) std::rethrow_exception(failure);
    };
    (void)load(this, aliveToken(), beansApiUrl({"user", userId}));
  }

  ui::WidgetPtr targetView(ui::BuildContext& context) {
    if (!recipient_) return ui::SizedBox::shrink();
    const auto& colors = NMBColors::current(context);
    const BeansUser& user = *recipient_;
    const bool me = isCurrentUser();
    const std::string sourceType =
        widget().query ? widget().query->value("source_type").value_or("") : "";
    const std::string greeting = me ? "感谢有你，一路相坊" : "送个礼物给" + user.name + "以表心意";
    const auto headlineStyle = NMBTextStyles::h3(colors.neutral1);
    const auto greetingStyle = NMBTextStyles::h4(colors.neutral1);

    ui::WidgetList parts;
    // Appends the picture, headline and greeting with their gaps straight to `parts`, so it must
    // run before the button is added, as the column keeps that order.
    auto occasion = [&](const char* picture, const std::string& headline) {
      parts.push_back(ui::make<ui::Image>(
          {.image = std::make_shared<ui::AssetImage>(picture), .width = 50, .height = 50}));
      parts.push_back(ui::make<ui::SizedBox>({.height = 12}));
      // A long name wraps inside the sheet's margins, centred, instead of touching its edges,
      // and ends in an ellipsis on its second line so the sheet's fixed height still holds it.
      const auto line = [](const std::string& text, const ui::TextStyle& style) {
        return ui::make<ui::Padding>({
            .padding = ui::EdgeInsets::symmetric(15),
            .child = ui::make<ui::Text>(text, ui::TextArgs{.style = style,
                                                           .textAlign = ui::TextAlign::center,
                                                           .overflow = ui::TextOverflow::ellipsis,
                                                           .maxLines = 2}),
        });
      };
      parts.push_back(line(headline, headlineStyle));
      parts.push_back(ui::make<ui::SizedBox>({.height = 16}));
      parts.push_back(line(greeting, greetingStyle));
      parts.push_back(ui::make<ui::SizedBox>({.height = 18}));
    };
    // Any other source type, or none, adds no picture, headline or greeting and leaves just the
    // button, if there is one.
    if (sourceType == "2") {
      occasion("assets/images/ic_birthday.png", me ? "生日快乐！" + user.name : "友邻生日纪念");
    } else if (sourceType == "3") {
      // The number goes into the headline as it is: a reg_year of 3 reads "3周年栗龄纪念".
      occasion("assets/images/ic_tav_age.png", std::to_string(user.reg_year) + "周年栗龄纪念");
    }
    // Also true for a signed-out user and while the user id is still being read, so the button can
    // show before it is known who is looking.
    if (!me) {
      // Without a MediaQuery above, the icon is asked for at a ratio of 1.0.
      const double ratio =
          ui::MediaQuery::maybeOf(context) ? ui::MediaQuery::devicePixelRatioOf(context) : 1.0;
      parts.push_back(ui::make<ui::GestureDetector>({
          .onTap = [this] { sendTap(); },
          .child = ui::make<ui::Container>({
              .alignment = ui::Alignment::center(),
              .decoration = ui::BoxDecoration{.color = colors.orangeBright,
                                              .borderRadius = ui::BorderRadius::circular(9)},
              .width = 95,
              .height = 36,
              .child = ui::make<ui::Row>({
                  .mainAxisAlignment = ui::MainAxisAlignment::center,
                  .children = {ui::make<ui::Image>(
                                   {.image = ImageLoader::loadLocalImage("ic_gift_s", ratio),
                                    .width = 20,
                                    .height = 20,
                                    .color = ui::Color(0xFFFFFFFF)}),
                               ui::make<ui::Text>(" 送礼物")},
              }),
          }),
      }));
      parts.push_back(ui::make<ui::SizedBox>({.height = 20}));
    }
    return ui::make<ui::Center>({.child = ui::make<ui::Column>({
                                     .mainAxisSize = ui::MainAxisSize::min,
                                     .children = std::move(parts),
                                 })});
  }

  // Decides by the ids held at the tap, not at the build: if the user's own id arrived after the
  // button was drawn, the tap does nothing.
  void sendTap() {
    if (currentUserId_ && !currentUserId_->empty()) {
      if (!isCurrentUser()) jumpToShop();
      return;
    }
    (void)UserManager::gotoLogin();
  }

  // A recipient without a shop gives an empty link, so the result carries just the parameters
  // taken from the query.
  void jumpToShop() {
    const std::string shopUri =
        recipient_ && recipient_->gadget_beanshop ? recipient_->gadget_beanshop->uri : "";
    const std::string url = BeansSendGiftAlertContent::shopUrl(
        shopUri, widget().query.value_or(runtime::QueryParameters{}));
    NMBAlertManager::show(context(), std::make_shared<const BeansShopAlertPage>(url));
  }

  ui::ListenerHandle lifecycle_;
  // Unset until a read has succeeded, empty for a signed-out user; both count as no user.
  std::optional<std::string> currentUserId_;
  // Once set it stays for the state's life, since a load starts only while it is empty.
  std::optional<BeansUser> recipient_;
  bool loading_ = false;
};

}  // namespace

std::unique_ptr<ui::StateBase> BeansSendGiftAlertPage::createState() const {
  return std::make_unique<QueryAlertPageState<BeansSendGiftAlertPage, BeansSendGiftAlertContent>>();
}

std::unique_ptr<ui::StateBase> BeansSendGiftAlertContent::createState() const {
  return std::make_unique<SendGiftContentState>();
}

std::string BeansSendGiftAlertContent::shopUrl(const std::string& shopUri,
                                               const runtime::QueryParameters& query) {
  // A shop link that does not parse leaves only the added query.
  const runtime::Uri base = runtime::Uri::tryParse(shopUri).value_or(runtime::Uri());
  runtime::QueryParameters params = base.queryParameters();
  // Other keys of the query stay out of the link: a shop link with id=5 and a query of user_id=9
  // and source_type=2 give id=5 and source_type=2.
  for (const char* key : {"source_type", "source_id"}) {
    if (const std::string* value = query.find(key)) params.set(key, *value);
  }
  // With no parameters at all the link is returned without being rebuilt around an empty query.
  if (params.empty()) return base.toString();
  runtime::UriParts parts;
  parts.queryParameters = params.entries();
  return base.replace(parts).toString();
}

}  // namespace app
