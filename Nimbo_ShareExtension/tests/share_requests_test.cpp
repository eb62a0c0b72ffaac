/*
 * Checks how a share is turned into requests: the topic document built from text, card and images,
 * the text parts of a form, the replies that each request accepts, and the JPEG data for an
 * upload. The topic cases feed topicContent with hand-made upload replies and compare keys in the
 * resulting JSON, which pins the numbering shared by entities and image ids. The request cases
 * call response and dataParser directly on literal JSON, without a session.
 */
#include "Nimbo_ShareExtension/requests/share_requests.hpp"

#include <gtest/gtest.h>

#include "Nimbo_ShareExtension/tests/share_test_support.hpp"

namespace share {
namespace {

using runtime::Json;

// An upload's reply as topicContent takes it. The is_animated key is absent unless asked for, so
// the plain cases also cover a reply that lacks it.
Json reply(std::string id, bool animated = false) {
  Json r = {{"id", std::move(id)}, {"src", "https://img/s.jpg"}, {"raw_src", "https://img/r.jpg"}};
  if (animated) r["is_animated"] = true;
  return r;
}

TEST(TopicContent, BlocksEntitiesAndIdsFollowTheCardAndTheImageOrder) {
  const Json card = {{"data", {{"title", "A page"}}}, {"mutability", "MUTABLE"}};
  struct Case {
    const char* name;
    std::optional<std::string> text;
    std::optional<Json> card;
    std::vector<Json> images;
    // Keys are joined without a separator, which is unambiguous only while each key is a single
    // digit.
    const char* blockKeys;
    const char* entityKeys;
    // An id is the image's entity key, an underscore and the reply's own id. A reply without an id
    // still uses up an entity key: in the last case B stays entity 2 and "2_B" is the only id
    // listed.
    std::vector<std::string> ids;
  };
  // Blocks count from 0, entities from 1 with the card before the images. With a card and two
  // images the card is entity 1 and the images are 2 and 3, giving "2_A" and "3_B"; without the
  // card they move down to "1_A" and "2_B".
  const std::vector<Case> cases = {
      {"text only", "hello", std::nullopt, {}, "0", "", {}},
      {"card only", std::nullopt, card, {}, "0", "1", {}},
      {"empty text is no block", "", std::nullopt, {}, "", "", {}},
      {"text, card, two images", "hi", card, {reply("A"), reply("B")}, "01", "123", {"2_A", "3_B"}},
      {"text and two images",
       "hi",
       std::nullopt,
       {reply("A"), reply("B")},
       "0",
       "12",
       {"1_A", "2_B"}},
      {"a reply without id",
       std::nullopt,
       std::nullopt,
       {Json{{"src", "x"}}, reply("B")},
       "",
       "12",
       {"2_B"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto content = topicContent(c.text, c.card, c.images);
    std::string blockKeys;
    for (const auto& block : content.document["blocks"])
      blockKeys += block["key"].get<std::string>();
    std::string entityKeys;
    // The keys are joined in the map's iteration order, so the comparison covers order as well as
    // presence.
    for (const auto& [key, value] : content.document["entityMap"].items()) entityKeys += key;
    EXPECT_EQ(blockKeys, c.blockKeys);
    EXPECT_EQ(entityKeys, c.entityKeys);
    EXPECT_EQ(content.imageIds, c.ids);
  }
}

TEST(TopicContent, CardBlockAndEntitiesHaveTheirFixedShape) {
  const Json card = {{"data", {{"title", "A page"}}}, {"mutability", "MUTABLE"}};
  const auto content = topicContent(std::nullopt, card, std::vector<Json>{reply("A", true)});
  const auto& block = content.document["blocks"][0];
  // Comparing the whole dump makes an added, dropped or reordered field fail. The entity range,
  // offset 0 and length 1, covers exactly the single space that is the block's text.
  EXPECT_EQ(block.dump(),
            R"({"key":"0","text":" ","type":"atomic","depth":0,"inlineStyleRanges":[],)"
            R"("entityRanges":[{"offset":0,"length":1,"key":"1"}],"data":{"align":"left"}})");
  // The card came in as MUTABLE; its entity is IMMUTABLE all the same, while its data is carried
  // over.
  EXPECT_EQ(content.document["entityMap"]["1"]["mutability"], "IMMUTABLE");
  EXPECT_EQ(content.document["entityMap"]["1"]["data"]["title"], "A page");
  EXPECT_EQ(content.document["entityMap"]["2"].dump(),
            R"({"type":"IMAGE","mutability":"IMMUTABLE","data":{"is_gif":true,)"
            R"("raw_src":"https://img/r.jpg","origin":false,"id":"A","src":"https://img/s.jpg",)"
            R"("water_mark":"","position":0,"is_stage_photo":false,"is_live":false,"caption":"",)"
            R"("has_audio":false}})");
}

// The byte FF cannot occur in UTF-8. It is replaced by U+FFFD, whose encoding is EF BF BD, and the
// text around it is kept. In the literals, the space after the escape also keeps the "b" of "byte"
// from being read as another hex digit.
TEST(TopicContent, TextThatIsNotUtf8IsRepairedSoContentIsAlwaysSent) {
  const auto content = topicContent(std::string("bad \xff byte"), std::nullopt, std::nullopt);
  const std::string text = contentText(content.document);
  EXPECT_NE(text.find("bad \xEF\xBF\xBD byte"), std::string::npos) << text;

  // The same bytes go through the request itself: a document that could not be written out would
  // leave the parameters without "content".
  TopicPostRequest request(std::string("t"), std::string("bad \xff byte"), std::nullopt,
                           std::nullopt);
  const auto own = request.selfParameters();
  ASSERT_TRUE(own && own->contains("content"));
}

TEST(ShareRequestParts, BooleansGoAsOneAndValuesWithoutTextAreLeftOut) {
  // Four kinds of value: true becomes "1" rather than "true", a number its digits, an empty string
  // still a part with no data, and an object no part. The expected list fixes the order of the
  // parts too.
  const Json parameters = {
      {"send_status", true}, {"_ts", 1700000000}, {"title", ""}, {"nested", Json::object()}};
  std::vector<std::pair<std::string, std::string>> got;
  for (const auto& part : textParts(parameters)) got.emplace_back(part.name, part.data);
  EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{
                     {"send_status", "1"}, {"_ts", "1700000000"}, {"title", ""}}));
}

TEST(ShareRequestReplies, UrlInfoNeedsAnEntryAndTheOthersAnObject) {
  const GetUrlInfoRequest info(*foundation::URL::URLWithString("https://example.com/a"));
  const foundation::URLResponse response(*foundation::URL::URLWithString("https://api.example/"),
                                         200);
  // An empty object has no "data" entry and is refused even with status 200; an empty object under
  // "data" is enough.
  EXPECT_THROW(info.response(Json::object(), response), foundation::SessionTaskError);
  EXPECT_EQ(info.response(Json{{"data", Json::object()}}, response)["data"], Json::object());
  EXPECT_THROW(info.response(Json::array(), response), foundation::SessionTaskError);
  const TopicPostRequest post(std::nullopt, std::nullopt, std::nullopt, std::nullopt);
  // For the post an empty object already counts as success, and a bare string does not.
  EXPECT_TRUE(post.response(Json::object(), response));
  EXPECT_THROW(post.response(Json("ok"), response), foundation::SessionTaskError);
}

// A reply is read only up to what it may hold; the post's is checked, not kept.
TEST(ShareRequestReplies, EachReplyIsReadWithinACapAndThePostsIsNotKept) {
  const GetUrlInfoRequest info(*foundation::URL::URLWithString("https://example.com/a"));
  const ShareImageRequest upload(
      ShareImage::fromData(testing::encodedImage(4, 4, imagekit::ImageFormat::jpeg)));
  const TopicPostRequest post("t", "x", std::nullopt, std::nullopt);
  EXPECT_EQ(info.buildURLRequest().maxResponseSize(), kMaxReplyBytes);
  EXPECT_EQ(upload.buildURLRequest().maxResponseSize(), kMaxReplyBytes);
  EXPECT_EQ(post.buildURLRequest().maxResponseSize(), kMaxPostReplyBytes);
  // The parser checks the syntax and drops the content, so a large topic costs no memory once it
  // has been read.
  const auto parser = post.dataParser();
  std::string topic = R"({"topic":{"text":")" + std::string(100000, 'w') + R"(","images":[)";
  for (int i = 0; i < 1000; ++i) topic += R"({"id":"1"},)";
  // The empty object ends the list after the loop's last comma, which makes 1001 entries and valid
  // JSON.
  topic += "{}]}}";
  EXPECT_EQ(parser->parse(topic), Json::object()) << "an object, nothing of it kept";
  // A body of no bytes parses to an empty object as well, which response accepts above.
  EXPECT_EQ(parser->parse(""), Json::object());
  const foundation::URLResponse response(*foundation::URL::URLWithString("https://api.example/"),
                                         200);
  EXPECT_THROW(post.response(parser->parse(R"(["not","an","object"])"), response),
               foundation::SessionTaskError);
  // Truncated JSON fails as a format error in the parser already; the well-formed array above ends
  // in the session's task error.
  EXPECT_THROW(parser->parse(R"({"topic":)"), runtime::FormatException);
}

// The source is a PNG on purpose: bytes passed through unchanged would still be detected as PNG.
TEST(UploadImageData, IsJpegReencodedAtLeastOnce) {
  const auto image =
      ShareImage::fromData(testing::encodedImage(64, 48, imagekit::ImageFormat::png));
  ASSERT_TRUE(image);
  const auto data = uploadImageData(*image);
  ASSERT_TRUE(data);
  EXPECT_EQ(imagekit::detectFormat(*data), imagekit::ImageFormat::jpeg);
  EXPECT_EQ(imageMimeType(*data), "image/jpeg");
  // Bytes of no known image format give no type at all, not a default one.
  EXPECT_EQ(imageMimeType({1, 2, 3}), std::nullopt);
}

}  // namespace
}  // namespace share
