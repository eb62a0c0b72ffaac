"""The pages the sweep opens: per page family, the runs of scripts/demo (URL, taps and fixture
folder), with {host} standing for the app's URL host."""

# One run: (name, arguments before the URL, URL). A "--fixtures" of its own pins the run to that
# folder (the sweep then runs it over the normal fixtures only).
BACKPACK = "host/nimbo_host/fixtures"

FAMILIES = {
    "history": [
        ("history", [], "tavlin://{host}/mine/browser_history"),
        ("history_select", ["--tap", "清除", "--tap", "百年孤独", "--tap", "山间小路"],
         "tavlin://{host}/mine/browser_history"),
        ("history_delete", ["--tap", "清除", "--tap", "百年孤独", "--tap", "山间小路", "--tap", "清除 2"],
         "tavlin://{host}/mine/browser_history"),
        ("history_empty", ["--fixtures", BACKPACK + "/history_empty"], "tavlin://{host}/mine/browser_history"),
        ("history_short", ["--fixtures", BACKPACK + "/history_short"], "tavlin://{host}/mine/browser_history"),
        ("history_failing", ["--fixtures", BACKPACK + "/history_failing", "--tap", "加载失败，点击重试"],
         "tavlin://{host}/mine/browser_history"),
    ],
    "beans_shop": [
        ("shop", [], "tavlin.internal://{host}/beanshop/12?source=demo"),
        ("shop_item", ["--tap", "抱抱熊"], "tavlin.internal://{host}/beanshop/12?source=demo"),
        ("shop_buy", ["--tap", "抱抱熊", "--tap", "赠送"], "tavlin.internal://{host}/beanshop/12?source=demo"),
        ("store", ["--tap", " 礼品店 ", "--tap", "赠送"], "tavlin.internal://{host}/beanshop/13"),
    ],
    "beans_chooser": [
        ("box", ["--tap", "抱抱熊", "--tap", "礼物盒", "--tap", "星光礼盒"], "tavlin.internal://{host}/beanshop/12"),
    ],
    "beans_send_gift": [
        ("send_gift", [], "tavlin.internal://{host}/mine/beans/send_gift?user_id=1000002&source_type=2&source_id=7"),
        ("gift_chooser", ["--tap", " 送礼物"],
         "tavlin.internal://{host}/mine/beans/send_gift?user_id=1000002&source_type=2&source_id=7"),
        ("send_gadget", ["--tap", " 送礼物", "--tap", "送出"],
         "tavlin.internal://{host}/mine/beans/send_gift?user_id=1000002&source_type=2&source_id=7"),
    ],
    "beans_feature": [
        ("feature", [], "tavlin://{host}/buy_feature?feature_name=group_search&from=demo"),
        ("feature_beans", ["--tap", "用小栗解锁"], "tavlin://{host}/buy_feature?feature_name=group_search"),
        ("feature_gadget", ["--tap", "用券解锁"], "tavlin://{host}/buy_feature?feature_name=group_search"),
        ("feature_short", [], "tavlin://{host}/buy_feature?feature_name=search_mine_content"),
    ],
    "beans_gadget": [
        ("gadget_detail", [], "tavlin://{host}/beans/gadget/501"),
        ("gadget_detail_2", [], "tavlin://{host}/beans/gadget/502"),
        ("gadget_send", ["--tap", "赠送友邻", "--tap", "送出"], "tavlin://{host}/beans/gadget/501"),
        ("gadget_missing", [], "tavlin://{host}/beans/gadget/599"),
    ],
    "beans_redeem": [
        ("redeem", [], "tavlin.internal://{host}/redeem_gadget/lamp1?source=demo"),
        ("redeem_2", [], "tavlin.internal://{host}/redeem_gadget/lamp2?source=demo"),
        ("redeem_done", ["--tap", "兑换"], "tavlin.internal://{host}/redeem_gadget/lamp1?source=demo"),
    ],
    "beans_pickers": [
        ("recycle_picker", [],
         "tavlin://{host}/mine/beans/recycle_gadget?title=%E9%80%89%E4%B8%80%E4%B8%AA%E5%9B%9E%E6%94%B6"),
        ("recycle_pick", ["--tap", "旧书"], "tavlin://{host}/mine/beans/recycle_gadget?callback=onPicked"),
    ],
    "beans_entrance": [
        ("entrance", ["--tap", "购买"], "tavlin://{host}/beans/transaction/entrance?shop_id=21&source=demo"),
        ("entrance_gadget", [], "tavlin://{host}/beans/transaction/entrance?gadget_id=g5&source_type=16"),
        ("entrance_gadget_link", ["--tap", "去用掉它"], "tavlin://{host}/beans/transaction/entrance?gadget_id=g7"),
    ],
    "beans_backpack": [
        ("backpack", [], "tavlin://{host}/mine/beans/gadget_mine"),
        ("backpack_assets", ["--tap", "总资产 "], "tavlin://{host}/mine/beans/gadget_mine"),
        ("backpack_pages", ["--fixtures", BACKPACK + "/beans_backpack_pages", "--scroll-to", "热咖啡3"],
         "tavlin://{host}/mine/beans/gadget_mine"),
        ("backpack_empty", ["--fixtures", BACKPACK + "/beans_backpack_empty"], "tavlin://{host}/mine/beans/gadget_mine"),
        ("backpack_not_enabled", ["--fixtures", BACKPACK + "/beans_backpack_not_enabled"],
         "tavlin://{host}/mine/beans/gadget_mine"),
    ],
    "beans_ledger": [
        ("ledger", [], "tavlin://{host}/mine/beans/transactions"),
        ("ledger_spending", ["--tap", "使用"], "tavlin://{host}/mine/beans/transactions"),
    ],
    "beans_records": [
        ("records", [], "tavlin://{host}/mine/beans/gadgets_record"),
        ("records_received", ["--tap", "获得"], "tavlin://{host}/mine/beans/gadgets_record"),
        ("records_odd_time", ["--fixtures", BACKPACK + "/beans_records_odd_time"],
         "tavlin://{host}/mine/beans/gadgets_record"),
    ],
    "funding": [
        ("funding_bg", [], "tavlin://{host}/group/42/feature_funding/detail?feature_type=custom_bg_image"),
        ("funding_like", [], "tavlin://{host}/group/42/feature_funding/detail?feature_type=custom_like_text"),
        ("funding_birthday", [], "tavlin://{host}/group/42/feature_funding/detail?feature_type=group_birthday"),
        ("funding_open_alert", ["--tap", "开启第 2 期共建通道"],
         "tavlin://{host}/group/42/feature_funding/detail?feature_type=custom_like_text"),
        ("funding_center", [], "tavlin://{host}/group/42/feature_funding/items"),
        ("funding_center_open", ["--tap", "开启共建通道"], "tavlin://{host}/group/42/feature_funding/items"),
    ],
    "downsizing": [
        ("stats", [], "tavlin://{host}/group/42/downsizing/stats"),
        ("scanning", [], "tavlin://{host}/group/43/downsizing/stats"),
        ("inactive_members", ["--tap", "长期未登录"], "tavlin://{host}/group/42/downsizing/stats"),
        ("ignored_members", ["--tap", "已标记为忽略的沉睡成员"], "tavlin://{host}/group/42/downsizing/stats"),
    ],
    "fish": [
        ("mine_fish", [], "tavlin://{host}/tidewisp/owner_fish?source=group"),
    ],
    "demos": [
        ("demo_page", ["--tap", "Get"], "tavlin://{host}/quilla_demo"),
        ("demo_page_scrolled", ["--scroll-to", "Alert"], "tavlin://{host}/quilla_demo"),
        ("demo_alert", ["--tap", "Go[4]"], "tavlin://{host}/quilla_demo"),
        ("route_page", [], "tavlin://{host}/quilla/route"),
        ("page1", [], "tavlin://{host}/quilla/page1"),
        ("page2", [], "tavlin://{host}/quilla/page2"),
        ("unknown", [], "tavlin://{host}/no/such/page"),
    ],
}


