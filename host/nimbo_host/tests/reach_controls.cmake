# nimbo-host reaches every kind of control: a cell of a horizontal list, a span of rich text, an
# icon by its asset name, a control by its label, a box by a point of the screen, a row below the
# first screen of a single-child scroll view, a text field to type into, calls of the host to the
# module in order with the taps, and text fields in the printed screen.
#   cmake -DHOST=... -DFIXTURES=... -DWORK=... -P reach_controls.cmake
set(gift "tavlin.internal://nimbo.test/mine/beans/send_gift?user_id=1000002&source_type=2&source_id=7")
set(demo "tavlin://nimbo.test/quilla_demo")

# run(NAME EXPECT_RC REGEX args...): runs nimbo-host; its exit code must be EXPECT_RC and its
# output (stdout and stderr) must match REGEX.
function(run name rc regex)
  execute_process(COMMAND ${HOST} ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT result STREQUAL "${rc}")
    message(FATAL_ERROR "${name}: nimbo-host ended with ${result}, not ${rc}:\n${out}${err}")
  endif()
  if(NOT "${out}${err}" MATCHES "${regex}")
    message(FATAL_ERROR "${name}: the output does not match \"${regex}\":\n${out}${err}")
  endif()
  message(STATUS "${name}: ok")
endfunction()

# The gift chooser's bag row scrolls sideways to its second "x2" (the flower, on the backpack's
# second page) and selects it.
run(horizontal-list 0 "== screen\n.*附言：送你一朵小花" --tap " 送礼物" --tap "x2[2]" ${gift})
# The message line is a span after an icon in rich text: it opens the message sheet, whose text
# field shows what it holds.
run(rich-text-span 0 "== screen\n  附言\n  \\[field\\] 送你书签\n" --tap " 送礼物" --tap "附言：送你书签"
    ${gift})
# The empty bag's link (a span) goes to the shop tab, whose button gives instead of sending.
file(REMOVE_RECURSE ${WORK})
file(COPY ${FIXTURES}/ DESTINATION ${WORK})
file(WRITE ${WORK}/api/zz_empty_bag.json [=[
[{"path": "/api/v2/beanpod/gadget/mine", "query": {"source_type": "2", "start": "0"},
  "data": {"items": [], "action_name": "送出", "title": "我的背包", "beans_count": 1280,
           "start": 0, "count": 0, "total": 0, "gadgets_total": 0, "gadget_value": 0,
           "with_msg": true, "target": null}}]
]=])
run(empty-bag-link 0 "这里空空如也，去礼品店逛逛 \n.*  赠送\n" --fixtures ${WORK} --tap " 送礼物"
    --tap 这里空空如也，去礼品店逛逛 ${gift})
file(REMOVE_RECURSE ${WORK})
# The link under 200 statistics rows of a lazy list, whose rows are built only as they scroll
# into view: the tap reaches it and opens the ignored members.
file(COPY ${FIXTURES}/ DESTINATION ${WORK})
set(rows "")
foreach(i RANGE 1 200)
  string(APPEND rows "{\"title\": \"长期未登录${i}\", \"count\": ${i}, \"query\": \"no_log_in\", \"level\": 2},")
endforeach()
string(REGEX REPLACE ",$" "" rows "${rows}")
file(WRITE ${WORK}/api/zz_many_stats.json
     "[{\"path\": \"/api/v2/group/42/downsizing/stats\", \"data\": {\"items\": [${rows}], \"scan_number\": 32, \"scan_text\": \"上次扫描于12月14日 08:30\", \"scan_status\": \"ready\"}}]")
run(lazy-list-link 0 "== tap \"已标记为忽略的沉睡成员\".*request GET [^\n]*/downsizing/ignored_users"
    --fixtures ${WORK} --tap 已标记为忽略的沉睡成员 "tavlin://nimbo.test/group/42/downsizing/stats")
