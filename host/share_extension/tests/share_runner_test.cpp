/*
 * Runs the share extension's program as a child process through the shell and checks what it
 * prints and how it exits. Each test builds one argument string, hands it to run, and searches the
 * returned text for fixed pieces, so the wording of the program's log is part of what is tested.
 * The tests share no changing state; the two that need files of their own make a temporary folder
 * and delete it once the program has ended.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The runner's output and exit status for the arguments.
std::pair<std::string, int> run(const std::string& arguments) {
  // The shell splits this string, so callers must quote texts holding characters such as &
  // themselves. Standard error joins standard output, which lets one search cover both.
  const std::string command = std::string(SHARE_EXTENSION_PROGRAM) + " " + arguments + " 2>&1";
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  // The -1 differs from 0, so a program that could not be started fails every test that expects
  // success.
  if (pipe == nullptr) return {"", -1};
  // A line longer than 4095 characters arrives in several pieces, which appending joins again.
  std::array<char, 4096> buffer{};
  while (fgets(buffer.data(), buffer.size(), pipe) != nullptr) out += buffer.data();
  // pclose waits for the program and gives its wait status, not the bare exit code: on Linux an
  // exit with 1 reads as 256. Tests therefore compare it only with 0.
  return {out, pclose(pipe)};
}

const std::string kDir = SHARE_EXTENSION_DIR;

TEST(ShareRunnerTest, HandOverPrintsTheLinkAndTheFolderOfTheImages) {
  const auto [out, status] =
      run("--image " + kDir + "/samples/sample_sticker.png --image " + kDir +
          "/samples/sample_photo.png --text 'a&b' --url https://hills.example/walk --api " + kDir +
          "/fixtures/plain --tap 打开栗坊编辑");
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("hand-over link: tavlin://"), std::string::npos) << out;
  // The & inside the text must come out as %26, or it would read as the start of another
  // parameter; the address likewise has : as %3A and / as %2F.
  EXPECT_NE(
      out.find("default_title=a%26b&sharing_url=https%3A%2F%2Fhills.example%2Fwalk&images_key="),
      std::string::npos)
      << out;
  EXPECT_NE(out.find("folder left: "), std::string::npos) << out;
  EXPECT_NE(out.find("GET /api/v2/get_url_info"), std::string::npos) << out;
  EXPECT_NE(out.find("request: completed"), std::string::npos) << out;
  EXPECT_NE(out.find("peak memory: "), std::string::npos) << out;
}

TEST(ShareRunnerTest, FailedUploadAndFailedPostShowTheAlert) {
  // Both elements must have one type for the braced list to be deduced, hence the explicit
  // std::string around the plain literal.
  for (const std::string& items :
       {"--image " + kDir + "/samples/sample_photo.png", std::string("--text words")}) {
    SCOPED_TRACE(items);
    const auto [out, status] =
        run(items + " --api " + kDir + "/fixtures/failing --tap 发布 --tap 知道了");
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("alert \"发送失败\""), std::string::npos) << out;
    EXPECT_NE(out.find("request: completed"), std::string::npos) << out;
  }
}

TEST(ShareRunnerTest, SignedOutUserGetsThePromptAndAMissingControlIsReported) {
  const auto [out, status] = run("--text x --signed-out --tap 确定");
  EXPECT_NE(out.find("请先打开栗坊APP登录账号"), std::string::npos) << out;
  EXPECT_NE(out.find("request: cancelled"), std::string::npos) << out;
  const auto [missing, missingStatus] = run("--text x --tap 隐藏");
  EXPECT_NE(missing.find("no control \"隐藏\""), std::string::npos) << missing;
  EXPECT_NE(missingStatus, 0);
}

TEST(ShareRunnerTest, LinkWithAQueryGetsItsCardAndEveryRequestIsLogged) {
  // Without the single quotes the shell would end the command at the & and run the rest as a
  // second one.
  const auto [out, status] =
      run("--url 'https://hills.example/walk?x=1&y=2' --text t --api " + kDir + "/fixtures/plain");
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("card shown"), std::string::npos) << out;
  EXPECT_NE(out.find("GET /api/v2/get_url_info"), std::string::npos) << out;
  EXPECT_NE(out.find("url=https://hills.example/walk?x=1&y=2"), std::string::npos) << out;
}

TEST(ShareRunnerTest, HidingThePanelWhileRepliesAreOutEndsTheInterfaceAndThePostGoesOn) {
  const auto [out, status] =
      run("--image " + kDir + "/samples/sample_photo.png --text t --api " + kDir +
          "/fixtures/plain --delay-replies 0.3 --tap 发布 --tap 隐藏");
  EXPECT_EQ(status, 0) << out;
  const auto hidden = out.find("tap \"隐藏\"");
  ASSERT_NE(hidden, std::string::npos) << "the panel was still up: " << out;
  // Only the stretch from the tap up to the later "after the replies" is examined, so a panel
  // shown before the tap does not count. Were that end mark missing, the stretch would run to the
  // end of the output, and the last check would fail.
  const auto line = out.substr(hidden, out.find("after the replies", hidden) - hidden);
  EXPECT_EQ(line.find("progress panel shown"), std::string::npos) << line;
  EXPECT_NE(line.find("request completed"), std::string::npos) << "the interface is gone: " << line;
  EXPECT_NE(out.find("POST /api/v2/topic/post"), std::string::npos) << "posted after: " << out;
  EXPECT_NE(out.find("after the replies: "), std::string::npos) << out;
}

TEST(ShareRunnerTest, APictureLeftOutIsLoggedWithItsReason) {
  // The process id in the name keeps test processes running at the same time out of each other's
  // folder.
  const auto folder = std::filesystem::temp_directory_path() /
                      ("share-runner-test-" + std::to_string(static_cast<long>(getpid())));
  std::filesystem::create_directories(folder);
  const auto notes = folder / "notes.png";
  // The unnamed stream closes at the end of this statement, so the text is on disk before the
  // program starts.
  std::ofstream(notes) << "not a picture";
  const auto [out, status] = run("--image " + notes.string() + " --text t");
  std::filesystem::remove_all(folder);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("0 image(s)"), std::string::npos) << out;
  EXPECT_NE(out.find("log: share: picture left out: notes.png: "), std::string::npos) << out;
}

TEST(ShareRunnerTest, ErrorsOfTheApiStandInNameThisProgram) {
  const auto folder = std::filesystem::temp_directory_path() /
                      ("share-runner-bad-api-" + std::to_string(static_cast<long>(getpid())));
  std::filesystem::create_directories(folder / "api");
  std::ofstream(folder / "api" / "share.json") << "{not json";
  const auto [out, status] = run("--text t --api " + folder.string());
  std::filesystem::remove_all(folder);
  // The broken JSON must end the run with a failure, whose message carries this program's own
  // name.
  EXPECT_NE(status, 0);
  EXPECT_NE(out.find("share-extension: the API server failed: "), std::string::npos) << out;
  EXPECT_NE(out.find("share-extension: "), std::string::npos) << out;
  EXPECT_EQ(out.find("selka-widget"), std::string::npos) << out;
}

}  // namespace