# Runs whose taps need a list of one entry, by variant: there the page rightly shows nothing to
# tap, so the sweep looks at the first screen only. The transaction entrance confirms a shop of
# exactly one item; a shop of 200 leaves the sheet empty, as it must.
FIRST_SCREEN_ONLY = {
    "entrance": ("many_items",),
    "entrance_gadget_link": ("many_items",),
}


# Texts the runs tap that the pages draw themselves, though a reply may hold the same text (the
# confirmation's "礼物盒" row, the prompt's " 送礼物" button): variants that lengthen the tapped
# texts keep these, in the replies too.
UI_TEXTS = {"礼物盒", "送礼物"}

# The families whose pages trim server texts for a blank test (the grid cells' badges, the
# feature sheet's hint and description lines): make_stress_fixtures.SPACE_VARIANTS run on these.
BLANK_TEXT_FAMILIES = ("beans_shop", "beans_chooser", "beans_send_gift", "beans_gadget",
                       "beans_feature", "beans_redeem", "beans_pickers", "beans_backpack")

# The families that draw gift colours, paged lists and server captions: the variants of
# make_stress_fixtures.SCOPED_VARIANTS run on these only.
_COLOURED = ("beans_shop", "beans_send_gift", "beans_gadget", "beans_feature")
# The families that draw texts on gift colours: the other colour forms run on these only (the
# unlock sheet shows a gadget's colour only at its own faint opacity behind an icon).
_SEE_THROUGH = ("beans_shop", "beans_send_gift", "beans_gadget")
_PAGED = ("beans_shop", "beans_send_gift", "beans_gadget", "beans_pickers", "beans_backpack",
          "beans_ledger", "beans_records", "downsizing")