file(REMOVE_RECURSE ${WORK})
# Icons by asset name: the back button closes the page; the funding centre's row menu opens.
run(icon-back 0 "== tap \"ic_arrow_back\".*URLRouter.closePage" --tap ic_arrow_back ${demo})
run(icon-menu 0 "取消本次小组共建" --tap ic_more_s "tavlin://nimbo.test/group/42/feature_funding/items")
# The last season of the funding detail lies below its first screen.
run(single-child-scroll-view 0 "== scrolled to \"第0期\""
    --scroll-to 第0期 "tavlin://nimbo.test/group/42/feature_funding/detail?feature_type=custom_bg_image")
# Host calls, in order, reach the demo page's lifecycle row (a text field).
run(host-calls 0 "== host call onPageHide null\n  replied null\n== host call onPageShow null\n.*\\[field\\]\n    [^\n]* - onPageHide\n    [^\n]* - onPageShow\n"
    --host-call onPageHide null --host-call onPageShow null ${demo})
# Bad arguments stop the run with an error naming the call.
run(host-call-bad-json 1 "--host-call onPageShow: the arguments are not JSON"
    --host-call onPageShow "{bad" ${demo})
# JSON that reads but nests deeper than the channel carries stops the run the same way.
# (Objects, not lists: square brackets would change how CMake splits the arguments.)
string(REPEAT "{\"a\":" 300 open)
string(REPEAT "}" 300 close)
run(host-call-too-deep 1 "--host-call onPageShow: cannot be sent to the module"
    --host-call onPageShow "${open}1${close}" ${demo})
run(asset-not-there 1 "no text \"ic_not_an_icon\" on the screen" --tap ic_not_an_icon ${demo})
# The red box of the demo's first alert, a box without text, by a point: it opens the second
# alert in the same sheet, whose one action is "取消".
run(point-red-box 0 "== tap at \\(195, 700\\)\n.*你确定要这么干嘛？\n.*  取消\n  \n== host received"
    --tap "Go[4]" --tap-at 195,700 ${demo})
run(point-off-screen 1 "\\(195, 900\\) is off the screen" --tap-at 195,900 ${demo})
run(point-not-a-point 105 "--tap-at: \"195\" is not a point" --tap-at 195 ${demo})
# The back arrow of the standard bar, by its label: on TestPage1 opened from the route page, and
# on the route page opened from the demo page's URI field, typed into.
run(label-back 0 "== tap \"Back\"\n== screen\n  Route page\n"
    --tap "quilla page1" --tap Back "tavlin://nimbo.test/quilla/route")
run(type-into-field 0 "== typed \"tavlin://nimbo.test/quilla/route\"\n== tap \"Go\"\n== tap \"Back\"\n== screen\n  demo\n.*\\[field\\] tavlin://nimbo.test/quilla/route\n"
    --tap tavlin://nimbo.test/mine/browser_history --type tavlin://nimbo.test/quilla/route
    --tap Go --tap Back ${demo})
# Typing keeps to the field's own rules: the gift message takes 50 characters at most.
string(REPEAT "好" 60 sixty)
string(REPEAT "好" 50 fifty)
run(type-message 0 "\\[field\\] ${fifty}\n" --tap " 送礼物" --tap "附言：送你书签" --type ${sixty}
    ${gift})
run(type-without-focus 1 "no text field has the focus to type \"x\" into" --type x ${demo})
# JSON arguments reach the module as written, lists too (the demo page's handlers take no call,
# so the module answers null and nothing else happens).
run(host-call-list 0 "== host call onPageShow \\[1, 2\\]\n" --host-call onPageShow "[1,2]" ${demo})
run(host-call-one-element-list 0 "== host call onPageShow \\[1\\]\n"
    --host-call onPageShow "[1]" ${demo})
run(host-call-list-of-maps 0 "== host call onPageShow \\[{a: 1}\\]\n"
    --host-call onPageShow "[{\"a\":1}]" ${demo})
run(host-call-insets 0 "== host call container.topBarInsetsChanged {top: 47, leading: 0, trailing: 88}\n  replied null"
    --host-call container.topBarInsetsChanged "{\"top\":47,\"leading\":0,\"trailing\":88}" ${demo})
# A wait that is not a number is refused as one out of range is.
run(seconds-nan 105 "--seconds: Value nan not in range" --seconds nan ${demo})
run(seconds-inf 105 "--seconds: Value inf not in range" --seconds inf ${demo})