_CAPTIONED = ("beans_shop", "beans_chooser", "beans_send_gift", "beans_feature", "beans_gadget",
              "beans_redeem", "beans_entrance")
VARIANT_FAMILIES = {
    "wide_counts": ("downsizing", "fish"),
    "pale_cream": _COLOURED,
    "pale_grey": _COLOURED,
    "white": _COLOURED,
    "near_black": _COLOURED,
    "clear_white": _SEE_THROUGH,
    "clear_black": _SEE_THROUGH,
    "digits_3": _SEE_THROUGH,
    "digits_4": _SEE_THROUGH,
    "argb_8": _SEE_THROUGH,
    "short_first_page": _PAGED,
    "caption_7": _CAPTIONED,
    "caption_12": _CAPTIONED,
    "caption_40": _CAPTIONED,
}


# The steps of the runs over short_first_page that look for the last row of their list (its texts
# read "最后一项", its count "x987654"): only a list that loads on by itself while its end is in
# view reaches it.
SHORT_PAGE_STEPS = {
    "store": ["--scroll-to", "x987654", "--tap", " 礼品店 ", "--tap", "赠送"],
    "gift_chooser": ["--tap", " 送礼物", "--scroll-to", "x987654"],
    "gadget_send": ["--tap", "赠送友邻", "--scroll-to", "x987654", "--tap", "送出"],
    "recycle_picker": ["--scroll-to", "最后一项"],
    "backpack": ["--scroll-to", "最后一项"],
    "ledger": ["--scroll-to", "最后一项"],
    "ledger_spending": ["--tap", "使用", "--scroll-to", "最后一项"],
    "records": ["--scroll-to", "最后一项"],
    "records_received": ["--tap", "获得", "--scroll-to", "最后一项"],
    "inactive_members": ["--tap", "长期未登录", "--scroll-to", "最后一项"],
    "ignored_members": ["--tap", "已标记为忽略的沉睡成员", "--scroll-to", "最后一项"],
}


def step_texts():
    """Every text a run taps or scrolls to: the stress data keeps these as they are, so the
    runs still find what they tap (the variants that change them too tell the sweep how, in
    make_stress_fixtures.STEPS_FILE)."""
    texts = set()
    for runs in list(FAMILIES.values()) + [[("", args, "") for args in SHORT_PAGE_STEPS.values()]]:
        for _, args, _ in runs:
            for flag, value in zip(args, args[1:]):
                if flag in ("--tap", "--scroll-to"):
                    texts.add(value)
                    base = value.rsplit("[", 1)[0] if value.endswith("]") else value
                    texts.add(base)
                    texts.add(base.strip())
    return texts
